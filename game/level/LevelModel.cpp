#include "game/level/LevelModel.h"

#include "engine/scene/Scene.h"
#include "game/content/SceneFactory.h"
#include "game/flow/Rez.h"

namespace {

void releaseScene(Dez::Scene* scene) {
    if (!scene) return;
    if (SceneFactory* factory = SceneFactory::instance()) {
        factory->releaseScene(scene);
    } else {
        delete scene;
    }
}

}  // namespace

Rez* LevelModel::spRezInstance = nullptr;

void LevelModel::init() {
    spRezInstance = Rez::instance();
}

LevelModel::LevelModel(bool) {}

LevelModel::LevelModel(LevelModel* source)
    : loopSound(source->loopSound),
      zoomEnabled(source->zoomEnabled),
      halted(source->halted),
      allowSkip(source->allowSkip),
      exitGoalReached(source->exitGoalReached),
      continueButtonClicked(source->continueButtonClicked),
      initialCameraPosition(source->initialCameraPosition),
      initialCameraZoom(source->initialCameraZoom),
      levelZoom(source->levelZoom),
      musicId(source->musicId),
      timeBugProbability(source->timeBugProbability),
      timeBugCount(source->timeBugCount),
      panningEnabled(source->panningEnabled),
      ballSelectionEnabled(source->ballSelectionEnabled),
      letterboxed(source->letterboxed) {
    RozAva::Cloneable::CopyMap copies;
    if (source->scene && SceneFactory::instance()) scene = SceneFactory::instance()->cloneScene(source->scene, &copies);
}

LevelModel::~LevelModel() {
    delete cameraAnim;
    releaseScene(scene);
}

bool LevelModel::tick() {
    if (halted || !scene) return false;
    Rez* rez = Rez::instance();
    scene->tick(rez->getGameTime(), rez->getTimeFactor(), false);
    return false;
}

void LevelModel::setScene(Dez::Scene* newScene, bool, bool) {
    scene = newScene;
}

void LevelModel::addTimeBug(const RozAva::Vector2&) {
    ++timeBugCount;
}

void LevelModel::notifyUndo(LevelModel*, TimeBug*) {}

void LevelModel::setLetterboxed(bool on, bool) {
    letterboxed = on;
}

void LevelModel::addRetryButton() {}

void LevelModel::stopAllWhistles() {}

void LevelModel::windowResized(int, int, int, int) {}

void LevelModel::updateClipRect(bool) {}
