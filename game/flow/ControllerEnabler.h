/*
 * Declares a one-tick action whose device and setting are fixed at construction.
 */
#pragma once

#include "engine/core/Tickable.h"

namespace Dez {
// The platform's input device, not the flow Controller in the global namespace.
class Controller;
}

// Enables or disables one input device.
class ControllerEnabler : public RozAva::Tickable {
public:
    ControllerEnabler(Dez::Controller* device, bool enable);

    bool tick() override;
    void cancel() override;

private:
    Dez::Controller* device;
    bool enable;
};
