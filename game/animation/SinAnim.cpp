/*
 * Turns a sine value at a given time into a scale or a shift of the graphics along one axis, from
 * values copied once in the constructor, so a later draw of the variance leaves an existing
 * animation as it was.
 */
#include "game/animation/SinAnim.h"

#include <cmath>

#include "engine/graphics/Graphics.h"
#include "game/animation/SinAnimTemplate.h"
#include "game/animation/SinVarianceTemplate.h"

namespace {

constexpr float kPi = 3.14159265f;

}  // namespace

SinAnim::SinAnim(SinAnimTemplate* source)
    : Animation(source),
      type(source->getType()),
      axisY(source->isAxisY()),
      frequency(source->getFrequency()),
      amplitude(source->getAmplitude()),
      phase(source->getPhase()) {
    if (const SinVarianceTemplate* variance = source->variance) {
        frequency += variance->getFrequency();
        amplitude += variance->getAmplitude();
        phase += variance->getPhase();
    }
}

float SinAnim::valueAt(float time) const {
    // Frequency and phase count in cycles: frequency 2 and phase 0 at time 0.125 make a quarter
    // cycle, so the result is the full amplitude.
    return std::sin((time * frequency + phase) * 2.0f * kPi) * amplitude;
}

void SinAnim::apply(float time, Dez::Graphics* graphics) {
    float v = valueAt(time);
    switch (type) {
    case SCALE:
        // The scale swings around 1: v = 0.1 gives 1.1, and v = 0 leaves the size unchanged.
        if (axisY)
            graphics->scale(1.0f, 1.0f + v);
        else
            graphics->scale(1.0f + v, 1.0f);
        break;
    case TRANSLATE:
        if (axisY)
            graphics->translate(0.0f, v);
        else
            graphics->translate(v, 0.0f);
        break;
    }
}
