/*
 * Counts updates down; a count of 2 ends on the third tick.
 */
#include "game/flow/Pause.h"

#include "game/flow/Rez.h"

Pause::Pause(float seconds) : remaining(Rez::updatesIn(seconds)) {}

bool Pause::tick() {
    if (remaining == 0) return true;
    --remaining;
    return false;
}
