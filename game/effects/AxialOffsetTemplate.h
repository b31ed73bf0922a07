#pragma once

#include "game/effects/OffsetFunctionTemplate.h"

// A sine offset along one axis, its amplitude, frequency and phase drawn
// from ranges.
class AxialOffsetTemplate : public OffsetFunctionTemplate {
public:
    AxialOffsetTemplate(float ampMin, float ampMax, float freqMin, float freqMax, float phaseMin, float phaseMax,
                        bool yAxis);

    std::unique_ptr<RozAva::Function2D> createInstance() override;
    std::unique_ptr<OffsetFunctionTemplate> clone() override;

    float ampMin;
    float ampMax;
    float freqMin;
    float freqMax;
    float phaseMin;
    float phaseMax;
    bool yAxis;
};
