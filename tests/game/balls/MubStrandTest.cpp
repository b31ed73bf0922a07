// Strands between balls in a bare world: stiffness by length, growing and
// shrinking, overloads, the collision box, fire and copies; and the
// detachment strand's pull and fling sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TickClock.h"
#include "game/balls/DetachmentStrand.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/SimpleParticleEffect.h"
#include "physics/World.h"
#include "support/BallTestSupport.h"
#include "support/DataFolderEnvironment.h"
#include "support/SetClock.h"

namespace {

using RozAva::Vector2;

// These tests put strands between balls of two types, a static one and a movable one, and check
// lengths, forces and flags after a known number of updates. They tick the strand itself and do
// not step the world, so the balls stay where the test puts them. The add helpers give ownership
// to the world and return a raw pointer for the test to use. StrandFireTest builds on the same
// fixture with particle effects, a running clock and one flammable strand.
class MubStrandTest : public testing::Test {
protected:
    MubStrandTest() {
        // Posts never move, so a strand between two of them applies no force
        // and only its own rules change it.
        post->isStatic = true;
        post->burntime = 5;
        // Read with the tests below: stiffness runs from 10 at length 50 to 5 at length 150, a
        // strand shrinks toward 140, and a force above 100 is an overload.
        balltest::giveStrand(*post, BallTemplate::STRAND_SPRING, 50, 150, 140, 5, 10, 100);
        balltest::giveStrand(*ball, BallTemplate::STRAND_SPRING, 50, 150, 150, 5, 10, 100);
    }
    // This also cleans up for StrandFireTest, whose constructor loads the effects. The other tests
    // get here without loading them, so destroy has to cope with that.
    ~MubStrandTest() override { EffectsFactory::destroy(); }

    // A ball the world owns.
    MubBall* add(BallTemplate* t, float x, float y) {
        auto* b = new MubBall("", t, balltest::stillClock());
        b->setPosition(x, y);
        world.add(std::unique_ptr<MubBall>(b));
        return b;
    }
    MubStrand* addStrand(MubStrand* s) {
        world.add(std::unique_ptr<MubStrand>(s));
        return s;
    }
    // Ticking the strand alone leaves out the world's step, so forces it puts on a ball never turn
    // into movement.
    void ticks(MubStrand* s, int n) {
        for (int i = 0; i < n; ++i) s->tick();
    }

    DataFolderEnvironment env;
    std::unique_ptr<BallTemplate> post = balltest::makeType("Post");
    std::unique_ptr<BallTemplate> ball = balltest::makeType("Ball");
    // Declared last and so destroyed first, because its balls point at the two types above.
    ZezuZod::World world;
};

TEST_F(MubStrandTest, TheShortestStrandsAreTheStiffest) {
    // Stiffness falls in a straight line over the range: at 100, halfway from 50 to 150, it is 10
    // - 5 * 0.5 = 7.5. Lengths 30 and 400 lie outside and get the value of the nearer end, though
    // their natural length is kept as given.
    struct Case {
        float length, constant;
    } cases[] = {{30, 10}, {50, 10}, {100, 7.5f}, {150, 5}, {400, 5}};
    MubBall a("", ball.get(), balltest::stillClock()), b("", ball.get(), balltest::stillClock());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Both balls are at the same place, so the natural length comes from the last argument and
        // not from their distance.
        MubStrand strand(ball.get(), &a, &b, 99, c.length);
        EXPECT_FLOAT_EQ(strand.getNaturalLength(), c.length);
        EXPECT_FLOAT_EQ(strand.getExtensionConstant(), c.constant);
        EXPECT_FLOAT_EQ(strand.getCompressionConstant(), c.constant);
    }
}

