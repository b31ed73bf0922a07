#include "game/flow/LevelLoader.h"

#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Scene.h"
#include "game/animation/MovieFactory.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"

namespace {

Movie* movieOf(const char* name, Model::MovieParams* params) {
    MovieFactory* factory = MovieFactory::instance();
    return factory && name ? factory->getMovie(name, params) : nullptr;
}

}  // namespace

LevelLoader::LevelLoader(const std::string& id, LevelModel** slot, const char* movieName,
                         Model::MovieParams* params, bool skipCameraAnim)
    : MoviePlayer(movieName ? movieName : "", movieOf(movieName, params), false, true, false, false),
      levelId(id),
      slot(slot),
      skipCameraAnim(skipCameraAnim) {
    setIsLooping(true);
}

bool LevelLoader::tick() {
    if (isCancelled()) return true;
    Rez* rez = Rez::instance();
    LevelModel* level = rez->loadLevel(levelId, slot, skipCameraAnim);
    if (level && (levelId == "Route99" || levelId == "MightyBlimp")) placeCornerButton(level, "exit");
    // The moon levels have no menu: their way out sits in the corner. The
    // corporation level lays its own button out at every refresh.
    if (level && (levelId == "cotm" || levelId == "cotmd")) placeCornerButton(level, "zoomout");
    MoviePlayer::tick();
    // Registered and gone again before anything is drawn.
    rez->model->removeMoviePlayer(this);
    return true;
}

// The bottom-right corner of the screen, inside the safe zone.
void LevelLoader::placeCornerButton(LevelModel* level, const char* buttonId) {
    Dez::Scene* scene = level->getScene();
    auto* button = scene ? dynamic_cast<Dez::ButtonGizmo*>(scene->getObjectById(buttonId)) : nullptr;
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
