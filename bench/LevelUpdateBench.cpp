// One whole level update (the level's tick with its scene's tick and world
// step) of a lattice of Builder balls, ten high, joined by their strands and
// standing on anchors on the work yard's floor, with a few free walkers
// beside it; and the world step of the same level alone, to tell the level's
// own work from the physics. "strands_in_world" counts the strands that the
// world took (all of them, or the structure would not stand). Both run on the game data this build makes, with
// the structure settled before the timing starts. A third case adds an exit
// at the structure's top right corner with its pipe and a goal of each kind,
// and runs the end and stranded tests on every update.
#include <benchmark/benchmark.h>

#include <memory>

#include "common/Yard.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Scene.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/effects/Particle.h"
#include "game/flow/Rez.h"
#include "game/level/EndCriteriaCollision.h"
#include "game/level/EndCriteriaHeight.h"
#include "game/level/EndCriteriaMessage.h"
#include "game/level/EndCriteriaNoGeom.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelModel.h"
#include "game/level/Pipe.h"
#include "levelsim/LevelSandbox.h"
#include "physics/World.h"

namespace {

void count(benchmark::State& state, LevelModel* level) {
    state.counters["balls"] = level->getMubBallCount();
    state.counters["strands"] = level->getMubStrandCount();
    int inWorld = 0;
    for (int i = 0; i < level->getMubStrandCount(); ++i) inWorld += level->getMubStrand(i)->isInWorld(nullptr);
    state.counters["strands_in_world"] = inWorld;
}

void BM_LevelUpdate(benchmark::State& state) {
    Yard yard(int(state.range(0)));
    if (!yard.ready) {
        state.SkipWithError("the work yard level did not load");
        return;
    }
    LevelModel* level = yard.sandbox->getLevel();
    for (auto _ : state) {
        yard.beginUpdate();
        level->tick();
    }
    count(state, level);
}

void BM_LevelWorldStepOnly(benchmark::State& state) {
    Yard yard(int(state.range(0)));
    if (!yard.ready) {
        state.SkipWithError("the work yard level did not load");
        return;
    }
    LevelModel* level = yard.sandbox->getLevel();
    ZezuZod::World* world = level->getScene()->getSimulation();
    for (auto _ : state) {
        yard.beginUpdate();
        world->step(1.0f, true);
    }
    count(state, level);
}

// The exit sits over the highest ball on the right, so the structure opens
// it and the free walkers that climb there are captured into the pipe. No
// goal is ever met, so every goal is tested on every end test.
void addExitPipeAndGoals(LevelModel* level) {
    MubBall* corner = nullptr;
    for (int i = 0; i < level->getMubBallCount(); ++i) {
        MubBall* ball = level->getMubBall(i);
        if (!ball->isAttachedActively()) continue;
        const RozAva::Vector2 p = ball->getPosition();
        if (!corner || p.x + p.y > corner->getPosition().x + corner->getPosition().y) corner = ball;
    }
    const RozAva::Vector2 top = corner ? corner->getPosition() : RozAva::Vector2(0, 800);
    level->setExit(std::make_unique<LevelExit>(top.x, top.y + 40.0f, 80.0f), false);
    auto pipe = std::make_unique<Pipe>("NORMAL", level->getHost());
    pipe->add(RozAva::Vector2(top.x, top.y + 40.0f));
    pipe->add(RozAva::Vector2(top.x, top.y + 300.0f));
    pipe->add(RozAva::Vector2(top.x + 400.0f, top.y + 300.0f));
    level->setPipe(std::move(pipe));
    std::unique_ptr<EndCriteria> goals[] = {
        std::make_unique<EndCriteriaHeight>(1e6f), std::make_unique<EndCriteriaNoGeom>(),
        std::make_unique<EndCriteriaMessage>(level->getHost(), "bench_never_sent", 0.0f),
        std::make_unique<EndCriteriaCollision>("bench_a", "bench_b", 0.0f)};
    for (std::unique_ptr<EndCriteria>& goal : goals) {
        goal->init(*level);
        level->addEndCriteria(std::move(goal));
    }
}

void BM_LevelUpdateWithExitAndGoals(benchmark::State& state) {
    Yard yard(int(state.range(0)));
    if (!yard.ready) {
        state.SkipWithError("the work yard level did not load");
        return;
    }
    LevelModel* level = yard.sandbox->getLevel();
    addExitPipeAndGoals(level);
    for (int i = 0; i < 60; ++i) yard.rez->update();  // the exit opens
    if (!level->isExitReachable()) {
        state.SkipWithError("the structure does not open the exit");
        return;
    }
    for (auto _ : state) {
        yard.beginUpdate();
        level->tick();
        level->checkEndOfLevel();
        level->checkIfPlayerIsStranded();
    }
    count(state, level);
    state.counters["collected"] = level->getBallsCollected();
}

BENCHMARK(BM_LevelUpdate)->Arg(100)->Arg(400)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelWorldStepOnly)->Arg(100)->Arg(400)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelUpdateWithExitAndGoals)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
