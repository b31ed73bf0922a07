// The main of the benchmarks that run the game's levels: ODE set up for this
// thread and the audio on its dummy driver.
#include <benchmark/benchmark.h>
#include <ode/ode.h>

#include <cstdlib>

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
