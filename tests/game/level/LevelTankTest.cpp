// Captured balls: into the pipe, along it, and into the small tank, sized to
// share its area.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/scene/Scene.h"
#include "game/balls/BallFactory.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/level/Pipe.h"
#include "game/level/TankGizmo.h"
#include "physics/World.h"
#include "support/GameFlowFixture.h"
#include "support/LevelTestSupport.h"

namespace {

// These tests run on a played game. SetUp and TearDown bracket each test with the ball factory and
// its types. A test then plays a level, adds balls through round() or the factory, and checks the
// tank or ball state after direct calls or timed updates.
class LevelTankTest : public GameFlowFixture {
protected:
    // The factory is built on the tick clock that rez provides, so rez has to exist first. The
    // ball types are written before a test plays a level or asks the factory for "Round", "Walker"
    // or "Stone".
    void SetUp() override {
        BallFactory::init(rez->getTickClock());
        leveltest::writeBallTypes(env);
    }
    // Rez goes down first, so the ball factory still exists while Rez and what it holds are torn
    // down. This is the reverse of the order in which the two came up.
    void TearDown() override {
        Rez::destroy();
        BallFactory::destroy();
    }
    // The level takes ownership through add(), and the caller keeps a plain pointer. That pointer
    // is good for as long as the ball exists in the level, its pipe or its tank; it must not be
    // deleted by a test.
    MubBall* round(float x = 0, float y = 0) {
        std::unique_ptr<MubBall> ownedBall = BallFactory::instance()->create("Round", x, y, 0, 0);
        MubBall* ball = ownedBall.get();
        level->add(std::move(ownedBall));
        return ball;
    }

