#pragma once

#include "engine/core/Tickable.h"

class LevelModel;

// Unloads the level held in a slot of the flow model and empties the slot.
// When the queue is cleared before reaching it the level stays loaded.
class LevelUnloader : public RozAva::Tickable {
public:
    explicit LevelUnloader(LevelModel** slot);

    bool tick() override;

private:
    LevelModel** slot;
};
