/*
 * Applies the setting in one tick; cancelling applies it too, and a null mouse is skipped.
 */
#include "game/flow/MouseButtonEnabler.h"

#include "engine/platform/Mouse.h"

MouseButtonEnabler::MouseButtonEnabler(Dez::Mouse* mouse, bool enable) : mouse(mouse), enable(enable) {}

bool MouseButtonEnabler::tick() {
    cancel();
    return true;
}

void MouseButtonEnabler::cancel() {
    if (mouse) mouse->setButtonsEnabled(enable);
}
