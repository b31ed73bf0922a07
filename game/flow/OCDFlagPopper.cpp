/*
 * Steps through a table of 13 scales, one per tick, peaking at 1.2; the fourteenth tick changes
 * nothing and reports the end.
 */
#include "game/flow/OCDFlagPopper.h"

#include "engine/platform/Environment.h"
#include "game/animation/ImageDrawable.h"

namespace {

const float kScales[OCDFlagPopper::kSteps] = {0.15f, 0.3f, 0.45f, 0.6f, 0.75f, 0.9f, 1.03f,
                                              1.1f,  1.15f, 1.2f, 1.12f, 1.05f, 1.0f};

}  // namespace

OCDFlagPopper::OCDFlagPopper(ImageDrawable* flag) : flag(flag) {}

bool OCDFlagPopper::tick() {
    if (step >= kSteps) return true;
    if (step == 0) Dez::Environment::playSound("SOUND_GLOBAL_OCD_FLAG", false, 1.0f);
    flag->setScale(kScales[step], kScales[step]);
    ++step;
    return false;
}

void OCDFlagPopper::cancel() {
    // Makes a later tick() finish at once, without sound or growth.
    step = kSteps;
    flag->setScale(kScales[kSteps - 1], kScales[kSteps - 1]);
}
