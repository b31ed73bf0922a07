// One tick of a level in order, on real ODE: halting, the tank scene, the
// automatic bounds, walkers onto strands, strand removal, broken strands and
// the earthquake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/scene/Camera.h"
#include "game/content/SceneFactory.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelFixture.h"
#include "support/LogCapture.h"

namespace {

using RozAva::Vector2;

// Adds nothing to LevelFixture and serves to group these tests. They build small structures with
// ballAt and join, set the ball states by hand, then either tick the level or call one of its
// steps directly, and read the result from the balls, the ODE bodies, the scene, or the recorded
// sounds and log.
class LevelTickTest : public LevelFixture {};

// Tells splats from other particle effects by their depth, compared exactly with 0.01. An effect
// of the same class at another depth is not counted.
int splatsIn(Dez::Scene* scene) {
    int n = 0;
    for (Dez::SceneObject* object : scene->getObjects()) {
        if (dynamic_cast<SimpleParticleEffect*>(object) && object->getDepth() == 0.01f) ++n;
    }
    return n;
}

// Gravity is on and the ball hangs at 300 with nothing under it, so a tick that still ran the
// physics would move it. The tank and start time are noted before halting to show that neither is
// made anew.
TEST_F(LevelTickTest, AHaltedLevelChangesNothing) {
    addGravity();
    MubBall* ball = ballAt(0, 300);
    Dez::Scene* tank = level->tankScene.get();
    const float start = level->getStartTime();
    level->halted = true;
    for (int i = 0; i < 10; ++i) level->tick();
    EXPECT_EQ(ball->getPosition().y, 300.0f);
    EXPECT_EQ(level->tankScene.get(), tank);
    EXPECT_EQ(level->getStartTime(), start);
}

TEST_F(LevelTickTest, ALevelNeverBoundOrNeverTickedIsDestroyedWithoutTouchingWhatItLacks) {
    // Deleted straight after construction: the destructor has to cope with having no scene at all.
    delete new LevelModel(Rez::instance()->getLevelHost(), false);
    auto* untouched = new LevelModel(Rez::instance()->getLevelHost(), false);
    // This level is bound to a scene but never ticked. The tank scene comes with the first tick,
    // so the destructor meets a scene without a tank.
    untouched->setScene(SceneFactory::instance()->getScene("Loose", "res/levels/Loose"), false, false);
    EXPECT_EQ(untouched->tankScene, nullptr);
    delete untouched;  // gives its scene back
}

TEST_F(LevelTickTest, TheWalkingMapStartsAtTheHighestBallOrTheOneNearestTheExit) {
    otherType = balltest::makeType("Slick");
    BallTemplate* unwalkable = otherType.get();
    // The slick balls get a strand like the others, but one that cannot be walked. At y = 500 they
    // are the highest in the level, so choosing by height alone would pick the wrong ball.
    balltest::giveStrand(*unwalkable, BallTemplate::STRAND_SPRING, 50, 400, 400, 1, 2, 1000);
    unwalkable->walkable = false;
    MubBall* low = ballAt(0, 0);
    MubBall* high = ballAt(100, 200);
    MubBall* highest = ballAt(200, 300);
    MubBall* slick = ballAt(300, 500, unwalkable);
    MubBall* slickBase = ballAt(300, 400, unwalkable);
    join(low, high);
    join(high, highest);
    join(slick, slickBase);
    // Done after the joins, so that the balls become attached with their strands already in place.
    for (MubBall* ball : {low, high, highest, slick, slickBase}) ball->setState(MubBall::attached);
    EXPECT_EQ(level->findTargetBall(), highest);
    // Takes the top ball out of the choice, leaving the one at y = 200 as the highest walkable
    // candidate. It stays undiscovered for the rest of the test.
    highest->setDiscovered(false);
    EXPECT_EQ(level->findTargetBall(), high);

    level->updateWalkingMap();
    EXPECT_EQ(high->getPathValue(), 100.0f);  // the root's 0, raised by 100 like every attached ball
    // Path values grow with distance from the root, so the lower ball, one strand away, must have
    // the larger value.
    EXPECT_GT(low->getPathValue(), high->getPathValue());

    // With an exit, nearness replaces height. The low ball is 50 from (0, -50), the high one about
    // 269, so the choice moves from the top of the structure to its bottom.
    level->setExit(std::make_unique<LevelExit>(0, -50, 30), false);
    EXPECT_EQ(level->findTargetBall(), low);
    low->setDiscovered(false);
    EXPECT_EQ(level->findTargetBall(), high);  // a sleeping ball takes no strands: the next nearest
    // These three were the last discovered balls, since highest and low were put to sleep above.
    // With no candidate left the search has to return null.
    high->setDiscovered(false);
    slick->setDiscovered(false);
    slickBase->setDiscovered(false);
    EXPECT_EQ(level->findTargetBall(), nullptr);
}

TEST_F(LevelTickTest, TheFirstTickMakesTheOneTankSceneLeftOfTheScreen) {
    Dez::Scene* tank = level->tankScene.get();
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->getName(), "_tankScene");
    EXPECT_NE(tank->getSimulation(), nullptr);
    // The expected x is 39 - 640 = -601: half the width of a 1280 screen to the left, less 39.
    EXPECT_FLOAT_EQ(tank->getCamera()->getPosition().x, 39.0f - 1280.0f / 2.0f);
    EXPECT_GE(level->getStartTime(), 0.0f);
    // Compared exactly after five more updates, since the start time is set once and must not move
    // with the clock.
    const float start = level->getStartTime();
    updates(5);
    EXPECT_EQ(level->tankScene.get(), tank);
    EXPECT_EQ(level->getStartTime(), start);
}

