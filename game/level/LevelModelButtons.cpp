/*
 * Switches the level's retry and menu buttons, skipping either one that is null; the enable switch
 * also reaches the scene's terminal button, which the visible switch leaves alone.
 */
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Scene.h"
#include "game/level/LevelModel.h"

void LevelModel::setRetryAndMenuButtonsVisible(bool visible) {
    if (retryButton) retryButton->setVisible(visible);
    if (menuButton) menuButton->setVisible(visible);
}

void LevelModel::setRetryAndMenuButtonsEnabled(bool enabled) {
    if (retryButton) retryButton->setEnabled(enabled);
    if (menuButton) menuButton->setEnabled(enabled);
    Dez::SceneObject* terminal = scene ? scene->getObjectById("pterminalbutton") : nullptr;
    if (auto* button = dynamic_cast<Dez::ButtonGizmo*>(terminal)) button->setEnabled(enabled);
}
