#pragma once

#include <memory>
#include <string>

#include "engine/core/Tickable.h"

class IslandLevelMarker;
class LevelModel;

namespace Dez {
class SceneObject;
}

// Brings the shown island map in line with the current profile: a level's
// button ("lb_<id>") and pipe ("levelpipe_<id>") show when the level is
// playable, its harder-goal flag ("ocd_<id>") when the goal has been met. The
// flag of newOcdLevelId pops in after a pause. The refresh is the cancel, so a
// cleared queue still applies it.
class LevelButtonUpdater : public RozAva::Tickable {
public:
    static constexpr float kFlagPopDelay = 2.0f;  // seconds
    static constexpr float kFlagStartScale = 0.001f;

    LevelButtonUpdater(bool updateButtons, bool updatePipes, bool updateFlags, const std::string& newOcdLevelId);
    // Refreshes everything on the island map held in the slot (once it is
    // loaded there), whether or not it is shown yet.
    explicit LevelButtonUpdater(const std::unique_ptr<LevelModel>* mapSlot);

    bool tick() override;
    void cancel() override;
    // Shows one flag; the new one starts tiny and grows after the pause.
    void doTheFlagThing(Dez::SceneObject* object, const IslandLevelMarker* marker);

private:
    bool updateButtons;
    bool updatePipes;
    bool updateFlags;
    std::string newOcdLevelId;
    // Null for the map the current state shows.
    const std::unique_ptr<LevelModel>* mapSlot = nullptr;
    bool done = false;
};