TEST_F(LevelTickTest, TheAutomaticBoundsStayInvertedWithoutBallsAndHoldTheStructureWithMargins) {
    Dez::Scene* scene = level->getScene();
    // The explicit limits are far wider than the automatic box computed below, so the two sources
    // cannot be confused in the checks.
    scene->setBoundsMinX(-5000);
    scene->setBoundsMaxX(5000);
    scene->setBoundsMinY(-5000);
    scene->setBoundsMaxY(5000);
    scene->setAutoBoundsEnabled(true);
    level->tick();
    // An inverted box leaves the explicit bounds in force.
    EXPECT_EQ(scene->getMinX(), -5000.0f);
    EXPECT_EQ(scene->getMaxY(), 5000.0f);

    // The first tick ran with no balls. These two form the smallest structure with a different
    // extent on each side, so a swapped minimum or maximum would show.
    MubBall* a = ballAt(100, 50);
    MubBall* b = ballAt(200, 80);
    join(a, b);
    a->setState(MubBall::attached);
    b->setState(MubBall::attached);
    level->tick();
    // The side margin is 750 and the vertical one 550: x runs from -650 to 950 and y from -500 to
    // 630.
    EXPECT_NEAR(scene->getMinX(), 100.0f - 750.0f, 1.0f);
    EXPECT_NEAR(scene->getMaxX(), 200.0f + 750.0f, 1.0f);
    EXPECT_NEAR(scene->getMinY(), 50.0f - 550.0f, 1.0f);
    EXPECT_NEAR(scene->getMaxY(), 80.0f + 550.0f, 1.0f);
    // The tower top is the highest ball's own y, without the 550 margin.
    EXPECT_NEAR(level->getTowerTop(), 80.0f, 1.0f);
}

