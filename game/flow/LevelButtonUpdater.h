#pragma once

#include <string>

#include "engine/core/Tickable.h"

// Brings the island map's level buttons ("lb_"), pipes ("levelpipe_") and
// harder-goal flags ("ocd_") in line with the current profile, once, when the
// queue reaches it. For now it carries what it was asked to refresh; the
// refresh itself comes with the islands' wiring.
class LevelButtonUpdater : public RozAva::Tickable {
public:
    LevelButtonUpdater(bool updateButtons, bool updatePipes, bool updateFlags, const std::string& newOcdLevelId)
        : RozAva::Tickable(true),
          updateButtons(updateButtons),
          updatePipes(updatePipes),
          updateFlags(updateFlags),
          newOcdLevelId(newOcdLevelId) {}

    bool tick() override {
        cancel();
        return true;
    }
    void cancel() override {}

    const bool updateButtons;
    const bool updatePipes;
    const bool updateFlags;
    const std::string newOcdLevelId;
};
