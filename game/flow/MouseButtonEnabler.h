/*
 * A one-tick task that keeps a plain pointer to the mouse and the button setting to apply.
 */
#pragma once

#include "engine/core/Tickable.h"

namespace Dez {
class Mouse;
}

// Enables or disables one mouse's buttons.
class MouseButtonEnabler : public RozAva::Tickable {
public:
    MouseButtonEnabler(Dez::Mouse* mouse, bool enable);

    bool tick() override;
    void cancel() override;

private:
    Dez::Mouse* mouse;
    bool enable;
};