// Two balls far apart hold a long walkable strand; a walker sits on its line
// more than 100 from either end, so no attached ball discovers it.
TEST_F(LevelTickTest, OnlyADiscoveredOrMovingWalkerIsPutOnAStrandItTouches) {
    for (bool discovered : {false, true}) {
        SCOPED_TRACE(discovered ? "discovered" : "undiscovered");
        // The second round is built 400 higher, because the balls and strand of the first are
        // still in the level and must stay out of the walker's reach.
        const float y = discovered ? 400.0f : 0.0f;
        MubBall* left = ballAt(-150, y);
        MubBall* right = ballAt(150, y);
        join(left, right);
        left->setState(MubBall::attached);
        right->setState(MubBall::attached);
        // Placed 2 above the strand's line, close enough to touch it, and 150 from both ends.
        MubBall* walker = ballAt(0, y + 2);
        walker->setState(MubBall::walking);
        walker->setDiscovered(discovered);
        // The level is ticked without other updates. The walker must climb when discovered and
        // keep walking when not, and its discovered flag must come through unchanged.
        for (int i = 0; i < 3; ++i) level->tick();
        EXPECT_EQ(walker->getState() == MubBall::climbing, discovered);
        EXPECT_EQ(walker->isDiscovered(), discovered);
    }
}

// The strand's balls have the falling ball's mass: one step of its momentum
// as a force gives each of them its whole velocity.
TEST_F(LevelTickTest, ABallLandingOnAStrandStopsAndHandsItsMomentumToTheStrandsBalls) {
    MubBall* left = ballAt(-100, 0);
    MubBall* right = ballAt(100, 0);
    MubStrand* strand = join(left, right);
    left->setState(MubBall::attached);
    right->setState(MubBall::attached);
    MubBall* lander = ballAt(0, 2);
    lander->setVelocity(0, -20);
    level->putOnStrand(lander, 20, 0, false, 1);
    ASSERT_EQ(lander->getClimbStrand(), strand);
    // Checked before the world is stepped: the lander is stopped at once, while its momentum waits
    // as a force on the two end balls.
    EXPECT_EQ(lander->getVelocity().y, 0.0f);
    // A step of length 1 makes the change in velocity equal to force over mass. With equal masses
    // the lander's -20 appears unchanged at both ends; another step length would scale it.
    world->step(1.0f, true);
    for (MubBall* end : {left, right}) {
        EXPECT_NEAR(end->getVelocity().y, -20.0f, 2.0f);
        EXPECT_NEAR(end->getVelocity().x, 0.0f, 2.0f);
    }
}

// With forced, every walkable strand is a jump candidate: each later one
// replaces the candidate on an even draw, and the ball is pushed toward the
// chosen strand's middle.
TEST_F(LevelTickTest, AForcedJumpPicksAStrandAtRandom) {
    // Each of these points is exactly 500 from the origin (a 300-400-500 triangle, or straight
    // up), so distance cannot favour one strand over another.
    const Vector2 middles[] = {Vector2(-400, 300), Vector2(0, 500), Vector2(400, 300)};
    for (const Vector2& m : middles) {
        MubBall* a = ballAt(m.x - 60, m.y);
        MubBall* b = ballAt(m.x + 60, m.y);
        join(a, b);
        a->setState(MubBall::attached);
        b->setState(MubBall::attached);
    }
    MubBall* jumper = ballAt(0, 0);
    jumper->setState(MubBall::walking);
    std::vector<int> picks;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // The same seed is used twice. The draws are first replayed here to work out the answer,
        // then putOnStrand repeats them, so it must call rand in the same order and number up to
        // its choice.
        std::srand(seed);
        int expected = 0;
        // The first strand needs no draw. Even then odd gives strand 1, two evens give strand 2,
        // and two odds leave strand 0.
        for (int i = 1; i < 3; ++i) {
            if ((std::rand() & 1) == 0) expected = i;
        }
        std::srand(seed);
        // ODE adds up forces until the world is stepped, and no step happens between seeds.
        // Without this the previous pushes would bend the direction measured below.
        dBodySetForce(jumper->getOdeBody(), 0, 0, 0);
        level->putOnStrand(jumper, 4, 0, true, 1);
        const dReal* f = dBodyGetForce(jumper->getOdeBody());
        const Vector2 d(middles[expected].x, middles[expected].y);  // the jumper stands at the origin
        SCOPED_TRACE(testing::Message() << "seed " << seed << " strand " << expected);
        // The cross product is zero when force and direction are parallel. Dividing by both
        // lengths would give the sine of the angle, so the limit allows a sine of 0.001 whatever
        // the force's size.
        EXPECT_NEAR(f[0] * d.y - f[1] * d.x, 0.0, 1e-3 * std::hypot(d.x, d.y) * std::hypot(f[0], f[1]));
        // A parallel force could still point the wrong way; a positive dot product rules that out.
        EXPECT_GT(f[0] * d.x + f[1] * d.y, 0.0);
        picks.push_back(expected);
    }
    std::sort(picks.begin(), picks.end());
    // unique needs the sorted order to count distinct values. At least two strands must have been
    // picked, otherwise a function that returns the same one each time could pass.
    EXPECT_GE(std::unique(picks.begin(), picks.end()) - picks.begin(), 2);
}

