#pragma once

#include "engine/core/Tickable.h"

// Switches edge panning and ball selection of the current state's level.
class PanningEnabler : public RozAva::Tickable {
public:
    explicit PanningEnabler(bool enable);

    bool tick() override;
    void cancel() override;

private:
    bool enable;
};
