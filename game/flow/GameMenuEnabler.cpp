/*
 * Hands the stored permission to the flow model, whether the step runs or is cancelled.
 */
#include "game/flow/GameMenuEnabler.h"

#include "game/flow/Model.h"
#include "game/flow/Rez.h"

GameMenuEnabler::GameMenuEnabler(bool allowed) : allowed(allowed) {}

bool GameMenuEnabler::tick() {
    cancel();
    return true;
}

void GameMenuEnabler::cancel() {
    Rez::instance()->model->setGameMenuAllowed(allowed);
}
