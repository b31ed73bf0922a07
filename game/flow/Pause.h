#pragma once

#include "engine/core/Tickable.h"

// Waits a number of updates: seconds times the update rate, truncated.
class Pause : public RozAva::Tickable {
public:
    explicit Pause(float seconds);

    bool tick() override;

private:
    int remaining;
};