TEST_F(MubStrandTest, AStrandWithoutALengthRangeIsAsStiffAsItGetsAndNeverNaN) {
    // A strand element without maxlen2 and minlen leaves both at 0.
    balltest::giveStrand(*ball, BallTemplate::STRAND_SPRING, 0, 0, 0, 5, 10, 100);
    MubBall a("", ball.get(), balltest::stillClock()), b("", ball.get(), balltest::stillClock());
    b.setPosition(60, 0);
    MubStrand strand(ball.get(), &a, &b);
    EXPECT_FLOAT_EQ(strand.getExtensionConstant(), 10.0f);
    EXPECT_EQ(strand.getNormalizedLength(), 0.0f);
    // Setting a length works out the constants again, so the empty range has to be handled on this
    // path too.
    strand.setNaturalLength(20);
    EXPECT_FLOAT_EQ(strand.getExtensionConstant(), 10.0f);
}

TEST_F(MubStrandTest, ARopePushesNothingAndARigidStrandAppliesNoForce) {
    MubBall a("", ball.get(), balltest::stillClock()), b("", ball.get(), balltest::stillClock());
    b.setPosition(100, 0);
    // The limit is raised to 1000 because the stretched rope below pulls with about 20 * 8.5 =
    // 170, which would be over the usual 100.
    balltest::giveStrand(*ball, BallTemplate::STRAND_ROPE, 50, 150, 150, 5, 10, 1000);
    MubStrand rope(ball.get(), &a, &b, 0, 120);  // compressed by 20
    EXPECT_EQ(rope.getCompressionConstant(), 0.0f);
    EXPECT_EQ(rope.applyForces(), 0.0f);
    rope.setNaturalLength(80);  // stretched by 20
    EXPECT_GT(rope.applyForces(), 0.0f);

    balltest::giveStrand(*ball, BallTemplate::STRAND_RIGID, 50, 150, 150, 5, 10, 1000);
    // The balls are 100 apart and the natural length is 50, so a spring would pull hard here; a
    // rigid strand has to report 0 in spite of the stretch.
    MubStrand rigid(ball.get(), &a, &b, 0, 50);
    EXPECT_EQ(rigid.applyForces(), 0.0f);
}

TEST_F(MubStrandTest, ALongStrandShrinksHalfAUnitAtATimeThenByTwoPercentAndSnapsToItsRestingLength) {
    MubBall* a = add(post.get(), 0, 0);
    MubBall* b = add(post.get(), 200, 0);
    // No length is given, so the strand starts with the distance between its balls, 200, which is
    // 60 above its resting length.
    MubStrand* strand = addStrand(new MubStrand(post.get(), a, b));
    ticks(strand, 1);
    EXPECT_FLOAT_EQ(strand->getNaturalLength(), 199.5f);
    // The step is 2 % of the excess but at most 0.5, and the two meet at an excess of 25. Seventy
    // steps of 0.5 take 199.5 down to 164.5.
    ticks(strand, 70);  // 25 left: the step is still 0.5
    EXPECT_FLOAT_EQ(strand->getNaturalLength(), 164.5f);
    ticks(strand, 1);  // 24.5 left: 2 % of it
    EXPECT_FLOAT_EQ(strand->getNaturalLength(), 164.5f - 0.49f);
    float previous = strand->getNaturalLength();
    // Shrinking by 2 % alone would leave about 0.001 after 500 updates, so reaching exactly 140
    // below needs the final snap. The length must never rise or pass the resting length on the
    // way.
    for (int i = 0; i < 500; ++i) {
        strand->tick();
        ASSERT_GE(strand->getNaturalLength(), 140.0f);
        ASSERT_LE(strand->getNaturalLength(), previous);
        previous = strand->getNaturalLength();
    }
    EXPECT_EQ(strand->getNaturalLength(), 140.0f);
    // The stiffness has to follow the length: at 140 it is 10 - 5 * 0.9 = 5.5.
    EXPECT_FLOAT_EQ(strand->getExtensionConstant(), MubStrand::constantFor(post.get(), 140));
}

