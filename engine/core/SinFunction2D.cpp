#include "engine/core/SinFunction2D.h"

#include <cmath>

namespace RozAva {

namespace {

float cyclesToRadians(float cycles) {
    return cycles * 3.1415927f * 2.0f;
}

}  // namespace

SinFunction2D::SinFunction2D(float ampX, float freqX, float phaseX, float ampY, float freqY, float phaseY)
    : amplitude(ampX, ampY),
      frequency(freqX, freqY),
      phase(cyclesToRadians(phaseX), cyclesToRadians(phaseY)) {}

float SinFunction2D::wave(float t, float amp, float freq, float ph) {
    const float angle = (t + ph) * freq;
    return static_cast<float>(amp * std::sin(static_cast<double>(angle)));
}

float SinFunction2D::evalX(float t) {
    return wave(t, amplitude.x, frequency.x, phase.x);
}

float SinFunction2D::evalY(float t) {
    return wave(t, amplitude.y, frequency.y, phase.y);
}

bool SinFunction2D::canEval(float) {
    return true;
}

std::unique_ptr<Function2D> SinFunction2D::clone() {
    return std::make_unique<SinFunction2D>(*this);
}

}  // namespace RozAva
