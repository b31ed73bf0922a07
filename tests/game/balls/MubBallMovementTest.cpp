// Ball movement that needs no level: the exit pipe, path values, climbing
// between coincident balls, and a copied world with a climber.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/TickClock.h"
#include "game/balls/BallFactory.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/level/Pipe.h"
#include "physics/LinearForceField.h"
#include "physics/Motor.h"
#include "physics/World.h"
#include "support/SetClock.h"
#include "support/BallTestSupport.h"
#include "support/DataFolderEnvironment.h"

namespace {

using RozAva::Vector2;

// These tests drive balls by hand, calling tick, setPath or the path value methods and checking
// the numbers that come out. The fixture supplies what each ball is built from: a clock reading
// taken at game time 1 and a type with spring strands and a climb speed of 10. Strands need no
// world to work, since building one already ties it to its two balls. Just the last test uses a
// world: it steps it, clones it, destroys the original and steps the clone, so a reference left
// pointing into the original would be used after its target is gone.
class MubBallMovementTest : public testing::Test {
protected:
    MubBallMovementTest() {
        time.gameTime = 1;
        clock.takeReading();
        // Both constants are 1, so a strand's length has no influence on its stiffness in these
        // tests.
        balltest::giveStrand(*type, BallTemplate::STRAND_SPRING, 0, 200, 200, 1, 1, 1000);
        type->climbspeed = 10;
    }
    DataFolderEnvironment env;
    SetClock time;
    // The clock is built from time, so time has to be declared before it; members are constructed
    // in declaration order.
    RozAva::TickClock clock{time};
    std::unique_ptr<BallTemplate> type = balltest::makeType("Plain");
};

TEST_F(MubBallMovementTest, ABallInThePipeGoesTwelveUnitsAnUpdateSegmentBySegmentAndStaysAtTheEnd) {
    SetClock pipeClock;
    Pipe pipe("NORMAL", pipeClock);
    // The four points make three segments: 30 units up, one of no length between the two equal
    // points, then 100 units to the right.
    for (Vector2 p : {Vector2(0, 0), Vector2(0, 30), Vector2(0, 30), Vector2(100, 30)}) pipe.add(p);
    MubBall ball("", type.get(), clock);
    ball.setState(MubBall::pipe);
    ball.setPipe(&pipe);
    // Velocity is the distance really covered in the update, not the nominal 12. After two updates
    // the ball is at y 24 with 6 units left, so the third moves it just 6, reports vy 6 and
    // already names segment 1. The fourth spends itself on the empty segment and reports 0.
    struct Step {
        int segment;
        float x, y, vx, vy;
    } steps[] = {
        {0, 0, 12, 0, 12}, {0, 0, 24, 0, 12},
        {1, 0, 30, 0, 6},   // the rest of the step is dropped at the segment's end
        {2, 0, 30, 0, 0},   // a segment of no length is passed at once
        {2, 12, 30, 12, 0},
    };
    for (const Step& s : steps) {
        ball.tick();
        SCOPED_TRACE(testing::Message() << ball.getPosition().x << "," << ball.getPosition().y);
        EXPECT_EQ(ball.getPipeSegment(), s.segment);
        EXPECT_FLOAT_EQ(ball.getPosition().x, s.x);
        EXPECT_FLOAT_EQ(ball.getPosition().y, s.y);
        EXPECT_FLOAT_EQ(ball.getVelocity().x, s.vx);
        EXPECT_FLOAT_EQ(ball.getVelocity().y, s.vy);
    }
    EXPECT_FALSE(ball.reachedEndOfPipe());
    // The ball is at x 12 here. Seven more updates bring it to 12 + 84 = 96, still short of the
    // end; the eighth would reach 108 and is cut off at 100.
    for (int i = 0; i < 7; ++i) ball.tick();
    EXPECT_FALSE(ball.reachedEndOfPipe());
    ball.tick();
    EXPECT_TRUE(ball.reachedEndOfPipe());
    // Updates past the end must neither move the ball nor advance the segment index beyond the
    // last segment.
    for (int i = 0; i < 5; ++i) ball.tick();
    EXPECT_EQ(ball.getPipeSegment(), 2);
    EXPECT_FLOAT_EQ(ball.getPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(ball.getPosition().y, 30.0f);
}

TEST_F(MubBallMovementTest, PathValuesGrowByStrandLengthFromTheRoot) {
    MubBall root("", type.get(), clock), a("", type.get(), clock), b("", type.get(), clock);
    a.setPosition(10, 0);
    b.setPosition(30, 0);
    // Declared after the balls, so the strands are destroyed first, while the balls they point to
    // still exist. The strands are 10 and 20 long.
    MubStrand first(type.get(), &root, &a), second(type.get(), &a, &b);
    // The root needs a value of its own first: a ball still at -1 has nothing to hand on, as the
    // loose ball below shows.
    root.setPathValue(0);
    root.updateAndPropagatePathValue(2);
    EXPECT_FLOAT_EQ(a.getPathValue(), 10.0f);
    EXPECT_FLOAT_EQ(b.getPathValue(), 30.0f);

    // A shorter way in lowers a value; a ball without one stays without.
    a.setPathValue(100);
    // Both values are worse than the way through the root. Updating a lowers it to 0 + 10 = 10,
    // and b then follows with 10 + 20 = 30 instead of 500.
    b.setPathValue(500);
    a.updateAndPropagatePathValue(0);
    EXPECT_FLOAT_EQ(a.getPathValue(), 10.0f);
    EXPECT_FLOAT_EQ(b.getPathValue(), 30.0f);
    MubBall loose("", type.get(), clock);
    loose.updateAndPropagatePathValue(3);
    EXPECT_EQ(loose.getPathValue(), -1.0f);
}

TEST_F(MubBallMovementTest, ClimbingBetweenCoincidentBallsEndsThatStrandAtOnce) {
    MubBall a("", type.get(), clock), b("", type.get(), clock), climber("", type.get(), clock);
    // No ball is given a position, so both ends lie on the same point and the strand has length 0.
    // Progress along it can't be found by dividing by the length, which is why the position is
    // checked for being finite below.
    MubStrand strand(type.get(), &a, &b);
    climber.setPath(&strand, false);
    EXPECT_EQ(climber.getClimbProgress(), 0.0f);
    // Setting the path registers the climber with the strand; the count must return to 0 when it
    // lets go.
    EXPECT_EQ(strand.climbers, 1);
    climber.tick();
    EXPECT_EQ(climber.getState(), MubBall::climbing);  // it took the strand back
    // The climber set out from a toward b. One update ends the strand at b, which has no other
    // strand, so it turns round and now heads for a.
    EXPECT_EQ(climber.getPathEnd(), &a);
    EXPECT_TRUE(std::isfinite(climber.getPosition().x));
    // An inactive strand can't carry a climber: on its next update the ball drops off and takes
    // itself out of the count.
    strand.setIsActive(false);
    climber.tick();
    EXPECT_EQ(climber.getState(), MubBall::falling);
    EXPECT_EQ(strand.climbers, 0);
}

TEST_F(MubBallMovementTest, EveryReferenceOfACopiedWorldPointsIntoTheCopy) {
    BallFactory::init(clock);
    // The definitions must be on disk before create asks for a Kernel. Its contents, two Seed
    // balls, give the copy nested balls to deal with.
    env.write("res/balls/Kernel/balls.xml",
              "<ball name='Kernel' shape='circle,30' mass='10' climbspeed='5' contains='2,Seed'"
              " popsound='SOUND_POP' popparticles='burst'/>");
    env.write("res/balls/Seed/balls.xml", "<ball name='Seed' shape='circle,10' mass='2'/>");
    // Static end balls keep their places under gravity, so the strand stays a fixed line from the
    // origin to (100, 100).
    type->isStatic = true;
    auto world = std::make_unique<ZezuZod::World>();
    world->add(std::make_unique<ZezuZod::LinearForceField>(ZezuZod::ForceField::FIELD_GRAVITY, Vector2(0, -0.1f), 0, 0,
                                                           nullptr),
               "gravity");
    // The world takes ownership below; the raw pointers stay as keys for finding the copies in the
    // map.
    auto* a = new MubBall("a", type.get(), clock);
    auto* b = new MubBall("b", type.get(), clock);
    b->setPosition(100, 100);
    world->add(std::unique_ptr<MubBall>(a));
    world->add(std::unique_ptr<MubBall>(b));
    auto* strand = new MubStrand(type.get(), a, b);
    world->add(std::unique_ptr<MubStrand>(strand));
    std::unique_ptr<MubBall> ownedClimber = BallFactory::instance()->create("Kernel");
    MubBall* climber = ownedClimber.get();
    ASSERT_NE(climber, nullptr);
    world->add(std::move(ownedClimber));
    climber->setPath(strand, false);
    // A few updates put the climber under way, so that the copy has progress and a motor to carry
    // over.
    for (int i = 0; i < 3; ++i) world->step(1, true);
    ASSERT_EQ(climber->getContentsCount(), 2);

    // Cloning records each original with its copy here, which lets the test look up a copy by the
    // original's address.
    RozAva::Cloneable::CopyMap map;
    std::unique_ptr<ZezuZod::World> copy = RozAva::Cloneable::typedClone(*world, &map);
    auto* climberCopy = static_cast<MubBall*>(map[climber]);
    auto* strandCopy = static_cast<MubStrand*>(map[strand]);
    auto* aCopy = static_cast<MubBall*>(map[a]);
    auto* bCopy = static_cast<MubBall*>(map[b]);
    ASSERT_TRUE(climberCopy && strandCopy && aCopy && bCopy);
    EXPECT_EQ(climberCopy->getClimbStrand(), strandCopy);
    EXPECT_EQ(climberCopy->getClimbProgress(), climber->getClimbProgress());
    EXPECT_EQ(strandCopy->getBall0(), aCopy);
    EXPECT_EQ(strandCopy->getBall1(), bCopy);
    EXPECT_EQ(strandCopy->getBodyA(), aCopy);
    ASSERT_EQ(aCopy->getStrandCount(), 1);
    EXPECT_EQ(aCopy->getStrand(0), strandCopy);
    EXPECT_EQ(strandCopy->climbers, 1);
    ASSERT_NE(climberCopy->getMotor(), nullptr);
    EXPECT_NE(climberCopy->getMotor(), climber->getMotor());
    EXPECT_EQ(climberCopy->getMotor()->getBody1(), climberCopy);
    // A motor is a joint as well as a member of its ball, so the copied world's own joint list
    // must hold the same copied motor.
    const auto& joints = copy->getJoints();
    EXPECT_NE(std::find(joints.begin(), joints.end(), climberCopy->getMotor()), joints.end());
    ASSERT_EQ(climberCopy->getContentsCount(), 2);
    for (int i = 0; i < 2; ++i) {
        MubBall* seed = climberCopy->getContents(i);
        EXPECT_NE(seed, climber->getContents(i));
        ASSERT_NE(seed->getMotor(), nullptr);
        EXPECT_EQ(seed->getMotor()->getBody1(), seed);
    }

    // With the original gone, a pointer still leading into it would be stale during the 60 updates
    // that follow.
    world.reset();
    for (int i = 0; i < 60; ++i) copy->step(1, true);
    EXPECT_EQ(climberCopy->getClimbStrand(), strandCopy);
    const Vector2 p = climberCopy->getPosition();
    // The bounds are the strand's span from 0 to 100 with some slack, so the climber must still be
    // near its strand.
    EXPECT_TRUE(p.x >= -1 && p.x <= 111 && p.y >= -1 && p.y <= 111) << p.x << "," << p.y;
    // The copied balls still use types the factory owns, so the world has to go before the
    // factory.
    copy.reset();
    BallFactory::destroy();
}

}  // namespace
