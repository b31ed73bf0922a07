/*
 * Stores the ranges and switches of a particle definition and makes independent copies of it.
 * Particle's constructor reads the fields directly and draws its values between the limits;
 * nothing here checks that a minimum lies below its maximum.
 */
#include "game/effects/ParticleTemplate.h"

#include <utility>

#include "game/effects/AxialOffsetTemplate.h"

// The names on the right are the parameters, which hide the members; images is moved from, so
// nothing may read the parameter afterwards.
ParticleTemplate::ParticleTemplate(std::vector<std::string> images, float direction, float directionVariance,
                                   float speedMin, float speedMax, float rotSpeedMin, float rotSpeedMax,
                                   float rotationMin, float rotationMax, float scaleMin, float scaleMax,
                                   bool directed, bool additive, float finalScale, bool fade, float dampening,
                                   float accelerationX, float accelerationY, float lifespanMin, float lifespanMax)
    : images(std::move(images)),
      direction(direction),
      directionVariance(directionVariance),
      speedMin(speedMin),
      speedMax(speedMax),
      rotSpeedMin(rotSpeedMin),
      rotSpeedMax(rotSpeedMax),
      rotationMin(rotationMin),
      rotationMax(rotationMax),
      scaleMin(scaleMin),
      scaleMax(scaleMax),
      directed(directed),
      additive(additive),
      finalScale(finalScale),
      fade(fade),
      dampening(dampening),
      acceleration(accelerationX, accelerationY),
      lifespanMin(lifespanMin),
      lifespanMax(lifespanMax) {}

// The plain values go through the main constructor, so a new field must be added to both lists or
// copies will lack it.
ParticleTemplate::ParticleTemplate(ParticleTemplate* other)
    : ParticleTemplate(other->images, other->direction, other->directionVariance, other->speedMin, other->speedMax,
                       other->rotSpeedMin, other->rotSpeedMax, other->rotationMin, other->rotationMax,
                       other->scaleMin, other->scaleMax, other->directed, other->additive, other->finalScale,
                       other->fade, other->dampening, other->acceleration.x, other->acceleration.y,
                       other->lifespanMin, other->lifespanMax) {
    // The recipes have a single owner and can't be shared; cloning lets one copy change or die
    // without touching the other.
    for (const auto& offset : other->offsets) offsets.emplace_back(offset->clone());
}

void ParticleTemplate::addAxialSinOffset(float ampMin, float ampMax, float freqMin, float freqMax, float phaseMin,
                                         float phaseMax, bool yAxis) {
    // Each call adds another curve and replaces none: Particle::tick() sums them, so two on the
    // same axis overlay each other.
    offsets.push_back(
        std::make_unique<AxialOffsetTemplate>(ampMin, ampMax, freqMin, freqMax, phaseMin, phaseMax, yAxis));
}
