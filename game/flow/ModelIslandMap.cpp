// Opening an island's map from the world map.
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "game/flow/CursorHider.h"
#include "game/flow/FlowMessages.h"
#include "game/flow/Island.h"
#include "game/flow/IslandFactory.h"
#include "game/flow/LevelButtonUpdater.h"
#include "game/flow/LevelUnloader.h"
#include "game/flow/Model.h"
#include "game/flow/PanningEnabler.h"
#include "game/flow/Pause.h"
#include "game/flow/TransitionStandIns.h"
#include "game/level/LevelFactory.h"

// Queues the steps that lead to the island's map, hiding the cursor at the start and showing it at
// the end. The island index counts from zero: a bad index or a missing factory logs the number
// plus one and queues nothing.
void Model::showIslandMap(int island, bool transitionIn, bool transitionOut, bool showSeason) {
    Dez::Environment* env = Dez::Environment::instance();
    IslandFactory* islands = IslandFactory::instance();
    Island* target = island >= 0 && island < kIslandCount && islands ? islands->getIsland(island) : nullptr;
    if (!target) {
        env->debugLog("there is no island %d to show\n", island + 1);
        return;
    }
    queue.add(new CursorHider(true));
    if (transitionIn) queueMovie("mubTransition_in", nullptr);
    if (showSeason) {
        char key[32];
        std::snprintf(key, sizeof key, "CHAPTER_%d_SEASON", island + 1);
        Dez::ResourceManager* resources = env->getResourceManager();
        // Island 0 looks up CHAPTER_1_SEASON; without a resource manager the key itself is shown.
        MovieParams params{{"SEASON_TEXT", resources ? resources->getString(key) : Dez::UString(key)}};
        queueMovieParallel("seasonDisplay", &params, true, new Pause(1.0f), true);
    }
    // Read now, before any queued step can unload or load a map.
    const bool hadMap = islandLevelModel != nullptr;
    LevelFactory* levels = LevelFactory::instance();
    const bool loaded = hadMap && levels && levels->getId(islandLevelModel) == target->getMap();
    // A map that is already loaded is kept. Without a level factory the ids can't be compared, so
    // the map is loaded again.
    if (!loaded) {
        islandModel.set(*target);
        // The unload has to come before the load, since both steps work on islandLevelModel.
        if (hadMap) queue.add(new LevelUnloader(&islandLevelModel));
        queueState(STATE_TRANSITION);
        queue.add(makeLevelLoadStep(target->getMap(), &islandLevelModel, "mubTransition_loop", nullptr, false));
    }
    queueState(STATE_ISLAND);
    if (hadMap) queue.add(new PanningEnabler(false));
    queue.add(new LevelButtonUpdater(true, true, true, std::string()));
    if (transitionOut) queueMovie("mubTransition_out", nullptr);
    queue.add(new CursorHider(false));
}
