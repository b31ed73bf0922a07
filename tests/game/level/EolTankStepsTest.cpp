// The end sequence's tank steps: the filler drops the collected balls into
// the end-of-level scene's big tank and raises its water; the flusher opens
// the floor and drains it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "engine/scene/Scene.h"
#include "game/balls/BallFactory.h"
#include "game/balls/MubBall.h"
#include "game/content/SceneFactory.h"
#include "game/effects/EffectsFactory.h"
#include "game/level/EolTankFiller.h"
#include "game/level/EolTankFlusher.h"
#include "game/level/LevelModel.h"
#include "physics/Body.h"
#include "physics/MaterialFactory.h"
#include "physics/RadialForceField.h"
#include "physics/World.h"
#include "support/GameFlowFixture.h"
#include "support/LevelTestSupport.h"
#include "support/LogCapture.h"
#include "support/BuildPaths.h"

namespace {

class EolTankStepsTest : public GameFlowFixture {
protected:
    void SetUp() override {
        BallFactory::init(rez->getTickClock());
        leveltest::writeBallTypes(env);
        level = playLevel("Ended");
    }
    void TearDown() override {
        Rez::destroy();
        BallFactory::destroy();
    }
    void fillTank(int count) {
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<MubBall> ownedBall = BallFactory::instance()->create("Round", 0, 0, 0, 0);
            MubBall* ball = ownedBall.get();
            level->add(std::move(ownedBall));
            level->addToTank(ball);
        }
    }
    // Runs the step until it is done, at most the given updates; the number
    // of updates it took.
    int run(RozAva::Tickable& step, int most, const std::function<void(float)>& each = nullptr) {
        const float start = rez->getGameTime();
        for (int i = 1; i <= most; ++i) {
            if (step.tick()) return i;
            if (each) each(rez->getGameTime() - start);
            updates(1);
        }
        return -1;
    }

    LevelModel* level = nullptr;
};

TEST_F(EolTankStepsTest, CancelledStepsFinishAtTheirNextTickWithoutTouchingTheTank) {
    fillTank(3);
    LogCapture log;
    EolTankFiller filler(*rez->getLevelHost(), level);
    EolTankFlusher flusher(*rez->getLevelHost(), level);
    filler.cancel();
    flusher.cancel();
    EXPECT_TRUE(filler.tick());
    EXPECT_TRUE(flusher.tick());
    EXPECT_EQ(filler.getBallsShown(), 0);
    EXPECT_EQ(level->getTankBall(0)->getPosition().x, 0.0f);  // not moved out of sight
}

TEST_F(EolTankStepsTest, TheFillerShowsTwelveBallsOneByOneByThreeAndAHalfSeconds) {
    fillTank(12);
    EolTankFiller filler(*rez->getLevelHost(), level);
    float firstShown = -1.0f, lastShown = -1.0f;
    int shown = 0;
    const int took = run(filler, 400, [&](float t) {
        if (filler.getBallsShown() > shown) {
            EXPECT_EQ(filler.getBallsShown(), shown + 1) << "one ball per tick";
            shown = filler.getBallsShown();
            if (firstShown < 0.0f) firstShown = t;
            lastShown = t;
        }
    });
    EXPECT_EQ(took, 221);  // 4.4 s
    EXPECT_EQ(shown, 12);
    EXPECT_GE(firstShown, 1.9f + 1.6f / 12.0f - 0.001f);
    EXPECT_LE(lastShown, 3.5f + 0.001f);
    EXPECT_NEAR(filler.getLiquidLevel(), 225.0f, 2.0f);  // risen fully by 4.2 s
}

// Game time is a float sum of update steps, so whether the update meant for
// 3.5 s reads a hair early or late depends on when the filler starts.
TEST_F(EolTankStepsTest, EveryBallDropsInWhateverTheGameTimeTheFillerStartsAt) {
    fillTank(10);
    for (int phase = 0; phase < 60; ++phase) {
        for (int i = 0; i < phase; ++i) rez->countUpdate();
        EolTankFiller filler(*rez->getLevelHost(), level);
        float lastShown = -1.0f;
        const float start = rez->getGameTime();
        for (int i = 0; i < 400 && !filler.tick(); ++i) {
            if (filler.getBallsShown() == 10 && lastShown < 0.0f) lastShown = rez->getGameTime() - start;
            rez->countUpdate();
        }
        EXPECT_EQ(filler.getBallsShown(), 10) << "starting at " << start << " s";
        EXPECT_LE(lastShown, 3.5f + 0.001f) << "starting at " << start << " s";
    }
}

TEST_F(EolTankStepsTest, WithoutTheEndSceneTheStepsLogWhatIsMissingAndStillFinish) {
    fillTank(2);
    LogCapture log;
    EolTankFiller filler(*rez->getLevelHost(), level);
    EolTankFlusher flusher(*rez->getLevelHost(), level);
    EXPECT_GT(run(filler, 400), 0);
    EXPECT_GT(run(flusher, 400), 0);
    EXPECT_TRUE(log.contains("no \"tankMub\""));
    EXPECT_TRUE(log.contains("no \"mubGush\""));
    EXPECT_TRUE(log.contains("no \"bigTankBottom\""));
    EXPECT_TRUE(log.contains("no \"flushForce\""));
}

