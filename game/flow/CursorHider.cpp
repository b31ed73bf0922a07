/*
 * Sets every pointer present in one tick; cancel does the work, so a skipped action still takes
 * effect.
 */
#include "game/flow/CursorHider.h"

#include "game/level/MouseAccess.h"

CursorHider::CursorHider(bool hide) : hide(hide) {}

bool CursorHider::tick() {
    cancel();
    return true;
}

void CursorHider::cancel() {
    for (int i = 0; i < kPointerCount; ++i) {
        if (Dez::Mouse* mouse = mouseOrNull(i)) {
            mouse->setVisible(!hide);
            mouse->setEnabled(!hide);
        }
    }
}
