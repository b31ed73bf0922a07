#include <cstdio>
#include <string>

#include "engine/platform/Environment.h"
#include "game/flow/Island.h"
#include "game/flow/IslandFactory.h"
#include "game/flow/IslandLevelMarker.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "levelsim/LevelSandbox.h"

namespace {

// The island that lists the level, or -1.
int islandOf(const std::string& id) {
    IslandFactory* islands = IslandFactory::instance();
    for (int i = 0; islands && i < IslandFactory::ISLAND_COUNT; ++i) {
        Island* island = islands->getIsland(i);
        if (island && island->getLevelMarker(id)) return i;
    }
    return -1;
}

}  // namespace

// The result as the level's end would record it after this update: the balls
// collected so far, the moves made and the whole seconds played since the
// level was entered (the headless clock stands still, so they are counted
// from the updates).
bool LevelSandbox::ocdMet() {
    const int island = islandOf(options.level);
    if (island < 0) return false;
    const int seconds = done / Dez::Environment::instance()->getUpdateRate();
    const PlayerProfile judge;
    return judge.isOcdCriteriaMet(island, options.level, level->getBallsCollected(), Rez::instance()->model->moveCount,
                                  seconds);
}

void LevelSandbox::reportOcd() const {
    const int island = islandOf(options.level);
    const IslandLevelMarker* entry =
        island < 0 ? nullptr : IslandFactory::instance()->getIsland(island)->getLevelMarker(options.level);
    std::string goal = "none";
    if (entry && entry->getOcdBalls() > 0) {
        goal = "balls," + std::to_string(entry->getOcdBalls());
    } else if (entry && entry->getOcdTime() > 0) {
        goal = "time," + std::to_string(entry->getOcdTime());
    } else if (entry && entry->getOcdMoves() > 0) {
        goal = "moves," + std::to_string(entry->getOcdMoves());
    }
    std::printf("ocd %s: balls=%d moves=%d time=%d goal=%s %s\n", options.level.c_str(), level->getBallsCollected(),
                Rez::instance()->model->moveCount, done / Dez::Environment::instance()->getUpdateRate(), goal.c_str(),
                ocdReached ? "met" : "unmet");
}
