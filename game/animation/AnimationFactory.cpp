/*
 * Reads animation files, checks them and keeps them by name. loadAnim must have succeeded before
 * getAnim can hand out a copy, and the bytes must pass BinImageAnimation::check before an
 * ImageAnimation is bound to them. Bytes and animation are stored and moved as one entry, because
 * the animation and its copies go on using the bytes.
 */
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
    // A plain new is needed because make_unique cannot reach the private constructor.
    gInstance.reset(new AnimationFactory());
}

void AnimationFactory::destroy() {
    gInstance.reset();
}

// The current entries go before the replaced ones.
AnimationFactory::~AnimationFactory() {
    cache.clear();
    replaced.clear();
}

bool AnimationFactory::loadAnim(const std::string& name, const char* dir, bool tryDefaultFolder) {
    // The name becomes part of a path, so it is checked before any path is built.
    if (!isSafeName(name)) {
        RozAva::debugLog("animation name \"%s\" refused: only letters, digits and '_' may name a file\n",
                         name.c_str());
        return false;
    }
    ReadResult result = ReadResult::missing;
    if (dir) result = read(name, std::string(dir) + "/" + name + kFileEnding);
    // Only a missing file leads to the default folder. A damaged one stays refused and is not
    // hidden by a default of the same name.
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
    auto animation = std::make_unique<ImageAnimation>(buffer.get());
    // Moving the unique_ptr leaves the bytes at their address, so the animation bound just before
    // stays valid.
    store(name, {std::move(buffer), std::move(animation)});
    return ReadResult::loaded;
}

void AnimationFactory::store(const std::string& name, Entry entry) {
    Entry& slot = cache[name];
    // A slot just created by the lookup has no animation, so only a real earlier entry is set
    // aside.
    if (slot.animation) replaced.push_back(std::move(slot));
    slot = std::move(entry);
}

std::unique_ptr<ImageAnimation> AnimationFactory::getAnim(const std::string& name) {
    auto found = cache.find(name);
    return found == cache.end() ? nullptr : std::make_unique<ImageAnimation>(*found->second.animation);
}

void AnimationFactory::unloadAnim(const std::string& name) {
    // Frees the bytes at once, unlike a reload, so copies of the current entry must be gone by
    // now.
    cache.erase(name);
}
