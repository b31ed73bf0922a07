#include "game/flow/LevelLoader.h"

#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/animation/MovieFactory.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/ui/NukeGizmo.h"

namespace {

std::unique_ptr<Movie> movieOf(const char* name, Model::MovieParams* params) {
    MovieFactory* factory = MovieFactory::instance();
    return factory && name ? factory->getMovie(name, params) : nullptr;
}

// The corporation levels and the moon levels hold the profile's tower.
bool holdsTower(const std::string& id) {
    for (const char* tower : {"kezc", "kezcd", "kezc3d", "cotm", "cotmd"}) {
        if (id == tower) return true;
    }
    return false;
}

// Only the corporation's tower can be nuked: in the moon levels the nuke
// would find no tower of the corporation to blow away, and a button there
// would do nothing.
bool holdsNuke(const std::string& id) {
    return id == "kezc" || id == "kezcd" || id == "kezc3d";
}

}  // namespace

LevelLoader::LevelLoader(Model& model, const std::string& id, std::unique_ptr<LevelModel>* slot, const char* movieName,
                         Model::MovieParams* params, bool skipCameraAnim)
    : MoviePlayer(model, movieName ? movieName : "", movieOf(movieName, params), false, false, false),
      levelId(id),
      slot(slot),
      skipCameraAnim(skipCameraAnim) {
    setIsLooping(true);
}

bool LevelLoader::tick() {
    if (isCancelled()) return true;
    Rez* rez = Rez::instance();
    LevelModel* level = rez->loadLevel(levelId, slot, skipCameraAnim);
    if (level && level->getScene()) layOut(level);
    MoviePlayer::tick();
    // Registered and gone again before anything is drawn.
    rez->model->removeMoviePlayer(this);
    return true;
}

void LevelLoader::layOut(LevelModel* level) {
    if (levelId == "Route99" || levelId == "MightyBlimp") placeInCorner(level, "exit");
    if (!holdsTower(levelId)) return;
    Rez::instance()->model->reconstitudeRezCorp();
    if (holdsNuke(levelId)) {
        auto nuke = std::make_unique<NukeGizmo>("nukegizmo");
        nuke->setPosition(68.0f, -60.0f);
        level->getScene()->addObject(std::move(nuke));
    }
    // The corporation level lays its zoom-out button out again at every
    // refresh of its figures, from the level's first update on.
    if (levelId == "cotm" || levelId == "cotmd") placeInCorner(level, "zoomout");
    placeTowerLabels(level);
    keepAtRightEdge(level);
}

// The corporation's connection button, its badge and the mail stand at the
// top right of screens the scene files place them on for a surface 1280
// pixels wide: they keep their distance from the right edge on any other
// width, as the figures beside them do.
void LevelLoader::keepAtRightEdge(LevelModel* level) {
    constexpr float kAuthoredWidth = 1280.0f;  // surface pixels
    Dez::Graphics* graphics = Dez::Environment::instance()->getGraphics();
    if (!graphics) return;
    const float shift = float(graphics->getWidth()) - kAuthoredWidth;
    for (const char* id : {"connect", "openfeint", "newmail"}) {
        Dez::SceneObject* object = level->getScene()->getObjectById(id);
        if (object) object->setPosition(object->getPosition().x + shift, object->getPosition().y);
    }
}

// The bottom-right corner of the screen, inside the safe zone.
void LevelLoader::placeInCorner(LevelModel* level, const char* buttonId) {
    auto* button = dynamic_cast<Dez::ButtonGizmo*>(level->getScene()->getObjectById(buttonId));
    Dez::Environment* env = Dez::Environment::instance();
    Dez::Graphics* graphics = env->getGraphics();
    if (!button || !graphics) {
        env->debugLog("level '%s' has no button '%s' to place\n", levelId.c_str(), buttonId);
        return;
    }
    const int inset = env->getSafeZoneInset();
    button->setPosition(float(graphics->getWidth() - button->getWidth() / 2 - inset),
                        float(graphics->getHeight() - button->getHeight() / 2 - inset));
}

// The tower's figures along the top right of the screen, the height left of
// its unit; the player's name waits just beyond the right edge. The moon
// levels have none of these labels, and the corporation level's refresh
// reports any it lacks.
void LevelLoader::placeTowerLabels(LevelModel* level) {
    Dez::Environment* env = Dez::Environment::instance();
    Dez::Graphics* graphics = env->getGraphics();
    if (!graphics) return;
    Dez::Scene* scene = level->getScene();
    const float w = float(graphics->getWidth());
    const float a = float(env->getSafeZoneInset());
    auto place = [scene](const char* id, float x, float y) -> Dez::SceneObject* {
        Dez::SceneObject* object = scene->getObjectById(id);
        if (object) object->setPosition(x, y);
        return object;
    };
    auto* unit = dynamic_cast<Dez::LabelGizmo*>(place("metershigh", w - a, a + 15.0f));
    const float unitX = unit ? unit->getPosition().x : w - a;
    place("height", unitX - float(unit ? unit->getWidth() : 0) - 15.0f, a + 12.0f);
    place("ballsused", w - a, a + 38.0f);
    place("rank", w - a, a + 58.0f);
    place("name", w + 16.0f, a + 12.0f);
}
