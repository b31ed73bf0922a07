// One game update of a particle effect holding 5,000 live particles: every
// particle ticks (velocity, damping, a sine offset) and draws itself (turn,
// scale, fade, additive blending) into the recording graphics, which keeps
// every call as a test would see it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/resources/ResourceManager.h"
#include "engine/scene/Scene.h"
#include "game/effects/ParticleTemplate.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/flow/Rez.h"
#include "support/FakeResourceLoader.h"
#include "support/HeadlessEnvironment.h"

namespace {

constexpr int kParticles = 5000;

// Every image id names the same picture.
class OneImageResources : public Dez::ResourceManager {
public:
    explicit OneImageResources(Dez::ResourceLoader* loader) : ResourceManager(loader, nullptr, "", "") {}
    // Answers without touching the loader, so IMAGE_A and IMAGE_B both give the one member
    // picture. The pointer stays good only as long as this manager lives.
    Dez::Image* getImage(const std::string&) override { return &image; }

private:
    FakeImage image{nullptr, "img/particle"};
};

class BenchEnvironment : public HeadlessEnvironment {
public:
    BenchEnvironment() { services->resourceManager = std::make_unique<OneImageResources>(&loader); }
    // The manager holds a pointer to loader, a member that is destroyed before the base class and
    // its services. Resetting it here ends the manager while the loader still exists.
    ~BenchEnvironment() override { services->resourceManager.reset(); }

private:
    FakeResourceLoader loader;
};

struct ParticleScene {
    // Declared first, so the environment is in place before Rez::instance() runs and is destroyed
    // after the scene.
    BenchEnvironment env;
    Dez::Scene scene{"bench", false};
    Rez* rez = Rez::instance();
    std::unique_ptr<SimpleParticleEffect> made =
        std::make_unique<SimpleParticleEffect>(rez->getTickClock(), "fx", 0, kParticles);
    // Taken before the constructor body moves made into the scene, after which made is null.
    SimpleParticleEffect* effect = made.get();  // the scene's from the constructor on

    ParticleScene() {
        std::srand(7);
        auto definition = std::make_unique<ParticleTemplate>(std::vector<std::string>{"IMAGE_A", "IMAGE_B"}, 90, 180,
                                                             0.5f, 3, -2, 2, 0, 6.28f, 0.5f, 1.5f, false, true, 2.0f,
                                                             true, 0.995f, 0, -0.01f, 1e6f, 1e6f);
        definition->addAxialSinOffset(1, 4, 1, 3, 0, 1, false);
        effect->addParticleDefinition(std::move(definition));
        effect->burstCount = kParticles;
        scene.addObject(std::move(made));
        // One update and tick run here, so the effect's first tick stays out of the timed loops.
        rez->update();
        effect->tick();
    }
    // Runs before the members are destroyed, so Rez goes while the scene and environment still
    // stand.
    ~ParticleScene() { Rez::destroy(); }
};

void BM_TickAndDraw5000Particles(benchmark::State& state) {
    ParticleScene s;
    RecordingGraphics& g = s.env.recording();
    for (auto _ : state) {
        s.rez->update();
        s.effect->tick();
        // Drops the previous pass's calls, so the record does not grow with the iterations and
        // "draw calls" below counts a single update.
        g.clear();
        s.effect->draw(&g, s.scene.getCamera());
        benchmark::DoNotOptimize(g.calls.data());
    }
    state.counters["particles"] = double(s.effect->getParticleCount());
    state.counters["draw calls"] = double(g.draws().size());
}
BENCHMARK(BM_TickAndDraw5000Particles)->Unit(benchmark::kMillisecond);

// The same loop without clearing and drawing: the gap to the case above is their cost. Rez's
// update is timed in both.
void BM_Tick5000Particles(benchmark::State& state) {
    ParticleScene s;
    for (auto _ : state) {
        s.rez->update();
        benchmark::DoNotOptimize(s.effect->tick());
    }
}
BENCHMARK(BM_Tick5000Particles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
