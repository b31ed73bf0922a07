/*
 * Draws random offsets for frequency, amplitude and phase and holds them until the next
 * randomizeVariance; until the first draw all three are 0.
 */
#include "game/animation/SinVarianceTemplate.h"

#include "engine/core/Random.h"

namespace {

// A draw scaled to [-max, max).
float spread(float max) {
    return RozAva::randomUnit() * (2.0f * max) - max;
}

}  // namespace

SinVarianceTemplate::SinVarianceTemplate(float maxFrequency, float maxAmplitude, float maxPhase)
    : maxFrequency(maxFrequency), maxAmplitude(maxAmplitude), maxPhase(maxPhase) {}

void SinVarianceTemplate::randomizeVariance() {
    frequency = spread(maxFrequency);
    amplitude = spread(maxAmplitude);
    phase = spread(maxPhase);
}
