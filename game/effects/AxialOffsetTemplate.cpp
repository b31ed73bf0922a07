/*
 * Draws an amplitude, a frequency and a phase at random from the stored ranges and builds a sine
 * function for one axis from them, so two offsets made from one template can differ.
 */
#include "game/effects/AxialOffsetTemplate.h"

#include "engine/core/SinFunction2D.h"
#include "game/effects/ParticleRandom.h"

AxialOffsetTemplate::AxialOffsetTemplate(float ampMin, float ampMax, float freqMin, float freqMax, float phaseMin,
                                         float phaseMax, bool yAxis)
    : ampMin(ampMin),
      ampMax(ampMax),
      freqMin(freqMin),
      freqMax(freqMax),
      phaseMin(phaseMin),
      phaseMax(phaseMax),
      yAxis(yAxis) {}

std::unique_ptr<RozAva::Function2D> AxialOffsetTemplate::createInstance() {
    float amplitude = ParticleRandom::between(ampMin, ampMax);
    float frequency = ParticleRandom::between(freqMin, freqMax);
    float phase = ParticleRandom::between(phaseMin, phaseMax);
    // The first three arguments belong to x and the last three to y; zeros give the unused axis no
    // amplitude.
    if (yAxis) return std::make_unique<RozAva::SinFunction2D>(0, 0, 0, amplitude, frequency, phase);
    return std::make_unique<RozAva::SinFunction2D>(amplitude, frequency, phase, 0, 0, 0);
}

std::unique_ptr<OffsetFunctionTemplate> AxialOffsetTemplate::clone() {
    return std::make_unique<AxialOffsetTemplate>(*this);
}
