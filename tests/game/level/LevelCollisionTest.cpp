// The level's collision rules: the contact filter, what recorded contacts do
// after the step, explosions, shattering and dead balls. Where the rule is a
// reaction to a real contact it runs on real ODE; filter rows are asked of
// the filter directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/TickClock.h"
#include "engine/platform/Environment.h"
#include "engine/scene/Scene.h"
#include "game/animation/ImageDrawable.h"
#include "game/effects/ShatterParticleEffect.h"
#include "game/level/Explosion.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelFixture.h"
#include "game/level/SweepGeom.h"
#include "support/SetClock.h"

namespace {

using RozAva::Vector2;

// Two helpers serve the tests below. One puts a single pair to the level's filter with no world
// step, so positions and speeds stay as the test set them. The other counts shatter effects in the
// scene.
class LevelCollisionTest : public LevelFixture {
protected:
    // The contact is fixed at the origin with an upward normal and a depth of 0.5. True means the
    // filter keeps the contact. What it records stays queued until a test calls
    // processCollisionEvents or handleCollisionsComplete, so the verdict and its consequences can
    // be checked apart.
    bool contact(ZezuZod::Body* a, ZezuZod::Body* b) {
        return level->handleCollision(world, a, b, Vector2(), Vector2(0, 1), 0.5f);
    }
    // Effects stay in the scene from one table row to the next, so callers compare the count
    // before and after instead of expecting a fixed number.
    int shatterEffects() {
        int n = 0;
        for (Dez::SceneObject* object : level->getScene()->getObjects()) {
            if (dynamic_cast<ShatterParticleEffect*>(object)) ++n;
        }
        return n;
    }
};

TEST_F(LevelCollisionTest, ABallLandingOnTheFloorWalksAndAgainstAWallStands) {
    addGravity();
    box("floor", 0, -40, 2000, 80, "walkable");
    box("wall", 300, 200, 40, 400, "unwalkable");
    MubBall* lander = ballAt(-200, 60);
    MubBall* thrown = ballAt(200, 150);
    thrown->setVelocity(20, 0);
    bool walked = false, stood = false;
    // Both states are latched, because a ball may go on to another state after the update in which
    // it was seen walking or standing. The loop ends early once both have been seen.
    for (int i = 0; i < 60 && !(walked && stood); ++i) {
        updates(1);
        walked = walked || lander->getState() == MubBall::walking;
        stood = stood || thrown->getState() == MubBall::standing;
    }
    EXPECT_TRUE(walked);
    EXPECT_TRUE(stood);
    EXPECT_NE(lander->getState(), MubBall::standing);
}

TEST_F(LevelCollisionTest, TheFilterKeepsOrVetoesPairsAndRecordsTheRulesOnes) {
    ZezuZod::Body* floor = box("floor", 0, -500, 100, 10, "walkable");
    MubBall* a = ballAt(0, 0);
    MubBall* b = ballAt(300, 0);

    // A ball never touches the body it sticks to.
    a->setHostBody(floor, nullptr);
    // The filter may be given a pair in either order, so both orders are asked. Neither veto may
    // leave an event behind, hence the count of 0.
    EXPECT_FALSE(contact(a, floor));
    EXPECT_FALSE(contact(floor, a));
    EXPECT_EQ(level->getCollisionEventCount(), 0);
    a->setHostBody(nullptr, nullptr);
    EXPECT_TRUE(contact(a, floor));
    EXPECT_TRUE(contact(floor, b));
    // One event for each kept contact, whether the ball or the floor came first.
    EXPECT_EQ(level->getCollisionEventCount(), 2);

    // Two balls inside an open exit's suction pass through each other.
    EXPECT_TRUE(contact(a, b));
    // The exit sits at the origin, with ball a on it and ball b 300 units away. The second
    // argument leaves it closed at first, and setting exitReachable below opens it without playing
    // the level.
    level->setExit(std::make_unique<LevelExit>(0, 0, 100), false);
    EXPECT_TRUE(contact(a, b));  // the exit is closed
    level->exitReachable = true;
    EXPECT_FALSE(contact(a, b));
    EXPECT_FALSE(contact(b, a));
    b->setPosition(300, 300);
    a->setPosition(300, 0);
    // The balls are still 300 apart, but b is now about 424 from the exit. The pair collides again
    // although the exit is open, so distance from the exit decides, not the distance between the
    // balls.
    EXPECT_TRUE(contact(a, b));
    level->exitReachable = false;
    // Processing empties the queue, so a contact is acted on once and is not carried into the next
    // step.
    level->processCollisionEvents();
    EXPECT_EQ(level->getCollisionEventCount(), 0);
}

TEST_F(LevelCollisionTest, ASleepingBallOfAStaticWhenSleepingTypeTouchesOnlyOtherSleepers) {
    auto sleepy = balltest::makeType("Sleepy");
    sleepy->staticwhensleeping = true;
    struct Row {
        bool firstSleeps, secondSleeps, collide;
    } rows[] = {{true, false, false}, {false, true, false}, {true, true, true}, {false, false, true}};
    for (const Row& row : rows) {
        MubBall* first = ballAt(0, 0, sleepy.get());
        MubBall* second = ballAt(40, 0, sleepy.get());
        // Asleep means undiscovered, so the flag is the inverse of the row's value. A pair is
        // vetoed exactly when one of the two sleeps. Balls from earlier rows remain at the same
        // spots, which does no harm because no world step runs here.
        first->setDiscovered(!row.firstSleeps);
        second->setDiscovered(!row.secondSleeps);
        EXPECT_EQ(contact(first, second), row.collide) << row.firstSleeps << row.secondSleeps;
    }
    // An undiscovered ball of another type is awake as far as this goes.
    MubBall* plain = ballAt(0, 100);
    plain->setDiscovered(false);
    MubBall* sleeper = ballAt(40, 100, sleepy.get());
    sleeper->setDiscovered(false);
    // If the plain ball counted as a sleeper, this would be the row with both asleep and the
    // answer would be true. The type's flag is needed as well as the undiscovered state.
    EXPECT_FALSE(contact(plain, sleeper));
}

TEST_F(LevelCollisionTest, ADraggedStackingBallPassesThroughFastBallsAndPushesSlowOnes) {
    auto stacking = balltest::makeType("Stack");
    stacking->stacking = true;
    struct Row {
        float otherSpeed;
        bool stackingType, collide;
    } rows[] = {{20, true, false}, {10, true, true}, {5, true, true}, {20, false, true}};
    // The speed limit lies above 10, since a ball at exactly 10 is still pushed, and one at 20 is
    // let through. The last row repeats 20 with an ordinary dragged type and collides, so the
    // stacking flag matters too.
    for (const Row& row : rows) {
        MubBall* dragged = ballAt(0, 0, row.stackingType ? stacking.get() : type.get());
        dragged->setState(MubBall::dragging);
        MubBall* other = ballAt(40, 0);
        other->setVelocity(row.otherSpeed, 0);
        EXPECT_EQ(contact(dragged, other), row.collide) << row.otherSpeed;
        EXPECT_EQ(contact(other, dragged), row.collide) << row.otherSpeed;
        // The special case is the sole reason for a veto in these rows, so its answer must be the
        // opposite of the filter's.
        EXPECT_EQ(level->skipSpecialCaseCollision(dragged, other), !row.collide);
    }
}

TEST_F(LevelCollisionTest, DeadlyGeometryCutsActiveStrandsUnlessMostlyDeadlyMeetsAnInvulnerableType) {
    auto tough = balltest::makeType("Tough");
    balltest::giveStrand(*tough, BallTemplate::STRAND_SPRING, 50, 400, 400, 1, 2, 1000);
    tough->invulnerable = true;
    struct Row {
        const char* tag;
        bool invulnerable, active, cut;
    } rows[] = {
        {"mostlydeadly", false, true, true}, {"mostlydeadly", true, true, false}, {"deadly", true, true, true},
        {"deadly", false, false, false},     {"walkable", false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.tag << " invulnerable " << row.invulnerable << " active " << row.active);
        ZezuZod::Body* geom = box("", 0, -300, 100, 10, row.tag);
        BallTemplate* t = row.invulnerable ? tough.get() : type.get();
        auto* strand = new MubStrand(t, ballAt(0, 0, t), ballAt(100, 0, t));
        strand->geomEnabled = true;  // only strands with geometry meet geometry
        strand->createGeom();
        level->add(std::unique_ptr<MubStrand>(strand));
        strand->setIsActive(row.active);
        const int strands = level->getMubStrandCount();
        // The filter refuses the strand's contact in all five rows, even where the strand is cut.
        // Cutting is a consequence carried out by handleCollisionsComplete, so the strand count
        // must not be read before that call.
        EXPECT_FALSE(contact(geom, strand));
        level->handleCollisionsComplete(world);
        EXPECT_EQ(level->getMubStrandCount(), row.cut ? strands - 1 : strands);
        if (!row.cut) {
            // A strand that survives is still marked as touching geometry, including on the
            // harmless walkable row.
            EXPECT_TRUE(strand->geomIntersecting);
        }
    }
}

TEST_F(LevelCollisionTest, GeometrySoundsAreSilentUpToHalfAUnitAndFullAtTen) {
    ZezuZod::Body* floor = box("floor", 0, -500, 100, 10, "walkable");
    struct Row {
        float speed;
        const char* call;
    } rows[] = {{0.5f, nullptr}, {5.25f, "play sounds/hit 0.50"}, {10.0f, "play sounds/hit 1.00"},
                {40.0f, "play sounds/hit 1.00"}};
    // Volume rises linearly between the two limits: at 5.25 it is (5.25 - 0.5) / (10 - 0.5) =
    // 0.50, and at 40 it is capped at 1.00. The ball moves sideways while the normal points up, so
    // the volume follows the whole speed and not the part along the normal.
    for (const Row& row : rows) {
        MubBall* ball = ballAt(0, 0);
        ball->setVelocity(row.speed, 0);
        // Sounds from the previous row would otherwise satisfy the check for this one or spoil the
        // check for silence.
        env.sounds().calls.clear();
        level->handleBallCollision(ball, floor, Vector2(0, 1), 0.1f);
        if (row.call) {
            EXPECT_TRUE(played(row.call)) << row.speed;
        } else {
            EXPECT_TRUE(env.sounds().calls.empty()) << row.speed;
        }
    }
}

TEST_F(LevelCollisionTest, DeadlySurfacesKillBallsThatCannotPop) {
    ZezuZod::Body* blade = box("blade", 0, -500, 100, 10, "mostlydeadly");
    ZezuZod::Body* spikes = box("spikes", 200, -500, 100, 10, "deadly");
    auto tough = balltest::makeType("Tough");
    tough->invulnerable = true;
    tough->distantsounds = false;
    tough->setSoundIds(MubBall::SOUND_DEATH, {"SOUND_BALL_DEATH"});

    MubBall* plain = ballAt(0, 0);
    level->handleBallCollision(plain, blade, Vector2(0, 1), 0.1f);
    EXPECT_EQ(plain->getState(), MubBall::dead);
    MubBall* shielded = ballAt(0, 100, tough.get());
    // The same ball meets both surfaces in turn: being invulnerable saves it from "mostlydeadly"
    // but not from "deadly".
    level->handleBallCollision(shielded, blade, Vector2(0, 1), 0.1f);
    EXPECT_NE(shielded->getState(), MubBall::dead);
    level->handleBallCollision(shielded, spikes, Vector2(0, 1), 0.1f);
    EXPECT_EQ(shielded->getState(), MubBall::dead);

    // The next tick takes the dead out of the level, with a death sound and a splat.
    const int balls = level->getMubBallCount();
    // Until now the collisions have changed just the state, and both balls are still in the
    // level's count. The tick moves them to the dead count.
    level->tick();
    EXPECT_EQ(level->getMubBallCount(), balls - 2);
    EXPECT_EQ(level->getDeadBallCount(), 2);
    // The pointer is still usable after the removal because the level keeps its dead balls.
    EXPECT_FALSE(plain->isInWorld(nullptr));
    EXPECT_EQ(countPlayed("play sounds/death 1.00"), 2);
}

TEST_F(LevelCollisionTest, ADeadBallTakesItsStrandsWithIt) {
    MubBall* a = ballAt(0, 0);
    MubBall* b = ballAt(100, 0);
    MubBall* c = ballAt(50, 80);
    join(a, b);
    join(b, c);
    join(a, c);
    b->setState(MubBall::dead);
    level->tick();
    // The three strands form a triangle. Two of them end at b and go with it, which leaves the one
    // between a and c.
    EXPECT_EQ(level->getMubStrandCount(), 1);
    EXPECT_EQ(b->getStrandCount(), 0);
    EXPECT_EQ(a->getStrandCount(), 1);
}

// A pointer holding a ball that dies lets go of it, and a pulled ball's
// detachment strand goes first.
TEST_F(LevelCollisionTest, ADeadBallIsLetGoByThePointersHoldingIt) {
    MubBall* free = ballAt(-200, 0);
    MubBall* a = ballAt(0, 0);
    MubBall* b = ballAt(100, 0);
    join(a, b);
    a->setState(MubBall::attached);
    b->setState(MubBall::attached);
    level->dragBall[0] = free;
    level->setSelectionCandidate(0, free);
    // One pointer holds a loose ball as both dragged ball and candidate, while another pulls a
    // ball still joined to the structure. Both die in the same tick, so each kind of hold has to
    // be cleared.
    level->dragBall[2] = b;
    level->createDetachmentStrand(2, b);
    free->setState(MubBall::dead);
    b->setState(MubBall::dead);
    level->tick();
    EXPECT_EQ(level->getDragBall(0), nullptr);
    EXPECT_EQ(level->getSelectionCandidate(0), nullptr);
    EXPECT_EQ(level->getDragBall(2), nullptr);
    EXPECT_EQ(level->getDetachmentStrand(2), nullptr);
    EXPECT_EQ(level->getDeadBallCount(), 2);
    // Letting go must not give the ball a living state again.
    EXPECT_EQ(free->getState(), MubBall::dead);
}

// The push of an explosion is its force times the depth over its radius.
TEST_F(LevelCollisionTest, BreakGeometryShattersWhenThePushReachesItsNumber) {
    struct Row {
        const char* tag;
        float radius, depth;
        bool shatters;
    } rows[] = {
        {"break=10", 10, 1, true},   // a push of exactly 10
        {"break=10", 10, 0.9f, false},
        {"break", 10, 0.01f, true},  // an empty number breaks on any push
        {"break", 0, 1, false},      // no radius: no push
        {"walkable", 10, 5, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.tag << " depth " << row.depth);
        ZezuZod::Body* crate = box("", 0, 0, 50, 50, row.tag);
        auto image =
            std::make_unique<ImageDrawable>(Dez::Environment::getImage("IMAGE_PIECE"), 0, 2, 3, 255, 0xFFFFFFFF);
        auto ownedLook = std::make_unique<Dez::SceneObject>("crate", 1);
        Dez::SceneObject* look = ownedLook.get();
        look->setDrawable(std::move(image));
        look->setAnchor(crate, true);
        level->getScene()->addObject(std::move(ownedLook));
        const int effects = shatterEffects();
        // With a force of 100, a depth of 1 over a radius of 10 pushes 100 * 1 / 10 = 10, which
        // just meets break=10. A depth of 0.9 gives 9 and the crate holds.
        Explosion explosion(Vector2(0, 0), row.radius, 100);
        level->handleExplosion(world, &explosion, crate, Vector2(1, 0), row.depth);
        EXPECT_EQ(crate->isKilled(), row.shatters);
        // The picture anchored to the crate has to leave the scene with it, and stay when the
        // crate holds.
        EXPECT_EQ(level->getScene()->containsObject(look), !row.shatters);
        EXPECT_EQ(shatterEffects(), effects + (row.shatters ? 1 : 0));
    }
    EXPECT_EQ(countPlayed("play sounds/shatter 1.00"), 2);
}

TEST_F(LevelCollisionTest, AnExplosionBodyActsOnTwoStepsAndPushesAwayFromItsCentre) {
    ZezuZod::Body* crate = box("crate", 30, 0, 40, 40, "walkable", false);
    world->add(std::make_unique<Explosion>(Vector2(0, 0), 30, 500));
    // The bodies are counted afresh on each call, because the world drops the explosion by itself
    // and a kept pointer could dangle.
    auto explosions = [this] {
        int n = 0;
        for (int i = 0; i < world->getBodyCount(); ++i) n += dynamic_cast<Explosion*>(world->getBody(i)) != nullptr;
        return n;
    };
    const float x0 = crate->getPosition().x;
    updates(2);
    EXPECT_EQ(explosions(), 1);
    EXPECT_GT(crate->getPosition().x, x0);
    updates(1);
    EXPECT_EQ(explosions(), 0);
}

TEST_F(LevelCollisionTest, GeomKillerShattersTheMovingBoxThatFallsOnIt) {
    addGravity();
    box("killer", 0, 0, 200, 20, "geomkiller");
    box("box", 0, 100, 40, 40, "walkable", false);
    ASSERT_NE(world->getBodyById("box"), nullptr);
    // The box is looked up by its id each time, since a pointer to it would not outlive the
    // shattering.
    for (int i = 0; i < 100 && world->getBodyById("box"); ++i) updates(1);
    EXPECT_EQ(world->getBodyById("box"), nullptr);
    EXPECT_NE(world->getBodyById("killer"), nullptr);
    EXPECT_EQ(countPlayed("play sounds/shatter 1.00"), 1);
}

TEST_F(LevelCollisionTest, WalkingBallsHopWithinTheirJumpRangeWithinThirtyDegreesOfUp) {
    type->jumpMin = 0.5f;
    type->jumpMax = 1.5f;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        // The hops are random, so fixed seeds make a failure repeatable.
        std::srand(seed);
        MubBall* a = ballAt(0, 200);
        MubBall* b = ballAt(40, 200);
        a->setState(MubBall::walking);
        b->setState(MubBall::walking);
        // Clearing the forces first means that what is read below comes from the hop alone. No
        // world step runs in between, as that would use up the force.
        dBodySetForce(a->getOdeBody(), 0, 0, 0);
        dBodySetForce(b->getOdeBody(), 0, 0, 0);
        EXPECT_TRUE(contact(a, b));
        level->processCollisionEvents();
        for (MubBall* ball : {a, b}) {
            const dReal* f = dBodyGetForce(ball->getOdeBody());
            const double strength = std::hypot(f[0], f[1]);
            const double mass = ball->getMass();
            EXPECT_GE(strength, 0.5 * mass - 1e-3);
            EXPECT_LE(strength, 1.5 * mass + 1e-3);
            // 0.5235988 is 30 degrees in radians, so the upward part must be at least about 0.866
            // of the whole strength.
            EXPECT_GE(f[1], strength * std::cos(0.5235988) - 1e-3);
        }
        // removeBall hands over ownership, and the pair is destroyed before the next seed places
        // new balls at the same spots.
        std::unique_ptr<MubBall> takenA = level->removeBall(a);
        std::unique_ptr<MubBall> takenB = level->removeBall(b);
        takenA.reset();
        takenB.reset();
    }
}