TEST_F(MubStrandTest, AStrandCarryingABallNeverShrinksButStillGrows) {
    MubBall* a = add(post.get(), 0, 0);
    MubBall* b = add(post.get(), 200, 0);
    MubBall* c = add(post.get(), 0, 100);
    MubStrand* carrying = addStrand(new MubStrand(post.get(), a, b));
    // A natural length of 20 is below the minimum of 50, so this strand wants to grow although its
    // balls are 100 apart.
    MubStrand* growing = addStrand(new MubStrand(post.get(), a, c, 0, 20));
    MubBall inner("", ball.get(), balltest::stillClock());
    carrying->innerBall = &inner;
    growing->innerBall = &inner;
    ticks(carrying, 100);
    EXPECT_EQ(carrying->getNaturalLength(), 200.0f);
    ticks(growing, 1);
    EXPECT_FLOAT_EQ(growing->getNaturalLength(), 20.5f);
    // Growing by 0.5 takes 60 updates from 20 to 50; the many extra ones show that it stops
    // exactly at the minimum.
    ticks(growing, 200);
    EXPECT_EQ(growing->getNaturalLength(), 50.0f);
    // The strands live in the world and outlast the local inner ball, so their pointers to it are
    // cleared before it goes.
    carrying->innerBall = growing->innerBall = nullptr;
}

TEST_F(MubStrandTest, FiftyOneOverloadedUpdatesInARowBreakAStrand) {
    // Balls outside a world keep their places: the strand stays overloaded.
    MubBall a("", ball.get(), balltest::stillClock()), b("", ball.get(), balltest::stillClock());
    b.setPosition(300, 0);
    // Stretched by 200 at a constant of 7.5, the strand would pull with 1500 against a maximum of
    // 100.
    MubStrand strand(ball.get(), &a, &b, 0, 100);
    ticks(&strand, 50);
    EXPECT_EQ(strand.overloadCount, 50);
    EXPECT_FALSE(strand.broken);

    // One update below the maximum starts the count again.
    b.setPosition(105, 0);
    // At distance 105 the force is 5 * 7.5 = 37.5, below the maximum, so a single update wipes out
    // all 50 counted overloads.
    ticks(&strand, 1);
    EXPECT_EQ(strand.overloadCount, 0);
    b.setPosition(300, 0);
    ticks(&strand, 50);
    EXPECT_FALSE(strand.broken);
    // The count must exceed 50: the fiftieth overload in a row is still borne, the next one breaks
    // the strand.
    ticks(&strand, 1);
    EXPECT_TRUE(strand.broken);
}

TEST_F(MubStrandTest, AStrandWithoutAMaximumForceIsNeitherClampedNorBroken) {
    // A maximum of -1 means no limit. Compared as an ordinary number it would make every force an
    // overload.
    balltest::giveStrand(*ball, BallTemplate::STRAND_SPRING, 50, 150, 150, 5, 10, -1);
    MubBall a("", ball.get(), balltest::stillClock()), b("", ball.get(), balltest::stillClock());
    b.setPosition(300, 0);
    MubStrand strand(ball.get(), &a, &b, 0, 100);
    // Far more rounds than the 51 that break a limited strand, each giving the full 200 * 7.5 =
    // 1500.
    for (int i = 0; i < 200; ++i) {
        EXPECT_FLOAT_EQ(strand.applyForces(), 200 * 7.5f);
    }
    EXPECT_EQ(strand.overloadCount, 0);
    EXPECT_FALSE(strand.broken);
}

