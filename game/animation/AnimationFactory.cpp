#include "game/animation/AnimationFactory.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Storage.h"
#include "game/animation/ImageAnimation.h"
#include "game/content/SafeName.h"

std::unique_ptr<AnimationFactory> AnimationFactory::gInstance;

namespace {

const char* const kFileEnding = ".anim.binuni";

}  // namespace

void AnimationFactory::init() {
    destroy();
    gInstance.reset(new AnimationFactory());
}

void AnimationFactory::destroy() {
    gInstance.reset();
}

AnimationFactory::~AnimationFactory() {
    for (auto& entry : cache) entry.second->freeMem();
    for (auto& anim : replaced) anim->freeMem();
}

bool AnimationFactory::loadAnim(const std::string& name, const char* dir, bool tryDefaultFolder) {
    if (!isSafeName(name)) {
        RozAva::debugLog("animation name \"%s\" refused: only letters, digits and '_' may name a file\n",
                         name.c_str());
        return false;
    }
    ReadResult result = ReadResult::missing;
    if (dir) result = read(name, std::string(dir) + "/" + name + kFileEnding);
    if (result == ReadResult::missing && tryDefaultFolder) result = read(name, "res/anim/" + name + kFileEnding);
    return result == ReadResult::loaded;
}

AnimationFactory::ReadResult AnimationFactory::read(const std::string& name, const std::string& path) {
    Dez::Storage* storage = Dez::Environment::instance()->getStorage();
    if (!storage) return ReadResult::missing;
    std::unique_ptr<unsigned char[]> buffer;
    size_t size = 0;
    std::string problem;
    switch (storage->readWholeFile(path, buffer, size)) {
        case Dez::Storage::ReadResult::missing: return ReadResult::missing;
        case Dez::Storage::ReadResult::unreadable: problem = "it cannot be read"; break;
        case Dez::Storage::ReadResult::read: break;
    }
    if (problem.empty()) BinImageAnimation::check(buffer.get(), size, problem);
    if (!problem.empty()) {
        RozAva::debugLog("animation %s refused: %s\n", path.c_str(), problem.c_str());
        return ReadResult::refused;
    }
    store(name, std::make_unique<ImageAnimation>(buffer.release()));
    return ReadResult::loaded;
}

void AnimationFactory::store(const std::string& name, std::unique_ptr<ImageAnimation> anim) {
    std::unique_ptr<ImageAnimation>& slot = cache[name];
    if (slot) replaced.push_back(std::move(slot));
    slot = std::move(anim);
}

std::unique_ptr<ImageAnimation> AnimationFactory::getAnim(const std::string& name) {
    auto found = cache.find(name);
    return found == cache.end() ? nullptr : std::make_unique<ImageAnimation>(*found->second);
}

void AnimationFactory::unloadAnim(const std::string& name) {
    auto found = cache.find(name);
    if (found == cache.end()) return;
    found->second->freeMem();
    cache.erase(found);
}