    // Not owned here. It stays null until a test assigns the result of playLevel, so round() may
    // not be called before that.
    LevelModel* level = nullptr;
};

TEST_F(LevelTankTest, TheFirstTickMakesOneTankWithItsGauge) {
    level = playLevel("Tank");
    ASSERT_NE(level->tankScene, nullptr);
    // Kept so that the same address can be checked after three more updates: a tank rebuilt on a
    // later tick would show up as a different scene.
    Dez::Scene* tank = level->tankScene.get();
    ASSERT_NE(level->getTankGizmo(), nullptr);
    EXPECT_EQ(level->getTankGizmo()->area, 11076.0f);
    EXPECT_NE(level->getTankGizmo()->tankBody, nullptr);
    EXPECT_EQ(tank->getSimulation()->getForceFieldCount(), 2);
    updates(3);
    EXPECT_EQ(level->tankScene.get(), tank);
}

// A copy made without its scene's world has no tank parts of its own, so its
// end leaves the original's tank whole.
TEST_F(LevelTankTest, ALoneCopyOfTheGaugeSharesNoTankParts) {
    level = playLevel("Tank");
    TankGizmo* gauge = level->getTankGizmo();
    ASSERT_NE(gauge, nullptr);
    // The null argument is the copy map. Without one the copy cannot look up counterparts of the
    // original's body and fields, so its pointers are expected to be null and not shared.
    std::unique_ptr<TankGizmo> copy = RozAva::Cloneable::typedClone(*gauge, nullptr);
    EXPECT_EQ(copy->tankBody, nullptr);
    EXPECT_EQ(copy->gravityField, nullptr);
    EXPECT_EQ(copy->liquidField, nullptr);
    // Destroying the copy while the original is still in play is the point of the test: the body
    // is read afterwards, and three updates then run the level with it.
    copy.reset();
    ASSERT_NE(gauge->tankBody, nullptr);
    EXPECT_TRUE(gauge->tankBody->isStatic());
    updates(3);
}

// The copied tank world already holds copies of the tank's walls and fields:
// the copied gauge takes those, and builds no second tank beside them.
TEST_F(LevelTankTest, AnUndoCopysTankHoldsOneTankLikeItsOriginal) {
    level = playLevel("Tank");
    ZezuZod::World* world = level->tankScene->getSimulation();
    ASSERT_NE(level->getTankGizmo()->tankBody, nullptr);
    std::unique_ptr<LevelModel> copy = LevelFactory::instance()->cloneLevel(level);
    ZezuZod::World* copiedWorld = copy->tankScene->getSimulation();
    // Equal counts rule out a second set of walls or fields: if the gauge had built its own beside
    // the copied ones, the copied world would hold more than the original.
    EXPECT_EQ(copiedWorld->getBodyCount(), world->getBodyCount());
    EXPECT_EQ(copiedWorld->getForceFieldCount(), world->getForceFieldCount());
    TankGizmo* gauge = copy->getTankGizmo();
    ASSERT_NE(gauge->tankBody, nullptr);
    // A different address shows that the gauge does not point back into the original's world; the
    // search below shows that its body is one the copied world really holds.
    EXPECT_NE(gauge->tankBody, level->getTankGizmo()->tankBody);
    bool inCopiedWorld = false;
    for (int i = 0; i < copiedWorld->getBodyCount(); ++i) inCopiedWorld |= copiedWorld->getBody(i) == gauge->tankBody;
    EXPECT_TRUE(inCopiedWorld);
}

TEST_F(LevelTankTest, TenBallsShrinkToShareTheTankAndFiveKeepTheirTankSize) {
    level = playLevel("Tank");
    MubBall* balls[10];
    // The loop variable is a reference to the pointer, so the assignment fills the array itself.
    // The ten balls start in the level, outside the tank.
    for (MubBall*& ball : balls) ball = round();
    for (int i = 0; i < 5; ++i) level->addToTank(balls[i]);
    EXPECT_EQ(level->getTankBallCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(balls[i]->getScale(), 0.75f);
    EXPECT_EQ(balls[0]->getState(), MubBall::tank);
    EXPECT_TRUE(balls[0]->isInWorld(level->tankScene->getSimulation()));
    // Balls put into the tank leave the level's own count: ten were added and five moved, so five
    // remain.
    EXPECT_EQ(level->getMubBallCount(), 5);

    // The second five change the scale of the first five too. All ten drop from the tank size of
    // 0.75, or from full size, to about 0.589, because the tank's area is now split ten ways.
    for (int i = 5; i < 10; ++i) level->addToTank(balls[i]);
    for (MubBall* ball : balls) EXPECT_NEAR(ball->getScale(), 0.589f, 0.001f);
}

TEST_F(LevelTankTest, AfterTheContinueButtonOnlyPumpingResizes) {
    level = playLevel("Tank");
    for (int i = 0; i < 5; ++i) level->addToTank(round());
    // Set after the first five are in, so those were resized on entry and the next one is not.
    level->continueButtonClicked = true;
    MubBall* late = round();
    level->addToTank(late);
    EXPECT_EQ(late->getScale(), 1.0f);  // not resized
    // Setting the state is enough to put these balls in line for pumpPipe; they need no exit and
    // no ride. The total comes to 5 + 1 + 4 = 10, which is why the expected scale matches that of
    // the ten-ball test.
    for (int i = 0; i < 4; ++i) {
        MubBall* piped = round();
        piped->setState(MubBall::pipe);
    }
    // Pumping moves the piped balls into the tank and resizes everything there, including the late
    // ball that was still at scale 1.
    level->pumpPipe();
    EXPECT_EQ(level->getTankBallCount(), 10);
    for (int i = 0; i < level->getTankBallCount(); ++i) EXPECT_NEAR(level->getTankBall(i)->getScale(), 0.589f, 0.001f);
}

// The exit opens for the attached ball, a free ball at the exit goes into the
// pipe, rides it and drops into the tank, where it floats.
TEST_F(LevelTankTest, ACapturedBallRidesThePipeIntoTheTank) {
    level = playLevel("Ride", leveltest::levelXml("<levelexit pos='0,0' radius='60'/>"
                                                  "<pipe><Vertex x='0' y='0'/><Vertex x='0' y='150'/>"
                                                  "<Vertex x='150' y='150'/></pipe>",
                                                  "ballsrequired='1'"));
    // The walker is 30 from the exit's centre, inside its radius of 60, while the stone is about
    // 202 away. The strand made below ties them into one structure that reaches the exit.
    std::unique_ptr<MubBall> ownedWalker = BallFactory::instance()->create("Walker", 30, 0, 0, 0);
    MubBall* walker = ownedWalker.get();
    std::unique_ptr<MubBall> ownedStone = BallFactory::instance()->create("Stone", 30, -200, 0, 0);
    MubBall* stone = ownedStone.get();
    level->add(std::move(ownedWalker));
    level->add(std::move(ownedStone));
    walker->setState(MubBall::attached);
    stone->setState(MubBall::attached);
    level->add(std::make_unique<MubStrand>(walker->getTemplate(), walker, stone));
    // The free ball starts 40 from the exit's centre, so it is already within the radius and waits
    // only for the exit to open.
    std::unique_ptr<MubBall> ownedFree = BallFactory::instance()->create("Walker", 0, 40, 0, 0);
    MubBall* free = ownedFree.get();
    level->add(std::move(ownedFree));
    free->setState(MubBall::falling);

    // Stops as soon as the ball enters the pipe. The limit of 20 updates turns a ball that is not
    // captured into a failed assertion below, not an endless loop.
    for (int i = 0; i < 20 && free->getState() != MubBall::pipe; ++i) updates(1);
    EXPECT_TRUE(level->isExitReachable());
    ASSERT_EQ(free->getState(), MubBall::pipe);
    EXPECT_EQ(level->ballsCollected, 1);
    EXPECT_EQ(level->getPipeHitCount(), 1);
    // The pipe is 150 + 150 = 300 long, and the exact travel time does not matter here; 2000
    // updates is just an upper limit.
    for (int i = 0; i < 2000 && free->getState() == MubBall::pipe; ++i) updates(1);
    ASSERT_EQ(free->getState(), MubBall::tank);
    EXPECT_EQ(level->getTankBall(0), free);
    // Gives the ball time to move about in the tank, so the limits below test that the walls hold
    // it and not just where it was dropped.
    updates(200);
    const RozAva::Vector2 p = free->getPosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_LT(std::fabs(p.x), 41.0f);  // between the small tank's walls
    EXPECT_GT(p.y, -71.0f);            // above its floor
    EXPECT_LT(p.y, 71.0f);             // below its lid
}

TEST_F(LevelTankTest, WithoutAPipeACapturedBallGoesStraightToTheTank) {
    level = playLevel("NoPipe", leveltest::levelXml("<levelexit pos='0,0' radius='60'/>"));
    // Opens the exit directly, since this level has no attached ball to do it. The falling ball is
    // 30 from the centre, within the radius of 60, so one update is enough to capture it.
    level->setExitReachable(true, true);
    std::unique_ptr<MubBall> ownedFree = BallFactory::instance()->create("Walker", 0, 30, 0, 0);
    MubBall* free = ownedFree.get();
    level->add(std::move(ownedFree));
    free->setState(MubBall::falling);
    updates(1);
    EXPECT_EQ(free->getState(), MubBall::tank);
    EXPECT_EQ(level->ballsCollected, 1);
}

}  // namespace
