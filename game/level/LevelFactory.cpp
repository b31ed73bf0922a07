#include "game/level/LevelFactory.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/platform/Environment.h"
#include "engine/platform/XmlFileLoader.h"
#include "engine/resources/ResourceManager.h"
#include "engine/core/TickableQueue.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/content/SceneFactory.h"
#include "game/flow/CameraMover.h"
#include "game/flow/LetterboxEnabler.h"
#include "game/flow/Model.h"
#include "game/flow/MouseAccess.h"
#include "game/flow/MouseButtonEnabler.h"
#include "game/flow/PanningEnabler.h"
#include "game/flow/Pause.h"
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

// Two finite numbers separated by commas or blanks.
bool pointAttribute(TiXmlElement* element, const char* name, RozAva::Vector2& out) {
    const char* text = element->Attribute(name);
    if (!text) return false;
    double values[2];
    const char* at = text;
    for (double& value : values) {
        at += std::strspn(at, ", \t");
        char* end = nullptr;
        value = std::strtod(at, &end);
        if (end == at || !std::isfinite(value)) {
            Dez::Environment::instance()->debugLog("level file: '%s' is not a point: '%s'\n", name, text);
            return false;
        }
        at = end;
    }
    out = RozAva::Vector2(float(values[0]), float(values[1]));
    return true;
}

// Whether a camera script written for one shape of screen applies to this one.
bool cameraScriptApplies(TiXmlElement* camera) {
    const char* aspect = camera->Attribute("aspect");
    if (!aspect) return true;
    const float width = float(Dez::Environment::screenWidth());
    const float height = float(Dez::Environment::screenHeight());
    const bool wide = height > 0.0f && width / height > 1.3666667f;
    if (strcasecmp(aspect, "widescreen") == 0) return wide;
    if (strcasecmp(aspect, "normal") == 0) return !wide;
    return true;
}

void addButtonEnablers(RozAva::TickableQueue* script, bool enable) {
    for (int i = 0; i < kPointerCount; ++i) script->add(new MouseButtonEnabler(mouseOrNull(i), enable));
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
    SceneFactory* scenes = SceneFactory::instance();
    Dez::Scene* scene = scenes ? scenes->getScene(id.c_str(), folder) : nullptr;
    if (env->isShuttingDown()) {
        if (scene) scenes->releaseScene(scene);
        return level;
    }
    if (scene) scene->getCamera()->setBaseZoom(Rez::instance()->model->getBaseZoom());
    const bool buttons = !hasNoLevelButtons(id);
    level->setScene(scene, buttons, buttons);
    readLevelFile(level, path, skipCameraAnim);
    ids[level] = id;
    env->resumeTime();
    return level;
}

void LevelFactory::readLevelFile(LevelModel* level, const std::string& path, bool skipCameraAnim) {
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
        if (name == "camera") {
            loadCameraAnim(level, child, skipCameraAnim);
        } else if (name == "music") {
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

// The opening camera script: buttons, panning and selection off and the
// letterbox in; a move to every point of interest (unless skipped); then
// everything back.
void LevelFactory::loadCameraAnim(LevelModel* level, TiXmlElement* camera, bool skipCameraAnim) {
    Dez::Scene* scene = level->getScene();
    if (!scene) return;
    Model* model = Rez::instance()->model;
    auto* script = new RozAva::TickableQueue(false);
    addButtonEnablers(script, false);
    script->add(new PanningEnabler(false));
    script->add(new LetterboxEnabler(model, true, true));
    float startZoom = -1.0f;
    float levelZoom = 1.0f;
    RozAva::Vector2 startPosition;
    bool first = true;
    for (TiXmlElement* poi = camera->FirstChildElement("poi"); poi; poi = poi->NextSiblingElement("poi")) {
        RozAva::Vector2 position;
        pointAttribute(poi, "pos", position);
        const float zoom = floatAttribute(poi, "zoom", 1.0f);
        if (startZoom == -1.0f || skipCameraAnim) startZoom = zoom;
        levelZoom = zoom;
        if (first || skipCameraAnim) startPosition = position;
        first = false;
        if (skipCameraAnim) continue;
        script->add(new CameraMover(scene, position.x, position.y, floatAttribute(poi, "traveltime", 0.0f), zoom));
        const float pause = floatAttribute(poi, "pause", 0.0f);
        if (pause > 0.0f) script->add(new Pause(pause));
    }
    script->add(new LetterboxEnabler(model, false, false));
    script->add(new PanningEnabler(true));
    addButtonEnablers(script, true);

    if (!cameraScriptApplies(camera)) {
        delete script;
        return;
    }
    delete level->getCameraAnim();  // a second camera element replaces the first
    level->setCameraAnim(script);
    // Without a point of interest the camera keeps its place and zoom.
    if (startZoom != -1.0f) {
        scene->getCamera()->setZoom(startZoom);
        level->setInitialCameraPosition(startPosition);
        level->setInitialCameraZoom(startZoom);
        level->setLevelZoom(levelZoom);
    }
    scene->ensureCameraInBounds(true, true);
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
