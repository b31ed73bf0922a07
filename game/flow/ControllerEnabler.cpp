/*
 * Tick goes through cancel, so skipping the action leaves the device in the same state as running
 * it.
 */
#include "game/flow/ControllerEnabler.h"

#include "engine/platform/Controller.h"

ControllerEnabler::ControllerEnabler(Dez::Controller* device, bool enable) : device(device), enable(enable) {}

bool ControllerEnabler::tick() {
    cancel();
    return true;
}

void ControllerEnabler::cancel() {
    if (device) device->setEnabled(enable);
}
