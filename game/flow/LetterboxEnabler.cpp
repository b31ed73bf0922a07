#include "game/flow/LetterboxEnabler.h"

#include "game/flow/Model.h"
#include "game/level/LevelModel.h"

LetterboxEnabler::LetterboxEnabler(Model* model, bool on, bool atOnce)
    : model(model), on(on), atOnce(atOnce) {}

bool LetterboxEnabler::tick() {
    cancel();
    return true;
}

void LetterboxEnabler::cancel() {
    if (LevelModel* level = model->getLevelModel()) level->setLetterboxed(on, atOnce);
}
