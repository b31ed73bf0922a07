/*
 * Steps a clock between hidden and shown and applies the animation's transform at that time;
 * start() has to run first to load the animation and reset the clock.
 */
#include "game/ui/PopIn.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/animation/AnimationFactory.h"
#include "game/animation/ImageAnimation.h"

PopIn::PopIn() = default;

PopIn::~PopIn() = default;

void PopIn::start() {
    AnimationFactory* factory = AnimationFactory::instance();
    animation = factory ? factory->getAnim("level_name_popup") : nullptr;
    if (!animation) RozAva::debugLog("the animation 'level_name_popup' is not loaded: pop-ups show without it\n");
    time = 0.0f;
    shown = false;
}

void PopIn::stop() {
    animation.reset();
}

void PopIn::step() {
    // Counted in hundredths so that 20 steps land exactly on 0.2.
    const int hundredths = int(time * 100.0f + 0.5f) + (shown ? 1 : -1);
    // At 0.19 while shown, 19 + 1 gives 20 and so 0.2; further steps are clamped there.
    time = float(std::clamp(hundredths, 0, int(kShownTime * 100.0f + 0.5f))) / 100.0f;
}

void PopIn::apply(Dez::Graphics* g) const {
    if (animation) animation->applyTransform(time, 0.0f, g);
}
