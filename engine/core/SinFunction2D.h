#pragma once

#include "engine/core/Function2D.h"
#include "engine/core/Vector2.h"

namespace RozAva {

// amplitude * sin((t + phase) * frequency) on each axis; phases are given in
// cycles and kept in radians.
class SinFunction2D : public Function2D {
public:
    SinFunction2D(float ampX, float freqX, float phaseX, float ampY, float freqY, float phaseY);

    float evalX(float t) override;
    float evalY(float t) override;
    bool canEval(float t) override;
    std::unique_ptr<Function2D> clone() override;

private:
    static float wave(float t, float amplitude, float frequency, float phase);

    Vector2 amplitude;
    Vector2 frequency;
    Vector2 phase;
};

}  // namespace RozAva