// The game's own end-of-level scene swallowed into the tank scene, with ten
// of the game's building balls collected in the small tank, as when a level
// ends.
class EolTankFlushTest : public GameFlowFixture {
protected:
    static std::string gameFile(const std::string& path) {
        std::ifstream in(std::string(BuildPaths::gameDir()) + "/" + path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void SetUp() override {
        for (const std::string path :
             {"properties/materials.xml", "properties/fx.xml", "res/balls/Builder/balls.xml",
              "res/balls/Builder/resources.xml", "res/scenes/EOL.scene", "res/scenes/EOL.resrc"}) {
            env.write(path, gameFile(path));
        }
        MaterialFactory::init("properties/materials.xml");
        EffectsFactory::init("properties/fx.xml", rez->getTickClock());
        BallFactory::init(rez->getTickClock());
        level = playLevel("Flushed");
        ASSERT_NE(level, nullptr);
        ASSERT_NE(level->tankScene, nullptr);
        for (int i = 0; i < 10; ++i) {
            std::unique_ptr<MubBall> ownedBall = BallFactory::instance()->create("Builder", 0, 0, 0, 0);
            MubBall* ball = ownedBall.get();
            level->add(std::move(ownedBall));
            level->addToTank(ball);
        }
        // Long enough for the balls to settle in the small tank, and a start
        // at which the update meant for 3.5 s reads a hair late.
        updates(37);
        rez->dropContinueButton();
    }
    void TearDown() override {
        Rez::destroy();
        BallFactory::destroy();
        EffectsFactory::destroy();
        MaterialFactory::destroy();
    }
    // Runs the step an update at a time until it is done.
    bool run(RozAva::Tickable& step) {
        for (int i = 0; i < 1000; ++i) {
            if (step.tick()) return true;
            updates(1);
        }
        return false;
    }
    ZezuZod::Body* tankBody(const char* id) { return level->tankScene->getSimulation()->getBodyById(id); }

    LevelModel* level = nullptr;
};

TEST_F(EolTankFlushTest, TheFillerFillsTheBigTankAndAfterTheFlushNoBallIsAboveTheFloor) {
    ZezuZod::Body* floor = tankBody("bigTankBottom");
    ASSERT_NE(floor, nullptr);
    const float floorLine = floor->getPosition().y + 125.0f * 720.0f / 600.0f;  // its top face
    const float leftWall = tankBody("bigTankLeftWall")->getPosition().x;
    const float rightWall = tankBody("bigTankRightWall")->getPosition().x;

    EolTankFiller filler(*rez->getLevelHost(), level);
    ASSERT_TRUE(run(filler));
    EXPECT_EQ(filler.getBallsShown(), 10);
    for (int i = 0; i < level->getTankBallCount(); ++i) {
        const RozAva::Vector2 at = level->getTankBall(i)->getPosition();
        EXPECT_GT(at.x, leftWall) << "ball " << i << " in the big tank";
        EXPECT_LT(at.x, rightWall) << "ball " << i << " in the big tank";
        EXPECT_GT(at.y, floorLine) << "ball " << i << " on the floor or floating";
    }

    EolTankFlusher flusher(*rez->getLevelHost(), level);
    ASSERT_TRUE(run(flusher));
    EXPECT_EQ(tankBody("bigTankBottom"), nullptr);
    // The flush pulls towards the water base, which lies above the valley of
    // the two deadly pieces: a ball that strikes no slope on its way down
    // floats there alive (which ones do depends on every contact of the
    // fall). None may lie on a deadly piece and live.
    ZezuZod::World* world = level->tankScene->getSimulation();
    ZezuZod::Body* slopes[] = {tankBody("bigTankBottom1"), tankBody("bigTankBottom2")};
    auto* flush = dynamic_cast<ZezuZod::RadialForceField*>(world->getForceFieldById("flushForce"));
    ASSERT_NE(flush, nullptr);
    dVector3 size;
    dGeomBoxGetLengths(slopes[0]->getGeom(0), size);
    const float tilt = std::fabs(slopes[0]->getRotation());
    const float valleyY = slopes[0]->getPosition().y + float(size[1]) / 2 / std::cos(tilt);
    const float ballRadius = float(dGeomSphereGetRadius(level->getTankBall(0)->getGeom(0)));
    EXPECT_GT((flush->getCentre().y - valleyY) * std::cos(tilt), ballRadius)
        << "a ball at the pull's centre clears both slopes";
    int dead = 0;
    for (int i = 0; i < level->getTankBallCount(); ++i) {
        MubBall* ball = level->getTankBall(i);
        EXPECT_LT(ball->getPosition().y, floorLine) << "ball " << i;
        if (ball->getState() == MubBall::dead) {
            ++dead;
            continue;
        }
        for (ZezuZod::Body* slope : slopes) {
            EXPECT_FALSE(world->collide(ball, slope)) << "ball " << i << " lies on " << slope->getId() << " alive";
        }
    }
    EXPECT_GT(dead, 0) << "no ball met the deadly floor";
}

}  // namespace
