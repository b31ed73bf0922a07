/*
 * The first tick registers the listener, a press calls cancel, and the next tick reports the end.
 * Cancel and the destructor share unregister, whose flag lets it run twice without harm.
 */
#include "game/flow/ClickWaiter.h"

#include "game/level/MouseAccess.h"

ClickWaiter::ClickWaiter() {}

ClickWaiter::~ClickWaiter() {
    unregister();
}

bool ClickWaiter::tick() {
    // Checked before registering, so a waiter cancelled before its first tick never listens.
    if (done) return true;
    if (!registered) {
        for (int i = 0; i < kPointerCount; ++i) {
            if (Dez::Mouse* mouse = mouseOrNull(i)) mouse->addListener(this);
        }
        registered = true;
        return false;
    }
    return false;
}

void ClickWaiter::cancel() {
    unregister();
    done = true;
}

void ClickWaiter::unregister() {
    if (!registered) return;
    for (int i = 0; i < kPointerCount; ++i) {
        if (Dez::Mouse* mouse = mouseOrNull(i)) mouse->removeListener(this);
    }
    registered = false;
}

void ClickWaiter::mouseButtonDown(Dez::Mouse*, Dez::Mouse::Button, int) {
    cancel();
}
