#include "game/level/LevelModel.h"

#include "game/flow/Rez.h"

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
      initialCameraPosition(source->initialCameraPosition),
      initialCameraZoom(source->initialCameraZoom),
      levelZoom(source->levelZoom),
      musicId(source->musicId),
      timeBugProbability(source->timeBugProbability),
      timeBugCount(source->timeBugCount),
      panningEnabled(source->panningEnabled),
      ballSelectionEnabled(source->ballSelectionEnabled),
      letterboxed(source->letterboxed) {}

LevelModel::~LevelModel() {
    delete cameraAnim;
}

bool LevelModel::tick() {
    if (halted) return false;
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
