#pragma once

#include <memory>

#include "engine/core/Tickable.h"

class LevelModel;

// Unloads the level held in a slot of the flow model and empties the slot.
// When the queue is cleared before reaching it the level stays loaded.
class LevelUnloader : public RozAva::Tickable {
public:
    explicit LevelUnloader(std::unique_ptr<LevelModel>* slot);

    bool tick() override;

private:
    std::unique_ptr<LevelModel>* slot;
};
