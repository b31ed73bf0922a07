// One physics step of a resting lattice of balls joined by springs, standing
// on a static floor under a gravity field, as in a built structure. The
// lattice is ten balls high; the field damps motion so that it settles before
// the timing starts.
#include <benchmark/benchmark.h>
#include <ode/ode.h>

#include <memory>
#include <vector>

#include "physics/Body.h"
#include "physics/LinearForceField.h"
#include "physics/Spring.h"
#include "physics/World.h"

namespace {

using RozAva::Vector2;
using ZezuZod::Body;
using ZezuZod::ForceField;
using ZezuZod::LinearForceField;
using ZezuZod::Spring;
using ZezuZod::World;

constexpr float kSpacing = 30;
constexpr float kRadius = 10;
constexpr float kMass = 20;
constexpr int kRows = 10;
constexpr int kSettleSteps = 400;

std::unique_ptr<World> buildLattice(int balls) {
    const int rows = kRows;
    const int columns = balls / rows;
    auto world = std::make_unique<World>();
    auto* floor = new Body("floor", 1);
    floor->addRectangleGeom(columns * kSpacing + 400, 40, 40, 0, 0, 0, 0);
    floor->setIsStatic(true);
    floor->setPosition(columns * kSpacing / 2, -20);
    world->add(std::unique_ptr<Body>(floor));
    world->add(std::make_unique<LinearForceField>(ForceField::FIELD_GRAVITY, Vector2(0, -5), 2, 0, nullptr), "gravity");

    std::vector<Body*> grid(size_t(rows * columns));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            auto* ball = new Body("", 1);
            ball->addCircleGeom(kRadius, kMass, 0, 0, 0);
            ball->setPosition(c * kSpacing, kRadius + r * kSpacing);
            world->add(std::unique_ptr<Body>(ball));
            grid[size_t(r * columns + c)] = ball;
        }
    }
    auto join = [&](Body* a, Body* b, float length) {
        world->add(std::make_unique<Spring>("", a, b, 2.0f, length, 10.0f, 10.0f, 400.0f));
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            Body* ball = grid[size_t(r * columns + c)];
            if (c + 1 < columns) join(ball, grid[size_t(r * columns + c + 1)], kSpacing);
            if (r + 1 < rows) join(ball, grid[size_t((r + 1) * columns + c)], kSpacing);
            if (c + 1 < columns && r + 1 < rows) {
                join(ball, grid[size_t((r + 1) * columns + c + 1)], kSpacing * 1.41421356f);
            }
        }
    }
    for (int i = 0; i < kSettleSteps; ++i) world->step(1, true);
    return world;
}

void BM_WorldStep(benchmark::State& state) {
    dInitODE2(0);
    dAllocateODEDataForThread(dAllocateMaskAll);
    {
        std::unique_ptr<World> world = buildLattice(int(state.range(0)));
        for (auto _ : state) world->step(1, true);
        state.counters["bodies"] = world->getBodyCount();
        state.counters["kinetic"] = world->getTotalKineticEnergy();
    }
    dCloseODE();
}

BENCHMARK(BM_WorldStep)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
