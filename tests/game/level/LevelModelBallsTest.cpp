// What the level keeps of its balls and strands: finding the balls nearest a
// point, owning and removing balls, the pipe, and the ball speed factor.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/balls/BallFactory.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelModel.h"
#include "game/level/Pipe.h"
#include "physics/World.h"
#include "support/BallTestSupport.h"
#include "support/GameFlowFixture.h"

namespace {

using RozAva::Vector2;

// All balls made by attachedAt hang on one shared anchor, which gives each of them the strand that
// lets it accept more.
class LevelModelBallsTest : public GameFlowFixture {
protected:
    void SetUp() override {
        BallFactory::init(rez->getTickClock());
        level = playLevel("Field");
        balltest::giveStrand(*type, BallTemplate::STRAND_SPRING, 50, 150, 150, 5, 10, 100);
    }
    void TearDown() override {
        Rez::destroy();
        BallFactory::destroy();
    }
    // An attached ball (one that accepts strands) at a point.
    MubBall* attachedAt(float x, float y, BallTemplate* t = nullptr) {
        // The anchor is made with the first ball and added after it, so the first call adds two
        // balls and later calls one. It lies 500 below the origin, too far to be among the nearest
        // balls in these tests.
        auto* ball = new MubBall("", t ? t : type.get(), rez->getTickClock());
        ball->setPosition(x, y);
        level->add(std::unique_ptr<MubBall>(ball));
        if (!anchor) {
            anchor = new MubBall("", type.get(), rez->getTickClock());
            anchor->setPosition(0, -500);
            level->add(std::unique_ptr<MubBall>(anchor));
        }
        // The strand takes the fixture's own type even when the ball was given another.
        level->add(std::make_unique<MubStrand>(type.get(), ball, anchor));
        return ball;
    }