TEST_F(MubStrandTest, OnlyAStrandWithItsGeometrySwitchOnHasABoxInTheWorld) {
    MubBall* a = add(post.get(), 0, 0);
    MubBall* b = add(post.get(), 0, 80);
    MubStrand* plain = addStrand(new MubStrand(post.get(), a, b));
    EXPECT_TRUE(plain->isInWorld(&world));
    EXPECT_EQ(plain->getOdeBody(), nullptr);
    EXPECT_EQ(plain->getGeomCount(), 0);

    auto* boxed = new MubStrand(post.get(), a, b);
    // The switch has to be on before the strand enters the world, since the body and the box are
    // made on entry.
    boxed->geomEnabled = true;
    addStrand(boxed);
    ASSERT_NE(boxed->getOdeBody(), nullptr);
    ASSERT_EQ(boxed->getGeomCount(), 1);
    EXPECT_EQ(boxed->getCategoryBits(), 512ul);
    EXPECT_EQ(boxed->getCollideBits(), 224ul);
    // The box lies along its own x axis: the first length is the distance between the balls, the
    // second the thickness. A vertical strand is therefore a box turned by a quarter turn, centred
    // midway at y 40.
    dVector3 lengths;
    dGeomBoxGetLengths(boxed->getGeom(0), lengths);
    EXPECT_FLOAT_EQ(float(lengths[0]), 80.0f);
    EXPECT_FLOAT_EQ(float(lengths[1]), 10.0f);
    EXPECT_NEAR(boxed->getRotation(), M_PI_2, 1e-5);  // a vertical strand
    EXPECT_FLOAT_EQ(boxed->getPosition().y, 40.0f);

    // Coincident balls still give a box of length 1.
    b->setPosition(0, 0);
    // An update fits the box to where the balls are now. A distance of 0 is raised to 1, because a
    // box needs a positive length.
    boxed->tick();
    dGeomBoxGetLengths(boxed->getGeom(0), lengths);
    EXPECT_FLOAT_EQ(float(lengths[0]), 1.0f);

    // The strand's ownership comes back in out, so boxed stays valid for the checks while its box
    // is gone and it is inactive.
    std::unique_ptr<ZezuZod::Body> out = world.takeOut(boxed);
    EXPECT_EQ(boxed->getGeomCount(), 0);
    EXPECT_FALSE(boxed->isActive());
}

// A strand 128 long with a burn speed of 32 moves its flame by 32 / 128 = 0.25 per update. Such
// quarters are exact in a float, which is why the progress can be compared with plain equality.
class StrandFireTest : public MubStrandTest {
protected:
    StrandFireTest() {
        balltest::useTestEffects(env, clock);
        post->burnspeed = 32;  // a quarter of a 128-long strand per update
        post->fireparticles = "flame";
        first = add(post.get(), 0, 0);
        second = add(post.get(), 128, 0);
        strand = addStrand(new MubStrand(post.get(), first, second));
    }

    SetClock time;  // the flame's particles live by it
    RozAva::TickClock clock{time};
    MubBall* first;
    MubBall* second;
    MubStrand* strand;
};

TEST_F(StrandFireTest, AFlameLitAtTheSecondBallBurnsTowardTheFirstAndSetsItOnFire) {
    strand->setOnFire(true, second);
    ASSERT_TRUE(strand->isBurning());
    EXPECT_TRUE(strand->burnsBackwards());
    // Progress is measured from the first ball, so a flame lit at the second starts at 1 and
    // counts down. At 0.75 it sits at x = 96.
    EXPECT_EQ(strand->getFireProgress(), 1.0f);
    ticks(strand, 1);
    EXPECT_EQ(strand->getFireProgress(), 0.75f);
    EXPECT_FLOAT_EQ(strand->getFireEffect()->getPosition().x, 96.0f);
    ticks(strand, 2);
    EXPECT_FALSE(first->isOnFire());
    // The fourth update brings progress from 0.25 to 0, the first ball's end, and only then does
    // that ball catch fire.
    ticks(strand, 1);
    EXPECT_TRUE(first->isOnFire());
    EXPECT_FALSE(second->isOnFire());
    EXPECT_TRUE(strand->isBurnt());
    EXPECT_EQ(strand->getFireProgress(), 0.0f);
    EXPECT_FALSE(strand->getFireEffect()->emitting);

    // Once its particles are gone the flame goes, and a burnt strand stays out.
    for (int i = 0; i < 100 && strand->isBurning(); ++i) {
        time.gameTime += 0.02f;
        clock.takeReading();
        strand->tick();
    }
    EXPECT_FALSE(strand->isBurning());
    strand->setOnFire(true, first);
    EXPECT_FALSE(strand->isBurning());
}

