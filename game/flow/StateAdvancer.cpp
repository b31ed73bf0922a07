/*
 * Ticking and cancelling both advance the model, so dropping the action does not leave the flow
 * stuck.
 */
#include "game/flow/StateAdvancer.h"

#include "game/flow/Model.h"

StateAdvancer::StateAdvancer(Model* model) : model(model) {}

bool StateAdvancer::tick() {
    cancel();
    return true;
}

void StateAdvancer::cancel() {
    model->nextState();
}