TEST_F(LevelCollisionTest, FireSpreadsToATouchingBallOnlyAfterATenthOfASecond) {
    type->burntime = 5;
    SetClock time;
    RozAva::TickClock clock(time);
    // Setting the time is not enough: the balls see it once the clock takes a reading.
    const auto at = [&](float seconds) {
        time.gameTime = seconds;
        clock.takeReading();
    };
    MubBall* burning = ballAt(0, 0, nullptr, &clock);
    MubBall* other = ballAt(40, 0, nullptr, &clock);
    at(10.0f);
    ASSERT_TRUE(burning->setOnFire(true));
    at(10.05f);
    contact(burning, other);
    // The early contact is 0.05 s after ignition and is used up here, so it cannot spread the fire
    // later. The second comes at 0.2 s, with the pair in the other order.
    level->processCollisionEvents();
    EXPECT_FALSE(other->isOnFire());
    at(10.2f);
    contact(other, burning);
    level->processCollisionEvents();
    EXPECT_TRUE(other->isOnFire());
}

// The rules run between the collision pass and the integration of a world
// step: a strand cut there goes and the ball it carried joins the world in
// the middle of the step.
TEST_F(LevelCollisionTest, AStrandCutInsideTheStepLetsItsBallOutSafely) {
    addGravity();
    box("floor", 0, -40, 2000, 80, "walkable");
    box("spike", 50, 100, 10, 200, "deadly");
    MubBall* a = ballAt(0, 100);
    MubBall* b = ballAt(100, 100);
    MubStrand* strand = new MubStrand(type.get(), a, b);
    strand->geomEnabled = true;
    strand->createGeom();
    level->add(std::unique_ptr<MubStrand>(strand));
    // The carried ball belongs to the strand and is not in the level's count taken below, hence
    // the one extra ball once the strand is cut.
    level->carry(strand, std::make_unique<MubBall>("", type.get(), rez->getTickClock()));
    a->setState(MubBall::attached);
    b->setState(MubBall::attached);
    const int balls = level->getMubBallCount();
    for (int i = 0; i < 5 && level->getMubStrandCount() > 0; ++i) updates(1);
    EXPECT_EQ(level->getMubStrandCount(), 0);
    EXPECT_EQ(level->getMubBallCount(), balls + 1);
    // More steps run after the cut so that a ball added badly in mid-step would show up as a
    // position that is not finite.
    updates(20);
    for (int i = 0; i < level->getMubBallCount(); ++i) {
        EXPECT_TRUE(std::isfinite(level->getMubBall(i)->getPosition().y));
    }
}

