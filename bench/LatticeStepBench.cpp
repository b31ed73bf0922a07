// One physics step of the same settled structure in our physics layer and,
// when Debian's libbox2d-dev is installed, in Box2D 2.4, side by side: a
// triangular grid of balls (radius 15, 60 apart, about as many rows as
// columns) standing on the ground, each ball joined by a spring to its right,
// upper-left and upper-right neighbours, under gravity, 50 steps a second.
//
// Our layer steps in game units (one step is 1/50 s); Box2D gets the same
// structure in its own units: 30 game units to the metre, a ball of mass 20
// weighing 1 kg, so the spring constant, the gravity and the damping carry
// over as they act. Box2D keeps its default solver settings (8 velocity and 3
// position iterations) and does the same work as ours: its bodies may not
// sleep (our balls are never disabled here, and a resting Box2D island would
// otherwise not be stepped at all), and it does no continuous collision,
// which our layer has not either.
//
// The timed steps go through functions of their own, so that on a busy
// machine their instructions can be counted apart from the settling:
// valgrind --tool=callgrind --toggle-collect='*timedStep*' LatticeStepBench
#include <benchmark/benchmark.h>
#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "physics/Body.h"
#include "physics/LinearForceField.h"
#include "physics/Material.h"
#include "physics/Spring.h"
#include "physics/World.h"

#ifdef KEZMIRE_HAVE_BOX2D
#include <box2d/box2d.h>
#endif

namespace {

using RozAva::Vector2;

constexpr float kRadius = 15;        // game units
constexpr float kSpacing = 60;       // game units
constexpr float kBallMass = 20;      // game mass units
constexpr float kGravity = 5;        // field force on a ball of mass 40, per step
constexpr float kFieldDamping = 2;   // field's linear damping (force per speed)
constexpr float kStiffness = 10;     // spring force per unit of stretch
constexpr float kSpringDamping = 2;  // our capped spring damping factor
constexpr float kMaxSpringForce = 400;
constexpr float kFriction = 0.5f;
constexpr float kBounce = 0.1f;
constexpr float kBounceMinSpeed = 10;  // game units per step
constexpr int kSettleSteps = 400;

// The grid's shape for a number of balls: as many rows as columns, the top
// row filled as far as the balls go.
struct Grid {
    explicit Grid(int balls) : count(balls) {
        rows = std::max(1, int(std::lround(std::sqrt(double(balls)))));
        columns = (balls + rows - 1) / rows;
    }
    // Where ball (row, column) stands: odd rows shifted right by half a step.
    Vector2 at(int row, int column) const {
        const float rowHeight = kSpacing * 0.8660254f;
        return Vector2(kSpacing * float(column) + (row % 2 ? kSpacing / 2 : 0), kRadius + rowHeight * float(row));
    }
    int index(int row, int column) const {
        if (row < 0 || column < 0 || row >= rows || column >= columns) return -1;
        const int i = row * columns + column;
        return i < count ? i : -1;
    }
    // Calls join(i, j) for each ball's right, upper-left and upper-right
    // neighbour that exists.
    template <typename Join>
    void forEachSpring(Join join) const {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const int i = index(r, c);
                if (i < 0) continue;
                const int left = r % 2 ? c : c - 1;
                for (int j : {index(r, c + 1), index(r + 1, left), index(r + 1, left + 1)}) {
                    if (j >= 0) join(i, j);
                }
            }
        }
    }
    float width() const { return kSpacing * float(columns); }

    int count;
    int rows = 1;
    int columns = 1;
};

// --- our physics layer --------------------------------------------------------------

struct OurLattice {
    explicit OurLattice(const Grid& grid) {
        auto* ground = new ZezuZod::Body("ground", 1);
        ground->addRectangleGeom(grid.width() + 400, 40, 40, 0, 0, 0, 0);
        ground->setIsStatic(true);
        ground->setMaterial(&material);
        ground->setPosition(grid.width() / 2, -20);
        world.add(std::unique_ptr<ZezuZod::Body>(ground));
        world.add(std::make_unique<ZezuZod::LinearForceField>(ZezuZod::ForceField::FIELD_GRAVITY, Vector2(0, -kGravity),
                                                              kFieldDamping, 0, nullptr),
                  "gravity");
        for (int r = 0; r < grid.rows; ++r) {
            for (int c = 0; c < grid.columns; ++c) {
                if (grid.index(r, c) < 0) continue;
                auto* ball = new ZezuZod::Body("", 1);
                ball->addCircleGeom(kRadius, kBallMass, 0, 0, 0);
                ball->setMaterial(&material);
                ball->setPosition(grid.at(r, c));
                world.add(std::unique_ptr<ZezuZod::Body>(ball));
                balls.push_back(ball);
            }
        }
        grid.forEachSpring([&](int i, int j) {
            world.add(std::make_unique<ZezuZod::Spring>("", balls[size_t(i)], balls[size_t(j)], kSpringDamping,
                                                        kSpacing, kStiffness, kStiffness, kMaxSpringForce));
        });
        for (int i = 0; i < kSettleSteps; ++i) world.step(1, true);
    }
    float top() const {
        float y = 0;
        for (ZezuZod::Body* ball : balls) y = std::max(y, ball->getPosition().y);
        return y;
    }