TEST_F(StrandFireTest, AStrandWithoutItsFlameOrNotFlammableDoesNotBurn) {
    post->fireparticles = "noSuchEffect";
    strand->setOnFire(true, first);
    EXPECT_FALSE(strand->isBurning());
    // The effect is put back so that the burn speed of 0 is the sole reason for the second
    // refusal.
    post->fireparticles = "flame";
    post->burnspeed = 0;
    strand->setOnFire(true, first);
    EXPECT_FALSE(strand->isBurning());
}

TEST_F(StrandFireTest, ACopyOfABurningStrandBurnsOnFromTheSamePointInTheSameDirection) {
    strand->geomEnabled = true;
    strand->setOnFire(true, second);
    ticks(strand, 1);
    // One map serves all three clones. Balls and strand refer to each other, so remapping waits
    // until every copy is in the map.
    RozAva::Cloneable::CopyMap map;
    std::unique_ptr<MubBall> ownedFirst = RozAva::Cloneable::typedClone(*first, &map);
    std::unique_ptr<MubBall> ownedSecond = RozAva::Cloneable::typedClone(*second, &map);
    std::unique_ptr<MubStrand> ownedCopy = RozAva::Cloneable::typedClone(*strand, &map);
    MubBall* firstCopy = ownedFirst.get();
    MubBall* secondCopy = ownedSecond.get();
    MubStrand* copy = ownedCopy.get();
    firstCopy->remap(map);
    secondCopy->remap(map);
    copy->remap(map);
    // The switch is copied but no box is made until the copy enters a world, as the check after
    // the adds shows.
    EXPECT_EQ(copy->getGeomCount(), 0);
    EXPECT_EQ(copy->getBall0(), firstCopy);
    ASSERT_TRUE(copy->isBurning());
    EXPECT_NE(copy->getFireEffect(), strand->getFireEffect());
    EXPECT_EQ(copy->getFireProgress(), 0.75f);
    EXPECT_TRUE(copy->burnsBackwards());

    ZezuZod::World other;
    other.add(std::move(ownedFirst));
    other.add(std::move(ownedSecond));
    other.add(std::move(ownedCopy));
    EXPECT_EQ(copy->getGeomCount(), 1);
    // Only the copy is ticked, so the original's progress must stay at 0.75.
    ticks(copy, 1);
    EXPECT_EQ(copy->getFireProgress(), 0.5f);
    EXPECT_EQ(strand->getFireProgress(), 0.75f);
}

TEST_F(MubStrandTest, TheDetachmentStrandPullsTheBallTowardThePointer) {
    MubBall* held = add(ball.get(), 0, 0);
    // The end point starts at the ball itself, so the strand has no length until it is moved.
    DetachmentStrand pull(held);
    EXPECT_EQ(pull.getLength(), 0.0f);
    pull.setEndPoint(Vector2(0, 200), 0);
    EXPECT_FLOAT_EQ(pull.getLength(), 200.0f);
    // -k (l - 0) D with D from the end to the ball: 0.0002 * 200 * 200 upward.
    EXPECT_FLOAT_EQ(pull.applyForces(), -0.04f);
    const Vector2 force = held->getForceAccumulator();
    EXPECT_FLOAT_EQ(force.x, 0.0f);
    EXPECT_FLOAT_EQ(force.y, 8.0f);

    ball->setFlingParams(100, 2);  // a flinging type aims instead
    // The 8 from the first pull would otherwise still be there and hide that nothing was added.
    held->clearForceAccumulator();
    EXPECT_EQ(pull.applyForces(), 0.0f);
    EXPECT_EQ(held->getForceAccumulator().y, 0.0f);
}

