/*
 * A queue's tick, a mouse event and a direct call all end in cancel(), where one flag lets a
 * single call through to the target.
 */
#include "game/flow/TickableCanceller.h"

#include "game/level/MouseAccess.h"

TickableCanceller::TickableCanceller(RozAva::Tickable* target, bool onPress)
    : target(target), onPress(onPress) {}

TickableCanceller::~TickableCanceller() {
    // Where it was added is not recorded, so it leaves both listener lists of each existing
    // pointer.
    for (int i = 0; i < kPointerCount; ++i) {
        if (Dez::Mouse* mouse = mouseOrNull(i)) {
            mouse->removeListener(this);
            mouse->removeLowLevelListener(this);
        }
    }
}

bool TickableCanceller::tick() {
    if (!done) cancel();
    return true;
}

void TickableCanceller::cancel() {
    if (done) return;
    // Set before the call, so a target that calls back finds the work done.
    done = true;
    if (target) target->cancel();
}

void TickableCanceller::mouseButtonDown(Dez::Mouse*, Dez::Mouse::Button, int) {
    if (onPress) cancel();
}

void TickableCanceller::mouseButtonUp(Dez::Mouse*, Dez::Mouse::Button) {
    if (!onPress) cancel();
}