    ZezuZod::Material material{kFriction, kBounce, kBounceMinSpeed, 0};
    ZezuZod::World world;
    std::vector<ZezuZod::Body*> balls;
};

[[gnu::noinline]] void timedStep(ZezuZod::World& world) {
    world.step(1, true);
}

void BM_LatticeStepOurs(benchmark::State& state) {
    dInitODE2(0);
    dAllocateODEDataForThread(dAllocateMaskAll);
    {
        const Grid grid(int(state.range(0)));
        auto lattice = std::make_unique<OurLattice>(grid);
        for (auto _ : state) timedStep(lattice->world);
        state.counters["balls"] = double(lattice->balls.size());
        state.counters["top"] = lattice->top();
    }
    dCloseODE();
}

// --- Box2D --------------------------------------------------------------------------

#ifdef KEZMIRE_HAVE_BOX2D

constexpr float kMetresPerUnit = 1.0f / 30;
constexpr float kKgPerMass = 1.0f / kBallMass;
constexpr float kSecondsPerStep = 1.0f / 50;
constexpr float kPerStepSquared = 1.0f / (kSecondsPerStep * kSecondsPerStep);

b2Vec2 metres(const Vector2& p) {
    return b2Vec2(p.x * kMetresPerUnit, p.y * kMetresPerUnit);
}

struct Box2DLattice {
    explicit Box2DLattice(const Grid& grid) : world(b2Vec2(0, -kGravity / 40 * kMetresPerUnit * kPerStepSquared)) {
        world.SetAllowSleeping(false);
        world.SetContinuousPhysics(false);
        b2BodyDef groundDef;
        groundDef.position = metres(Vector2(grid.width() / 2, -20));
        b2Body* ground = world.CreateBody(&groundDef);
        b2PolygonShape groundBox;
        groundBox.SetAsBox((grid.width() + 400) / 2 * kMetresPerUnit, 20 * kMetresPerUnit);
        fixture(ground, &groundBox, 0);

        b2CircleShape circle;
        circle.m_radius = kRadius * kMetresPerUnit;
        const float area = b2_pi * circle.m_radius * circle.m_radius;
        for (int r = 0; r < grid.rows; ++r) {
            for (int c = 0; c < grid.columns; ++c) {
                if (grid.index(r, c) < 0) continue;
                b2BodyDef def;
                def.type = b2_dynamicBody;
                def.position = metres(grid.at(r, c));
                // The field's damping force over a ball's mass, per second.
                def.linearDamping = kFieldDamping / kBallMass / kSecondsPerStep;
                b2Body* ball = world.CreateBody(&def);
                fixture(ball, &circle, kBallMass * kKgPerMass / area);
                balls.push_back(ball);
            }
        }
        grid.forEachSpring([&](int i, int j) {
            b2DistanceJointDef def;
            def.bodyA = balls[size_t(i)];
            def.bodyB = balls[size_t(j)];
            def.length = kSpacing * kMetresPerUnit;
            def.stiffness = kStiffness * kKgPerMass * kPerStepSquared;
            // About a tenth of critical damping for the two balls' reduced mass.
            def.damping = 0.2f * std::sqrt(def.stiffness * 0.5f * kBallMass * kKgPerMass);
            world.CreateJoint(&def);
        });
        for (int i = 0; i < kSettleSteps; ++i) step();
    }
    void fixture(b2Body* body, const b2Shape* shape, float density) {
        b2FixtureDef def;
        def.shape = shape;
        def.density = density;
        def.friction = kFriction;
        def.restitution = kBounce;
        def.restitutionThreshold = kBounceMinSpeed * kMetresPerUnit / kSecondsPerStep;
        body->CreateFixture(&def);
    }
    void step() { world.Step(kSecondsPerStep, 8, 3); }
    float top() const {
        float y = 0;
        for (b2Body* ball : balls) y = std::max(y, ball->GetPosition().y / kMetresPerUnit);
        return y;
    }

    b2World world;
    std::vector<b2Body*> balls;
};

[[gnu::noinline]] void timedStep(Box2DLattice& lattice) {
    lattice.step();
}

void BM_LatticeStepBox2D(benchmark::State& state) {
    const Grid grid(int(state.range(0)));
    auto lattice = std::make_unique<Box2DLattice>(grid);
    for (auto _ : state) timedStep(*lattice);
    state.counters["balls"] = double(lattice->balls.size());
    state.counters["top"] = lattice->top();
}

#else

void BM_LatticeStepBox2D(benchmark::State& state) {
    state.SkipWithError("Box2D half skipped: libbox2d-dev is not installed");
}

#endif

BENCHMARK(BM_LatticeStepOurs)->Arg(100)->Arg(400)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LatticeStepBox2D)->Arg(100)->Arg(400)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
