#pragma once

#include "engine/core/Tickable.h"

// Switches the camera zoom easing of the current state's level.
class ZoomEnabler : public RozAva::Tickable {
public:
    explicit ZoomEnabler(bool enable);

    bool tick() override;
    void cancel() override;

private:
    bool enable;
};
