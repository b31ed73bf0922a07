#include "game/level/LevelFactory.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/Environment.h"
#include "engine/platform/XmlFileLoader.h"
#include "engine/resources/ResourceManager.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/level/LevelName.h"

LevelFactory* LevelFactory::gInstance = nullptr;

namespace {

// Levels that show neither the menu nor the retry button.
bool hasNoLevelButtons(const std::string& id) {
    for (const char* special : {"MapWorldView", "kezc", "kezcd", "kezc3d", "Route99", "cotm", "cotmd", "MightyBlimp"}) {
        if (id == special) return true;
    }
    return false;
}

// A finite decimal number, or the fallback when the attribute is missing or
// is not one.
float floatAttribute(TiXmlElement* element, const char* name, float fallback) {
    const char* text = element->Attribute(name);
    if (!text) return fallback;
    char* end = nullptr;
    double value = std::strtod(text, &end);
    if (end == text || !std::isfinite(value)) {
        Dez::Environment::instance()->debugLog("level file: '%s' is not a number, %g used\n", name, fallback);
        return fallback;
    }
    return float(value);
}

bool isTrue(TiXmlElement* element, const char* name, bool fallback) {
    const char* text = element->Attribute(name);
    return text ? std::strcmp(text, "true") == 0 : fallback;
}

}  // namespace

void LevelFactory::init() {
    if (!gInstance) gInstance = new LevelFactory();
}

void LevelFactory::destroy() {
    delete gInstance;
    gInstance = nullptr;
}

LevelModel* LevelFactory::loadLevel(const std::string& id, bool skipCameraAnim) {
    if (!isSafeLevelName(id.c_str())) {
        Dez::Environment::instance()->debugLog("level id '%s' refused: it cannot name a level folder\n", id.c_str());
        return nullptr;
    }
    Dez::Environment* env = Dez::Environment::instance();
    env->pauseTime();
    LevelModel* level = new LevelModel(false);
    char folder[128];
    std::snprintf(folder, sizeof folder, "res/levels/%s", id.c_str());
    std::string path = "res/levels/" + id + "/" + id + ".level";
    if (env->isShuttingDown()) return level;
    const bool buttons = !hasNoLevelButtons(id);
    level->setScene(nullptr, buttons, buttons);
    readLevelFile(level, path, skipCameraAnim);
    ids[level] = id;
    env->resumeTime();
    return level;
}

void LevelFactory::readLevelFile(LevelModel* level, const std::string& path, bool) {
    TiXmlDocument document;
    TiXmlElement* root = nullptr;
    if (Dez::XmlFileLoader::load(document, path)) root = document.RootElement();
    if (!root) {
        Dez::Environment::instance()->debugLog("level file '%s' unreadable (%s): the level keeps its defaults\n", path.c_str(),
                         document.ErrorDesc());
        return;
    }
    readRootAttributes(level, root);
    for (TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string name = child->ValueStr();
        if (name == "music") {
            if (const char* music = child->Attribute("id")) level->setMusicId(music);
        } else if (name == "loopsound") {
            const char* sound = child->Attribute("id");
            Dez::ResourceManager* resources = Dez::Environment::instance()->getResourceManager();
            if (!sound) {
                Dez::Environment::instance()->debugLog("level file '%s': loopsound without id ignored\n", path.c_str());
            } else if (resources) {
                level->loopSound = resources->getSound(sound);
            }
        }
    }
}

void LevelFactory::readRootAttributes(LevelModel* level, TiXmlElement* root) {
    level->setTimeBugProbability(floatAttribute(root, "timebugprobability", 0.33f));
    level->allowSkip = isTrue(root, "allowskip", true);
    Rez::instance()->visualDebug = isTrue(root, "visualdebug", false) ? 1 : 0;
}

LevelModel* LevelFactory::cloneLevel(LevelModel* model) {
    LevelModel* copy = new LevelModel(model);
    ids[copy] = getId(model);
    return copy;
}

void LevelFactory::unloadLevel(LevelModel* model) {
    ids.erase(model);
    delete model;
}

std::string LevelFactory::getId(LevelModel* model) const {
    auto found = ids.find(model);
    return found == ids.end() ? std::string("unknown") : found->second;
}

void LevelFactory::dump() const {
    std::printf("------------------- LevelFactory --------------------\n");
    for (const auto& entry : ids) std::printf("%p -> %s\n", static_cast<void*>(entry.first), entry.second.c_str());
}