TEST_F(LevelTickTest, RemovingAStrandDropsItsClimbersAndFreesTheBallInside) {
    MubBall* a = ballAt(0, 0);
    MubBall* b = ballAt(200, 0);
    MubStrand* strand = join(a, b);
    a->setState(MubBall::attached);
    b->setState(MubBall::attached);
    MubBall* climber = ballAt(100, 0);
    climber->setState(MubBall::walking);
    level->putOnStrand(climber, strand);
    ASSERT_EQ(climber->getState(), MubBall::climbing);
    // A velocity that is not zero, so the zero found after the removal is known to come from
    // dropping the climber.
    climber->setVelocity(3, 4);
    // This ball is not added to the level. The strand carries it, so it is missing from the count
    // taken below and from the world until the strand goes.
    auto* inside = new MubBall("", type.get(), rez->getTickClock());
    level->carry(strand, std::unique_ptr<MubBall>(inside));
    const int balls = level->getMubBallCount();

    level->removeStrand(strand, false, false);
    EXPECT_EQ(level->getMubStrandCount(), 0);
    EXPECT_EQ(climber->getState(), MubBall::falling);
    EXPECT_EQ(climber->getClimbStrand(), nullptr);
    EXPECT_EQ(climber->getVelocity().x, 0.0f);
    EXPECT_EQ(a->getStrandCount(), 0);
    ASSERT_EQ(level->getMubBallCount(), balls + 1);
    // The freed ball is appended, so its index equals the old count. The pointer is the same as
    // before: the ball is released, not copied.
    EXPECT_EQ(level->getMubBall(balls), inside);
    EXPECT_TRUE(inside->isInWorld(world));
    // Halfway along the strand, between the ends at 0 and 200.
    EXPECT_FLOAT_EQ(inside->getPosition().x, 100.0f);
    EXPECT_EQ(splatsIn(level->getScene()), 1);
}

TEST_F(LevelTickTest, ABrokenStrandSplatsSoundsAndGoes) {
    MubBall* a = ballAt(0, 0);
    MubBall* b = ballAt(100, 0);
    MubStrand* strand = join(a, b);
    // The flag only marks the strand; the next tick finds it and does the removal, the splat and
    // the sound.
    strand->broken = true;
    level->tick();
    EXPECT_EQ(level->getMubStrandCount(), 0);
    EXPECT_EQ(a->getStrandCount(), 0);
    EXPECT_TRUE(played("play sounds/strand_break 1.00"));
    EXPECT_EQ(splatsIn(level->getScene()), 1);
}

