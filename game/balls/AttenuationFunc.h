#pragma once

#include <vector>

#include "engine/core/Function.h"

// A size pulse: samples spaced evenly from time 0 to the duration, joined by
// straight lines; the first and last segments extend beyond both ends.
class AttenuationFunc : public RozAva::Function {
public:
    // Copies count samples; a curve needs at least two.
    AttenuationFunc(float duration, int count, const float* samples);

    float eval(float t) override;
    bool canEval(float t) override;
    float getEndValue() override;

    float duration;
    std::vector<float> values;
    int count;
};
