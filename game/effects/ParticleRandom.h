#pragma once

#include "engine/core/Random.h"

// The random draws of particles and effects, all from the C library's rand().
namespace ParticleRandom {

// A draw in [0, 1).
inline float unit() {
    return RozAva::randomUnit();
}

// A draw in [a, b].
inline float between(float a, float b) {
    return a + (b - a) * unit();
}

}  // namespace ParticleRandom
