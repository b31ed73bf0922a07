/*
 * Sets the letterbox on the level that is current when the step runs or is cancelled, not when it
 * was created.
 */
#include "game/flow/LetterboxEnabler.h"

#include "game/level/LevelHost.h"
#include "game/level/LevelModel.h"

LetterboxEnabler::LetterboxEnabler(LevelHost& host, bool on, bool atOnce)
    : host(host), on(on), atOnce(atOnce) {}

bool LetterboxEnabler::tick() {
    cancel();
    return true;
}

void LetterboxEnabler::cancel() {
    if (LevelModel* level = host.getCurrentLevel()) level->setLetterboxed(on, atOnce);
}
