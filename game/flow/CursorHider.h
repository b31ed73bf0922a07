#pragma once

#include "engine/core/Tickable.h"

// Hides and disables, or shows and enables, pointers 0 to 3.
class CursorHider : public RozAva::Tickable {
public:
    explicit CursorHider(bool hide);

    bool tick() override;
    void cancel() override;

private:
    bool hide;
};
