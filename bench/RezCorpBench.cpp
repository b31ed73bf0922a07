// The corporation level's refresh (the tower's figures, with its pairwise
// width scan, on the labels) on towers of 300 and 1000 attached balls, and
// loading the level with a 300-ball tower from the current profile. Both run
// on the game data this build makes.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <memory>
#include <string>

#include "engine/audio/SDL2SoundPlayer.h"
#include "engine/resources/ResourceManager.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/BuildPaths.h"

namespace {

// A column two balls wide, each ball joined to the two below it.
std::string tower(int balls) {
    std::string s;
    for (int i = 0; i < balls; ++i)
        s += "b:Drained:" + std::to_string(i % 2 == 0 ? -30 : 30) + ":" + std::to_string(40 + 45 * i) + ":0:0:";
    for (int i = 1; i < balls; ++i) {
        s += "s:Drained:" + std::to_string(i - 1) + ":" + std::to_string(i) + ":9:75:0:";
        if (i >= 2) s += "s:Drained:" + std::to_string(i - 2) + ":" + std::to_string(i) + ":9:90:0:";
    }
    return s;
}

// The game object with a profile whose tower has the given number of balls.
class Corporation {
public:
    explicit Corporation(int balls) {
        env.resources().parseResourceFile("properties/resources.xml", nullptr);
        for (const char* group : {"bootstrap", "init", "common"}) env.resources().loadResourceGroup(group);
        rez = Rez::instance();
        rez->init();
        PlayerProfileFactory* profiles = PlayerProfileFactory::instance();
        PlayerProfile* profile = profiles->createPlayerProfile(0, "Bench");
        profiles->setMostRecentPlayerProfile(0);
        profile->setTower(tower(balls));
    }
    ~Corporation() { Rez::destroy(); }

    // The level, with the profile's tower, as a transition loads it.
    LevelModel* load() {
        LevelLoader loader(*rez->model, "kezc", rez->model->getPendingLevelSlot(), nullptr, nullptr, true);
        loader.tick();
        return rez->model->getPendingLevelSlot()->get();
    }

    bool enter() {
        Model* model = rez->model;
        LevelModel* loaded = load();
        if (!loaded) return false;
        model->queueState(Model::STATE_LEVEL);
        for (int i = 0; i < 100 && model->getLevelModel() != loaded; ++i) rez->update();
        return model->getLevelModel() == loaded;
    }

    ResourceFolderEnvironment env{BuildPaths::gameDir()};
    Dez::SDL2SoundPlayer mixer{16, 1024};
    Rez* rez = nullptr;
};

void BM_UpdateRezCorp(benchmark::State& state) {
    Corporation corporation(int(state.range(0)));
    if (!corporation.enter()) {
        state.SkipWithError("the corporation level did not load");
        return;
    }
    for (auto _ : state) corporation.rez->updateRezCorp();
    int balls = 0, attached = 0;
    float height = 0.0f, width = 0.0f;
    corporation.rez->getStructureStats(balls, attached, height, width);
    state.counters["attached"] = attached;
}
BENCHMARK(BM_UpdateRezCorp)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LoadKezcWithTower(benchmark::State& state) {
    Corporation corporation(int(state.range(0)));
    int balls = 0;
    std::unique_ptr<LevelModel>* slot = corporation.rez->model->getPendingLevelSlot();
    for (auto _ : state) {
        LevelModel* level = corporation.load();
        state.PauseTiming();
        balls = level ? level->getMubBallCount() : 0;
        if (level) LevelFactory::instance()->unloadLevel(std::move(*slot));
        state.ResumeTiming();
    }
    state.counters["balls"] = balls;
}
BENCHMARK(BM_LoadKezcWithTower)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
