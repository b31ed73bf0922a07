// Taking an undo point: copying a level whole (scene, physics world, balls
// and strands) as a pick-up does, for a settled lattice of 100 to 1000 Builder
// balls on the work yard's floor. Each copy is deleted outside the timing.
// A copy has half an update (10 ms) to stay unnoticed.
#include <benchmark/benchmark.h>
#include <ode/ode.h>

#include <memory>

#include "engine/audio/SDL2SoundPlayer.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Scene.h"
#include "game/balls/MubBall.h"
#include "game/effects/Particle.h"
#include "game/flow/Rez.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "levelsim/LevelSandbox.h"
#include "physics/World.h"
#include "support/ResourceFolderEnvironment.h"

namespace {

constexpr int kSettleUpdates = 400;
constexpr int kWalkers = 5;

// The game object with the work yard entered and a settled structure in it.
class Yard {
public:
    explicit Yard(int balls) {
        env.resources().parseResourceFile("properties/resources.xml", nullptr);
        for (const char* group : {"bootstrap", "init", "common"}) env.resources().loadResourceGroup(group);
        rez = Rez::instance();
        rez->init();
        LevelSandbox::Options options;
        options.lattice = balls;
        options.drop = kWalkers;
        options.updates = kSettleUpdates;
        options.every = kSettleUpdates + 1;  // no report
        sandbox = std::make_unique<LevelSandbox>(options);
        ready = sandbox->start();
        if (!ready) return;
        sandbox->buildLattice();
        sandbox->dropBalls();
        for (int i = 0; i < kSettleUpdates; ++i) rez->update();
    }
    ~Yard() {
        sandbox.reset();
        Rez::destroy();
    }
    // As the game's update does before the flow model ticks: the clock and
    // the tick caches.
    void beginUpdate() {
        rez->countUpdate();
        MubBall::cacheTickGameTime();
        Particle::cacheTickGameTime();
    }

    ResourceFolderEnvironment env{KEZMIRE_GAME_DIR};
    Dez::SDL2SoundPlayer mixer{16, 1024};
    Rez* rez = nullptr;
    std::unique_ptr<LevelSandbox> sandbox;
    bool ready = false;
};

void BM_UndoCopy(benchmark::State& state) {
    Yard yard(int(state.range(0)));
    if (!yard.ready) {
        state.SkipWithError("the work yard level did not load");
        return;
    }
    LevelModel* level = yard.sandbox->getLevel();
    for (auto _ : state) {
        std::unique_ptr<LevelModel> copy(LevelFactory::instance()->cloneLevel(level));
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
    state.counters["balls"] = level->getMubBallCount();
    state.counters["strands"] = level->getMubStrandCount();
}

BENCHMARK(BM_UndoCopy)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    dInitODE2(0);
    dAllocateODEDataForThread(dAllocateMaskAll);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dCloseODE();
    return 0;
}