TEST_F(LevelCollisionTest, ADraggedBallSweptThroughAWallGoesBackAndSlowsToTwenty) {
    box("wall", 100, 0, 20, 400, "unwalkable");
    MubBall* ball = ballAt(0, 0);
    level->dragBall[1] = ball;
    // The sweep runs from the stored position to the current one, so this must come before the
    // move. The jump from 0 to 200 clears the wall at 100, and neither end touches it.
    ball->storePosition(false);
    ball->setPosition(200, 0);
    ball->setVelocity(300, 400);
    level->updateSweepGeoms(true);
    ZezuZod::Body* sweep = world->getBodyById("sweep_geom_1");
    ASSERT_NE(sweep, nullptr);
    // This runs the collision pass without moving anything, so the ball can be expected exactly at
    // its stored position. Its speed of 500 is scaled to 20 with the direction kept: 300 and 400
    // times 0.04 give 12 and 16.
    world->detectCollisions();
    EXPECT_FLOAT_EQ(ball->getPosition().x, 0.0f);
    EXPECT_NEAR(ball->getVelocity().x, 12.0f, 1e-3);
    EXPECT_NEAR(ball->getVelocity().y, 16.0f, 1e-3);
    EXPECT_EQ(level->getDragBall(1), nullptr);
    EXPECT_NE(ball->getState(), MubBall::dragging);
    level->updateSweepGeoms(false);
    EXPECT_EQ(world->getBodyById("sweep_geom_1"), nullptr);
}

}  // namespace