TEST_F(LevelTickTest, AnEarthquakeIsCappedAtTenAndOnlyAStrongerOneReplacesIt) {
    // The count of looped plays tells a restart from a quake that simply goes on: it must rise for
    // 4 and for 25, but not for 3 or 10.
    level->makeEarthquake(4, 1);
    EXPECT_TRUE(level->isQuaking());
    EXPECT_EQ(countPlayed("play sounds/quake 1.00 loop"), 1);
    level->makeEarthquake(3, 1);  // weaker: the running one goes on
    EXPECT_EQ(countPlayed("play sounds/quake 1.00 loop"), 1);
    level->makeEarthquake(25, 1);  // stronger: restarted at 10
    EXPECT_EQ(countPlayed("play sounds/quake 1.00 loop"), 2);
    EXPECT_EQ(countPlayed("stop sounds/quake"), 1);
    level->makeEarthquake(10, 1);  // as strong as the capped one: no change
    EXPECT_EQ(countPlayed("play sounds/quake 1.00 loop"), 2);

    // The camera of the current state shakes while the curve lasts, with the
    // sound's volume following the magnitude; after a second it all stops.
    Dez::Camera* camera = level->getScene()->getCamera();
    bool shook = false;
    for (int i = 0; i < 45; ++i) {
        updates(1);
        // Remembered over the loop, because a shaking camera may pass through zero on any single
        // update.
        shook = shook || camera->getOffset().y != 0.0f;
    }
    EXPECT_TRUE(shook);
    EXPECT_TRUE(level->isQuaking());
    EXPECT_TRUE(played("volume sounds/quake 1.00"));
    // The quake still runs after 45 updates and is over by 55. Its stop is the second one
    // recorded; the first came from the restart at 10.
    updates(10);
    EXPECT_FALSE(level->isQuaking());
    EXPECT_EQ(countPlayed("stop sounds/quake"), 2);
}

TEST_F(LevelTickTest, ASuddenLossOfTheStructuresEnergyStartsAnEarthquake) {
    LogCapture log;
    MubBall* a = ballAt(0, 0);
    MubBall* b = ballAt(300, 0);
    join(a, b);
    a->setState(MubBall::attached);
    b->setState(MubBall::attached);
    // A value that a reset would change: once the earthquake starts, the path value must have gone
    // back to -1.
    a->setPathValue(5);
    // Sets both balls to one speed and takes a record right away, without stepping the world, so
    // the energies in the history are exactly the ones chosen here.
    auto energyAt = [&](float speed) {
        a->setVelocity(speed, 0);
        b->setVelocity(speed, 0);
        level->recordEnergy();
    };
    // Each ball of mass 10 moving at 30 carries 4500; the drop is measured
    // between records two apart.
    energyAt(30);
    energyAt(30);
    EXPECT_FALSE(level->isQuaking());
    // The total falls from 9000 to 10, since two balls of mass 10 at speed 1 carry 5 each. Against
    // the record two back that is a loss of 8990.
    energyAt(1);
    EXPECT_TRUE(level->isQuaking());
    EXPECT_TRUE(log.contains("earthquake! magnitude=20.00"));
    EXPECT_EQ(a->getPathValue(), -1.0f);

    // A structure coming to rest slowly shakes nothing.
    LogCapture quiet;
    // The total here is 10 times the speed squared, so the largest loss over two records is from
    // 30 to 28: 9000 - 7840 = 1160. The log is checked and not isQuaking, because the first quake
    // is still running.
    for (float speed = 30; speed > 0; speed -= 1) energyAt(speed);
    EXPECT_FALSE(quiet.contains("earthquake!"));
}

TEST_F(LevelTickTest, AnEarthquakeWithoutACameraShakesNothing) {
    level->makeEarthquake(5, 1);
    // The change of state takes effect on the following update. The assertion after it makes sure
    // that the case without a camera is really reached.
    model->queueState(Model::STATE_TRANSITION);
    updates(1);
    ASSERT_EQ(model->getCamera(), nullptr);
    // Called directly with no camera to shake. The quake has to survive this, not end early.
    level->updateEarthquake();
    EXPECT_TRUE(level->isQuaking());
}

}  // namespace
