/*
 * Applies its flag to the current level in a single tick; cancelling applies it too, so a skipped
 * step still counts.
 */
#include "game/flow/PanningEnabler.h"

#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"

PanningEnabler::PanningEnabler(bool enable) : enable(enable) {}

bool PanningEnabler::tick() {
    cancel();
    return true;
}

void PanningEnabler::cancel() {
    if (LevelModel* level = Rez::instance()->model->getLevelModel()) {
        level->setPanningEnabled(enable);
        level->setBallSelectionEnabled(enable);
    }
}
