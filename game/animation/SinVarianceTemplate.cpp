#include "game/animation/SinVarianceTemplate.h"

#include <cstdlib>

namespace {

// rand() / 2^31 scaled to [-max, max).
float spread(float max) {
    return float(std::rand()) * (1.0f / 2147483648.0f) * (2.0f * max) - max;
}

}  // namespace

SinVarianceTemplate::SinVarianceTemplate(float maxFrequency, float maxAmplitude, float maxPhase)
    : maxFrequency(maxFrequency), maxAmplitude(maxAmplitude), maxPhase(maxPhase) {}

void SinVarianceTemplate::randomizeVariance() {
    frequency = spread(maxFrequency);
    amplitude = spread(maxAmplitude);
    phase = spread(maxPhase);
}
