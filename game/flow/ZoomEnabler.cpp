/*
 * Finds the level when the step runs, not when it is made; with no level nothing changes, and
 * cancelling also applies the setting.
 */
#include "game/flow/ZoomEnabler.h"

#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"

ZoomEnabler::ZoomEnabler(bool enable) : enable(enable) {}

bool ZoomEnabler::tick() {
    cancel();
    return true;
}

void ZoomEnabler::cancel() {
    if (LevelModel* level = Rez::instance()->model->getLevelModel()) level->zoomEnabled = enable;
}
