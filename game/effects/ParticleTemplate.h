#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "game/effects/OffsetFunctionTemplate.h"

// One particle definition: the ranges every particle made from it draws its
// values from. Effects own copies, which their users may change before the
// first tick.
class ParticleTemplate {
public:
    ParticleTemplate(std::vector<std::string> images, float direction, float directionVariance, float speedMin,
                     float speedMax, float rotSpeedMin, float rotSpeedMax, float rotationMin, float rotationMax,
                     float scaleMin, float scaleMax, bool directed, bool additive, float finalScale, bool fade,
                     float dampening, float accelerationX, float accelerationY, float lifespanMin, float lifespanMax);
    // Copies every value and clones each offset recipe.
    explicit ParticleTemplate(ParticleTemplate* other);
    ParticleTemplate& operator=(const ParticleTemplate&) = delete;
    virtual ~ParticleTemplate() = default;

    void addAxialSinOffset(float ampMin, float ampMax, float freqMin, float freqMax, float phaseMin, float phaseMax,
                           bool yAxis);

    std::vector<std::string> images;  // resource ids; each particle takes one at random
    float direction;  // degrees
    float directionVariance;  // half the spread, degrees
    float speedMin;
    float speedMax;
    float rotSpeedMin;  // radians per second
    float rotSpeedMax;
    float rotationMin;  // radians
    float rotationMax;
    float scaleMin;
    float scaleMax;
    bool directed;
    bool additive;
    float finalScale;  // exactly 1: the scale never changes
    bool fade;
    float dampening;
    RozAva::Vector2 acceleration;
    float lifespanMin;  // seconds; 0 or below: never expires
    float lifespanMax;
    std::vector<std::unique_ptr<OffsetFunctionTemplate>> offsets;
};
