/*
 * Makes sine animations that copy this template's values plus the linked variance's offsets, so
 * initVariance has to run before createAnim for an animation to get a new draw.
 */
#include "game/animation/SinAnimTemplate.h"

#include "game/animation/SinVarianceTemplate.h"

SinAnimTemplate::SinAnimTemplate(const std::vector<std::string>& parts, const std::vector<MubBall::State>& states,
                                 SinAnim::Type type, bool axisY, float frequency, float amplitude, float phase)
    : AnimTemplate(parts, states), type(type), axisY(axisY), frequency(frequency), amplitude(amplitude), phase(phase) {}

std::unique_ptr<Animation> SinAnimTemplate::createAnim() {
    return std::make_unique<SinAnim>(this);
}

void SinAnimTemplate::initVariance() {
    if (variance) variance->randomizeVariance();
}
