// One level update of a 1,000-ball structure while pointer 0 drags a ball
// over it, on the update that searches the drag's strand targets and
// rebuilds its previews; with and without strand geometry, and the target
// search alone; and the same structure's update with no drag at all, which
// tells the drag's own cost from the structure's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <ode/ode.h>

#include "engine/resources/ResourceManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/animation/MovieFactory.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/content/SceneFactory.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "support/BallTestSupport.h"
#include "support/DataFolderEnvironment.h"
#include "support/FakeResourceLoader.h"

namespace {

constexpr int kColumns = 40;
constexpr int kRows = 25;  // 1,000 balls
// Distance between neighbours in a row and between rows. Row 24, the last, lies at y = 24 * 60 =
// 1440.
constexpr float kSpacing = 60.0f;

// One level holding the lattice and one loose ball, ready to be updated or searched. rez, level
// and held are borrowed pointers. The two ball types are members, so they are freed only after the
// destructor body has destroyed the game object whose balls were built on them.
struct DragLevel {
    DataFolderEnvironment env;
    FakeResourceLoader loader;
    // Built on the address of loader, so loader has to stay declared above it: members are
    // constructed in order of declaration and destroyed in reverse.
    std::unique_ptr<Dez::ResourceManager> resources = std::make_unique<Dez::ResourceManager>(&loader, nullptr, "", "");
    Rez* rez = nullptr;
    LevelModel* level = nullptr;
    MubBall* held = nullptr;
    std::unique_ptr<BallTemplate> post = balltest::makeType("Post");
    std::unique_ptr<BallTemplate> builder = balltest::makeType("Builder");

    explicit DragLevel(bool strandGeom, bool drag = true) {
        // ODE has to be initialised, and its data for this thread allocated, before the thread
        // uses the library. The destructor closes it last.
        dInitODE2(0);
        dAllocateODEDataForThread(dAllocateMaskAll);
        // A fixed seed, so that what draws on std::rand gets the same sequence in each run.
        std::srand(11);
        env.setResourceManager(resources.get());
        rez = Rez::instance();
        LevelFactory::init(rez->getLevelHost());
        SceneFactory::init();
        MovieFactory::init();
        rez->model->setPrimaryMouseId(0);
        env.write("res/levels/Bench/Bench.level", "<level/>");
        *rez->model->getPendingLevelSlot() = LevelFactory::instance()->loadLevel("Bench", false);
        // Queueing alone does not make the level current. The loop below runs updates, ten at
        // most, until the level model appears.
        rez->model->queueState(Model::STATE_LEVEL);
        for (int i = 0; i < 10 && !rez->model->getLevelModel(); ++i) rez->update();
        level = rez->model->getLevelModel();
        // Set before the lattice is built, so the balls and strands are all added under the chosen
        // setting.
        level->strandGeom = strandGeom;
        for (BallTemplate* t : {post.get(), builder.get()}) {
            balltest::giveStrand(*t, BallTemplate::STRAND_SPRING, 50, 140, 60, 0.2f, 0.4f, 1e6f);
            t->strands = 2;
        }
        buildLattice();
        Dez::Camera* camera = level->getScene()->getCamera();
        camera->setPosition(0, 0);
        held = new MubBall("", builder.get(), rez->getTickClock());
        // Works out to (1220, 1510), 70 beyond the last row's y of 1440. The nearest balls of that
        // row stand at x = 1200 and x = 1260, about 73 and 81 away.
        const RozAva::Vector2 over(kColumns * kSpacing * 0.5f + 20.0f, (kRows - 1) * kSpacing + 70.0f);
        held->setPosition(over);
        // The level takes ownership here; held remains as a plain pointer for the drag and for the
        // target search.
        level->add(std::unique_ptr<MubBall>(held));
        // The loose ball is already in the level at this point, so runs with and without a drag
        // hold the same number of balls.
        if (!drag) return;
        env.mouse(0).fireEnterEvent();
        // The pointer works in screen coordinates, so the ball's world position is converted with
        // the camera placed above. Moving the camera before this line moves the pointer's target
        // too.
        env.mouse(0).setPosition(camera->worldToScreen(over, 0.0f));
        // The drag can only start from pointer 0's selection candidate, which is picked during
        // updates. Up to four are run until it is the loose ball.
        for (int i = 0; i < 4 && level->getSelectionCandidate(0) != held; ++i) rez->update();
        level->tryDraggingSelectionCandidate(0);
    }
    ~DragLevel() {
        Rez::destroy();  // the factories go with the game object
        dCloseODE();
    }

