#pragma once

#include "engine/core/Tickable.h"

// Allows or forbids the game menu.
class GameMenuEnabler : public RozAva::Tickable {
public:
    explicit GameMenuEnabler(bool allowed);

    bool tick() override;
    void cancel() override;

private:
    bool allowed;
};