    LevelModel* level = nullptr;
    MubBall* anchor = nullptr;
    // Members are destroyed after TearDown has run, so the type is still there while the level is
    // being taken down.
    std::unique_ptr<BallTemplate> type = balltest::makeType("Plain");
};

TEST_F(LevelModelBallsTest, TheNearestBallsThatAcceptStrandsComeFirstAndAnEqualFifthStaysOut) {
    MubBall* near = attachedAt(10, 0);
    MubBall* middle = attachedAt(0, 20);
    MubBall* third = attachedAt(-30, 0);
    MubBall* fourth = attachedAt(35, 0);
    attachedAt(0, -35);  // as far as the fourth: not taken
    auto loose = balltest::makeType("Loose");
    auto* free = new MubBall("", loose.get(), rez->getTickClock());
    level->add(std::unique_ptr<MubBall>(free));  // falling, without strands: accepts none

    MubBall* found[4] = {};
    // A distance of -1 sets no limit. The balls lie at 10, 20, 30, 35 and 35, and of the last two
    // the one added first keeps the fourth place.
    ASSERT_EQ(level->findBallsClosestTo(Vector2(), found, 4, -1, false, false, nullptr), 4);
    EXPECT_EQ(std::vector<MubBall*>(found, found + 4), (std::vector<MubBall*>{near, middle, third, fourth}));

    // With a limit of 25 and the nearest ball left out, only the one at 20 remains. The unused
    // places in the array are set to null.
    ASSERT_EQ(level->findBallsClosestTo(Vector2(), found, 4, 25, false, false, near), 1);
    EXPECT_EQ(found[0], middle);
    EXPECT_EQ(found[1], nullptr);

    // A falling ball counts when asked to, or when its type attaches falling.
    ASSERT_EQ(level->findBallsClosestTo(Vector2(), found, 1, -1, false, true, nullptr), 1);
    EXPECT_EQ(found[0], free);
    // The flag that asks for falling balls is off again in the next call, so it is the type's own
    // setting that lets this ball in.
    loose->fallingattachment = true;
    EXPECT_EQ(level->findBallsClosestTo(Vector2(), found, 1, -1, false, false, nullptr), 1);
    EXPECT_EQ(found[0], free);

    type->grumpy = true;
    loose->grumpy = true;
    EXPECT_EQ(level->findBallsClosestTo(Vector2(), found, 4, -1, false, false, nullptr), 0);
    type->grumpy = false;
}

TEST_F(LevelModelBallsTest, TheLevelOwnsItsBallsUntilOneIsTakenOut) {
    MubBall* ball = attachedAt(0, 0);
    ZezuZod::World* world = level->getScene()->getSimulation();
    EXPECT_TRUE(ball->isInWorld(world));
    EXPECT_EQ(ball->getLevelScene(), level->getScene());
    // Makes the level point at the ball in one more place, which removal must clear along with the
    // scene and the physics world.
    level->setSelectionCandidate(1, ball);
    const int count = level->getMubBallCount();
    std::unique_ptr<MubBall> taken = level->removeBall(ball);
    EXPECT_EQ(level->getMubBallCount(), count - 1);
    EXPECT_FALSE(ball->isInWorld(nullptr));
    EXPECT_EQ(ball->getLevelScene(), nullptr);
    EXPECT_EQ(level->getSelectionCandidate(1), nullptr);
    level->add(std::move(taken));  // given back, and deleted with the level
}

TEST_F(LevelModelBallsTest, ATakenBallIsHandedBackOnlyWhileTheLevelHoldsIt) {
    auto* ball = new MubBall("", type.get(), rez->getTickClock());
    level->add(std::unique_ptr<MubBall>(ball));
    const int count = level->getMubBallCount();
    std::unique_ptr<MubBall> taken = level->removeBall(ball);
    EXPECT_EQ(taken.get(), ball);
    EXPECT_EQ(level->getMubBallCount(), count - 1);
    // A ball the level does not hold gives a null result, so the same ball cannot end up with two
    // owners.
    EXPECT_EQ(level->removeBall(ball).get(), nullptr);  // the caller owns it now
}

TEST_F(LevelModelBallsTest, TheBallSpeedFactorEasesTowardItsTarget) {
    level->setBallSpeedFactor(3);
    EXPECT_EQ(level->getBallSpeedFactor(), 1.0f);
    updates(1);
    // The step is a share of the distance left: 2 percent of the 2 between 1 and 3 is 0.04.
    EXPECT_FLOAT_EQ(level->getBallSpeedFactor(), 1.04f);  // 2 % of the way up
    // Easing alone would still be about 0.005 short after 300 updates. The factor has to jump to
    // its target once it is close for the exact comparison below to hold.
    for (int i = 0; i < 300 && level->getBallSpeedFactor() != 3.0f; ++i) updates(1);
    EXPECT_EQ(level->getBallSpeedFactor(), 3.0f);
    level->setBallSpeedFactor(1);
    updates(1);
    // Going down, 16 percent of the same distance of 2 is 0.32, which gives 2.68.
    EXPECT_FLOAT_EQ(level->getBallSpeedFactor(), 3.0f - 0.32f);  // 16 % of the way down
}

TEST_F(LevelModelBallsTest, ThePipeJoinsTheSceneAndAnActivationRecordsTheGameTime) {
    auto owned = std::make_unique<Pipe>("NORMAL", level->getHost());
    Pipe* pipe = owned.get();
    pipe->add(Vector2(0, 0));
    pipe->add(Vector2(0, 100));
    level->setPipe(std::move(owned));
    EXPECT_TRUE(level->getScene()->containsObject(pipe));
    // Lets the game time move on, so the recorded activation cannot be mistaken for a time of
    // zero.
    updates(5);
    pipe->setActive(true);
    EXPECT_FLOAT_EQ(pipe->getActivationTime(), rez->getGameTime());
    RozAva::Cloneable::CopyMap map;
    // The map records which copy belongs to which original, and the copy keeps the points, the
    // type and the active state.
    std::unique_ptr<Pipe> copy = RozAva::Cloneable::typedClone(*pipe, &map);
    EXPECT_EQ(map[pipe], copy.get());
    EXPECT_EQ(copy->getPoints().size(), 2u);
    EXPECT_TRUE(copy->isActive());
    EXPECT_EQ(copy->getType(), "NORMAL");
}

}  // namespace