    void buildLattice() {
        std::vector<MubBall*> grid;
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                auto* ball = new MubBall("", post.get(), rez->getTickClock());
                // Odd rows are shifted by half a spacing: row 1, column 0 lies at (30, 60).
                ball->setPosition(column * kSpacing + (row % 2) * kSpacing * 0.5f, row * kSpacing);
                level->add(std::unique_ptr<MubBall>(ball));
                grid.push_back(ball);
            }
        }
        // The grid was filled row by row, so row 1, column 0 is entry 40.
        auto at = [&](int row, int column) { return grid[size_t(row * kColumns + column)]; };
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                // Each ball is joined to its right neighbour and to the one in the next row, where
                // these exist: 25 * 39 + 24 * 40 = 1,935 strands, no pair joined twice.
                if (column + 1 < kColumns)
                    level->add(std::make_unique<MubStrand>(post.get(), at(row, column), at(row, column + 1)));
                if (row + 1 < kRows)
                    level->add(std::make_unique<MubStrand>(post.get(), at(row, column), at(row + 1, column)));
            }
        }
        // Done in a pass of its own, once the strands are all in the level.
        for (MubBall* ball : grid) ball->setState(MubBall::attached);
    }

    // Runs updates until the next one is (or is not) pointer 0's preview update.
    void reachUpdate(bool preview) {
        while (((rez->getUpdateCount() + 1) % 4 == 0) != preview) rez->update();
    }
};

// Times exactly one update per iteration. The updates needed to get to the right place in the
// cycle of four run with the clock paused.
void runDragUpdates(benchmark::State& state, bool strandGeom, bool preview = true, bool drag = true) {
    DragLevel bench(strandGeom, drag);
    for (auto _ : state) {
        state.PauseTiming();
        // With preview set and the count at 8, updates run until it is 11, and the timed one is
        // number 12. With preview clear, at most one update is skipped, the one whose number
        // divides by 4.
        bench.reachUpdate(preview);
        state.ResumeTiming();
        bench.rez->update();
    }
    state.counters["previews"] = bench.level->getDragStrandCount(0);
    state.counters["balls"] = bench.level->getMubBallCount();
}

void BM_DragUpdateOnPreviewUpdate(benchmark::State& state) {
    runDragUpdates(state, false);
}

void BM_DragUpdateOnPreviewUpdateWithStrandGeom(benchmark::State& state) {
    runDragUpdates(state, true);
}

// For comparison: an update of the same drag without the target search.
void BM_DragUpdateBetweenPreviewUpdates(benchmark::State& state) {
    runDragUpdates(state, false, false);
}

// Timed on the same updates as the drag between previews, so the two results differ by the drag
// alone.
void BM_UpdateWithoutDrag(benchmark::State& state) {
    runDragUpdates(state, false, false, false);
}

void BM_StrandTargetSearch(benchmark::State& state) {
    // The argument switches strand geometry, 0 for off and 1 for on. The drag is started as well,
    // by the constructor's default.
    DragLevel bench(state.range(0) != 0);
    MubBall* targets[LevelModel::kMaxDragStrands] = {};
    // No update runs between searches, so each iteration searches an unchanged level.
    // DoNotOptimize keeps the compiler from dropping the call for its unused result.
    for (auto _ : state) benchmark::DoNotOptimize(bench.level->getDragStrandTargets(bench.held, targets));
}

BENCHMARK(BM_DragUpdateOnPreviewUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragUpdateOnPreviewUpdateWithStrandGeom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragUpdateBetweenPreviewUpdates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateWithoutDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrandTargetSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
