// Taking an undo point: copying a level whole (scene, physics world, balls
// and strands) as a pick-up does, for a settled lattice of 100 to 1000 Builder
// balls on the work yard's floor. Each copy is deleted outside the timing.
// A copy has half an update (10 ms) to stay unnoticed. Deleting one is timed
// too.
#include <benchmark/benchmark.h>

#include <memory>

#include "common/Yard.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Scene.h"
#include "game/balls/MubBall.h"
#include "game/effects/Particle.h"
#include "game/flow/Rez.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "levelsim/LevelSandbox.h"
#include "physics/World.h"

namespace {

void BM_UndoCopy(benchmark::State& state) {
    Yard yard(int(state.range(0)));
    if (!yard.ready) {
        state.SkipWithError("the work yard level did not load");
        return;
    }
    LevelModel* level = yard.sandbox->getLevel();
    for (auto _ : state) {
        std::unique_ptr<LevelModel> copy = LevelFactory::instance()->cloneLevel(level);
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
    state.counters["balls"] = level->getMubBallCount();
    state.counters["strands"] = level->getMubStrandCount();
}

// Deleting an undo point, as the undo stack does when it drops its oldest
// copy or a dropped move, and as leaving a level does with the level itself.
// Each copy is made outside the timing. Compare with the world step of the
// same structure (LevelUpdateBench's BM_LevelWorldStepOnly).
void BM_UndoPointDelete(benchmark::State& state) {
    Yard yard(int(state.range(0)));
    if (!yard.ready) {
        state.SkipWithError("the work yard level did not load");
        return;
    }
    LevelModel* level = yard.sandbox->getLevel();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<LevelModel> copy = LevelFactory::instance()->cloneLevel(level);
        state.ResumeTiming();
        copy.reset();
    }
    state.counters["balls"] = level->getMubBallCount();
    state.counters["strands"] = level->getMubStrandCount();
}

BENCHMARK(BM_UndoCopy)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoPointDelete)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
