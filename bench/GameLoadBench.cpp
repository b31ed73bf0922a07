// The game's start-up load, headless, on the game data this build makes:
// from the start of the loading thread's work ("loading game") to its last
// resource, where it begins to wait for the loading screen. Without a window
// nothing is drawn meanwhile, so this is the loading work alone; ColdStartBench
// times the real program.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/flow/Rez.h"
#include "support/BuiltGameEnvironment.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes the first sleep of the load: the wait for the loading screen.
class TimedLoadEnvironment : public BuiltGameEnvironment {
public:
    void sleep(int ms) override {
        if (waitBegan == Clock::time_point()) waitBegan = Clock::now();
        BuiltGameEnvironment::sleep(ms);
    }
    Clock::time_point waitBegan;
};

void BM_GameLoad(benchmark::State& state) {
    for (auto _ : state) {
        TimedLoadEnvironment env;
        Rez* rez = Rez::instance();
        rez->preInitLoad();
        rez->init();
        env.waitBegan = Clock::time_point();
        const Clock::time_point start = Clock::now();
        rez->load();
        state.SetIterationTime(std::chrono::duration<double>(env.waitBegan - start).count());
        Rez::destroy();
    }
}

BENCHMARK(BM_GameLoad)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
