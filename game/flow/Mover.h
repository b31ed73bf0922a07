#pragma once

#include <memory>

#include "engine/core/SmoothTransitionFunction.h"
#include "engine/core/Tickable.h"

namespace RozAva {
class Positionable;
}

// Eases a positionable from a start to an end point over a number of
// updates. The positions set are those of steps 0 to N - 1; the mover reports
// finished on the update after the last one.
class Mover : public RozAva::Tickable {
public:
    Mover(RozAva::Positionable* target, float x0, float y0, float x1, float y1, float seconds);
    // Starts from wherever the target is at the first tick.
    Mover(RozAva::Positionable* target, float x1, float y1, float seconds);

    bool tick() override;

protected:
    RozAva::Positionable* target;
    int step = 0;
    int steps;

private:
    bool hasStart;
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1;
    float y1;
    std::unique_ptr<RozAva::SmoothTransitionFunction> xCurve;
    std::unique_ptr<RozAva::SmoothTransitionFunction> yCurve;
};
