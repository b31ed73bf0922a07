// Stand-ins for the level's HUD operations that the input controller calls,
// kept to what the controller's rules need until the HUD is built: pausing
// stops the level's clock and drops held balls, a whistle is only a flag.
#include "engine/scene/ButtonGizmo.h"
#include "game/balls/MubBall.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"

void LevelModel::panView(float) {}

void LevelModel::pause() {
    Rez::instance()->setTimeFactor(0.0f);
    for (int j = 0; j < kPointerCount; ++j) {
        if (dragBall[j]) releaseDragBall(j, dragBall[j]->getPosition(), false);
        stopWhistle(j);
    }
}

void LevelModel::resume() {
    Rez::instance()->setTimeFactor(1.0f);
}

void LevelModel::startWhistle(int j) {
    if (j >= 0 && j < kPointerCount && !continueButtonClicked) whistling[j] = true;
}

void LevelModel::stopWhistle(int j) {
    if (j >= 0 && j < kPointerCount) whistling[j] = false;
}

void LevelModel::setRetryAndMenuButtonsVisible(bool visible) {
    if (retryButton) retryButton->setVisible(visible);
    if (menuButton) menuButton->setVisible(visible);
}

void LevelModel::setRetryAndMenuButtonsEnabled(bool enabled) {
    if (retryButton) retryButton->setEnabled(enabled);
    if (menuButton) menuButton->setEnabled(enabled);
}

void LevelModel::setStartTime() {
    startTime = Rez::instance()->getAppTime();
}