TEST_F(MubStrandTest, TheFlingSoundRisesOneLevelPerMoveAndStopsAtNine) {
    MubBall* held = add(ball.get(), 0, 0);
    DetachmentStrand pull(held);
    env.sounds().calls.clear();
    // The pull is far beyond the given maximum of 100, yet the level climbs by one per call. Nine
    // calls each play a sound; the last three change nothing and stay silent.
    for (int i = 0; i < 12; ++i) pull.setEndPoint(Vector2(0, 1000), 100);
    EXPECT_EQ(pull.getFlingSoundLevel(), 9);
    EXPECT_EQ(env.sounds().calls.size(), 9u);
    pull.setEndPoint(Vector2(0, 25), 100);  // a quarter: level 2, one step down
    EXPECT_EQ(pull.getFlingSoundLevel(), 8);
    // A maximum of 0 gives no scale to measure the pull against: the end point moves, but the
    // level stays and no sound is added to the ten.
    pull.setEndPoint(Vector2(0, 500), 0);
    EXPECT_EQ(pull.getFlingSoundLevel(), 8);
    EXPECT_EQ(pull.getEndPoint().y, 500.0f);
    EXPECT_EQ(env.sounds().calls.size(), 10u);
}

}  // namespace

namespace {

TEST_F(MubStrandTest, ANewStrandFadesInWhileActive) {
    MubBall* a = add(post.get(), 0, 0);
    MubBall* b = add(post.get(), 100, 0);
    MubStrand* strand = addStrand(new MubStrand(post.get(), a, b));
    strand->setVanishingFactor(0);
    ticks(strand, 1);
    EXPECT_FLOAT_EQ(strand->getVanishingFactor(), 0.03f);
    // Adding 0.03 would give 1.025, so the factor must stop at exactly 1.
    strand->setVanishingFactor(0.995f);
    ticks(strand, 1);
    EXPECT_EQ(strand->getVanishingFactor(), 1.0f);
    // An inactive strand is left alone: the factor keeps the value set here.
    strand->setIsActive(false);
    strand->setVanishingFactor(0.5f);
    ticks(strand, 10);
    EXPECT_EQ(strand->getVanishingFactor(), 0.5f);
}

TEST_F(MubStrandTest, ADetachmentStrandCopyStartsSilentAndSnapsBackUnlessTheBallIsPulledOff) {
    MubBall* held = add(ball.get(), 0, 0);
    DetachmentStrand pull(held);
    for (int i = 0; i < 3; ++i) pull.setEndPoint(Vector2(0, 500), 100);
    RozAva::Cloneable::CopyMap map;
    std::unique_ptr<MubBall> heldCopy = RozAva::Cloneable::typedClone(*held, &map);
    std::unique_ptr<DetachmentStrand> copy = RozAva::Cloneable::typedClone(pull, &map);
    copy->remap(map);
    // The original has reached level 3 by its three moves. The copy keeps the end point but starts
    // its sound again from 0.
    EXPECT_EQ(copy->getFlingSoundLevel(), 0);
    EXPECT_EQ(copy->getBall(), heldCopy.get());
    EXPECT_EQ(copy->getEndPoint().y, 500.0f);
    heldCopy.reset();

    held->setState(MubBall::attached);
    EXPECT_TRUE(pull.isSnappingBack());
    held->setState(MubBall::detaching);
    EXPECT_FALSE(pull.isSnappingBack());
    // The first argument is left empty; 100 is the length needed to detach, so a pull of 500 is
    // enough and one of 50 is not.
    ball->setDetachStrandInfo("", 100);
    EXPECT_TRUE(pull.isLongEnoughForDetachment());
    pull.setEndPoint(Vector2(0, 50), 0);
    EXPECT_FALSE(pull.isLongEnoughForDetachment());
}

}  // namespace
