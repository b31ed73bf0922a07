// Balls living in the level being played, update by update: age, fire,
// popping, sounds, the motor and climbing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/balls/BallFactory.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelModel.h"
#include "game/level/Pipe.h"
#include "physics/LinearForceField.h"
#include "physics/Motor.h"
#include "physics/World.h"
#include "support/BallTestSupport.h"
#include "support/GameFlowFixture.h"
#include "support/LogCapture.h"

namespace {

using RozAva::Vector2;

// Every test starts in the "Field" level with two types made in code: post, a static anchor that
// also supplies the strands, and walker, which climbs and walks. Tests adjust the types' fields,
// then put balls in with add and join and step time with updates, where 50 updates make one
// second.
class BallLevelTest : public GameFlowFixture {
protected:
    void SetUp() override {
        // A fixed seed makes rand() repeat its sequence, so tests that wait for a random event or
        // sample a random choice behave the same from run to run.
        std::srand(7);
        BallFactory::init(rez->getTickClock());
        balltest::useTestEffects(env, rez->getTickClock());
        level = playLevel("Field");
        world = level->getScene()->getSimulation();
        // Sound volume depends on the distance from the camera, so the expected volumes further
        // down hold only with the camera at the origin.
        level->getScene()->getCamera()->setPosition(0, 0);
        post->isStatic = true;
        balltest::giveStrand(*post, BallTemplate::STRAND_SPRING, 50, 400, 400, 5, 10, 10000);
        // On a strand of length 100 this gives a climb progress of 10 / 100 = 0.1 per update, the
        // step that the climbing tests count in.
        walker->climbspeed = 10;
        walker->walkspeed = 0.1f;
    }
    // The types post and walker are members, so they are still alive while this runs and go only
    // with the fixture object itself.
    void TearDown() override {
        Rez::destroy();
        EffectsFactory::destroy();
        BallFactory::destroy();
    }

    // Returns a plain pointer for the test to look through; the level owns the ball from here on.
    // The type is passed as a plain pointer too and has to outlive the ball.
    MubBall* add(BallTemplate* t, float x, float y) {
        auto* ball = new MubBall("", t, rez->getTickClock());
        ball->setPosition(x, y);
        level->add(std::unique_ptr<MubBall>(ball));
        return ball;
    }
    // The order of the arguments matters: a becomes the strand's ball 0 and b its ball 1, which
    // decides where climberOn starts and which way counts as reversed or backwards. The strand
    // takes its properties from post, so burning values must be set there.
    MubStrand* join(MubBall* a, MubBall* b) {
        auto* strand = new MubStrand(post.get(), a, b);
        level->add(std::unique_ptr<MubStrand>(strand));
        return strand;
    }
    // rfind with position 0 can match only at the very start, so this counts calls that begin with
    // prefix. "play sounds/plain" thus counts at whatever volume follows it.
    int played(const std::string& prefix) {
        return int(std::count_if(env.sounds().calls.begin(), env.sounds().calls.end(),
                                 [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
    }

    LevelModel* level = nullptr;
    ZezuZod::World* world = nullptr;
    std::unique_ptr<BallTemplate> post = balltest::makeType("Post");
    std::unique_ptr<BallTemplate> walker = balltest::makeType("Walker");
};

TEST_F(BallLevelTest, ABallThatDecaysInFiveSecondsDiesAfterTwoHundredAndFiftyUpdates) {
    walker->decay = 5;
    MubBall* ball = add(walker.get(), 0, 0);
    // A second type is needed because decay belongs to the type: another ball of walker would die
    // as well. This one has no decay set and must outlast 1251 updates, about 25 seconds.
    auto ageless = balltest::makeType("Ageless");
    MubBall* other = add(ageless.get(), 100, 0);
    updates(250);  // five seconds reached, not passed
    EXPECT_NE(ball->getState(), MubBall::dead);
    // At 0.02 s an update the age is now 5.02 s. Death needs an age above the decay time, so
    // exactly 5 s was not enough.
    updates(1);
    EXPECT_EQ(ball->getState(), MubBall::dead);
    updates(1000);
    EXPECT_NE(other->getState(), MubBall::dead);
}

TEST_F(BallLevelTest, FireCatchesOnceOnlyInFreeStatesAndOnlyForABurningType) {
    // A burn time is what makes a type able to burn; "Cold" is left without one and refuses fire
    // in any case.
    walker->burntime = 2;
    auto cold = balltest::makeType("Cold");
    MubBall* ball = add(walker.get(), 0, 0);
    MubBall* coldBall = add(cold.get(), 100, 0);
    EXPECT_TRUE(ball->setOnFire(true));
    EXPECT_FALSE(ball->setOnFire(true));
    EXPECT_FALSE(coldBall->setOnFire(true));
    EXPECT_FALSE(coldBall->isOnFire());

    // Each state gets a fresh ball, because one that already burns would refuse fire for that
    // reason and hide whether the state blocks it.
    for (MubBall::State s : {MubBall::climbing, MubBall::dragging, MubBall::detaching, MubBall::stuck_detaching}) {
        SCOPED_TRACE(s);
        MubBall* held = add(walker.get(), 0, 200);
        held->setState(s);
        EXPECT_FALSE(held->setOnFire(true));
        EXPECT_FALSE(held->isOnFire());
    }
    // In a blocked state the call changes nothing, so a ball lit earlier keeps burning even when
    // false is passed.
    ball->setState(MubBall::dragging);
    EXPECT_FALSE(ball->setOnFire(false));
    EXPECT_TRUE(ball->isOnFire());
}

// Despite its name the flag keeps fire away: once set, setOnFire fails until the ball touches a
// body with contact enabled or leaves the falling state. The collision handler is called directly,
// so no physics step is needed.
TEST_F(BallLevelTest, ATemporarilyInflammableBallCatchesFireOnlyAfterTouchingOrLanding) {
    walker->burntime = 2;
    MubBall* ball = add(walker.get(), 0, 0);
    ZezuZod::Body ground("ground", 1), ghostly("ghostly", 1);
    // A body without contact is passed through rather than touched, so colliding with it must
    // leave the flag in place.
    ghostly.setContactEnabled(false);
    ball->setTemporarilyInflammable(false);  // the argument does not matter
    EXPECT_FALSE(ball->setOnFire(true));
    ball->handleNonStickyCollision(&ghostly, Vector2(), Vector2(0, 1));
    EXPECT_FALSE(ball->setOnFire(true));
    ball->handleNonStickyCollision(&ground, Vector2(), Vector2(0, 1));
    EXPECT_TRUE(ball->setOnFire(true));

    MubBall* lander = add(walker.get(), 100, 0);
    lander->setTemporarilyInflammable(true);
    lander->setState(MubBall::standing);  // it stopped falling
    EXPECT_TRUE(lander->setOnFire(true));
}

// Two timers start when the ball is lit. The ignite delay of 0.5 s lights the strands after 25
// updates, and the burn time of 1 s kills the ball after 50. The checks stand one update to either
// side of each, at 24 and 26, then 49 and 51, so rounding in the clock cannot upset them.
TEST_F(BallLevelTest, ABurningBallLightsItsStrandsAfterTheDelayPlaysItsSoundRunsItsFlamesAndDies) {
    walker->burntime = 1;
    walker->ignitedelay = 0.5f;
    walker->soundIds[MubBall::SOUND_IGNITE] = {"SOUND_LEVEL_PLAIN"};
    int onFireEffect = walker->addParticleEffectId("flame");
    // An effect id alone starts nothing; it must also be tied to a state name, here the one for
    // burning.
    walker->addParticleEffectState(onFireEffect, "onfire");
    post->burnspeed = 1;
    post->fireparticles = "flame";
    MubBall* ball = add(walker.get(), 0, 0);
    MubBall* anchor = add(post.get(), 100, 0);
    MubStrand* strand = join(ball, anchor);
    ball->setState(MubBall::attached);
    updates(1);

    // Forgets whatever was played while setting up, since the next check compares the whole list
    // and not just a count.
    env.sounds().calls.clear();
    ASSERT_TRUE(ball->setOnFire(true));
    EXPECT_EQ(env.sounds().calls, std::vector<std::string>{"play sounds/plain 1.00"});
    EXPECT_EQ(ball->getEffectCount(), 1);
    EXPECT_TRUE(level->getScene()->containsObject(ball->getEffect(0)));
    updates(24);
    EXPECT_FALSE(strand->isBurning());
    updates(2);
    EXPECT_TRUE(strand->isBurning());
    // The burning ball is the strand's ball 0, so the fire runs forwards, from ball 0 to ball 1.
    EXPECT_FALSE(strand->burnsBackwards());
    updates(23);
    EXPECT_NE(ball->getState(), MubBall::dead);
    updates(2);
    EXPECT_EQ(ball->getState(), MubBall::dead);
}

// Adds a ball that holds three others and pops over one second. Its types are read from XML
// through the factory, since the contents have to be found by type name.
class PopTest : public BallLevelTest {
protected:
    void SetUp() override {
        // The base set-up comes first: it starts the factory and enters the level, and both are
        // used below.
        BallLevelTest::SetUp();
        env.write("res/balls/Kernel/balls.xml",
                  "<ball name='Kernel' shape='circle,40' mass='10' contains='3,Seed' popsound='SOUND_LEVEL_PLAIN'"
                  " popparticles='burst' popduration='1' popdelay='0,0'/>");
        env.write("res/balls/Seed/balls.xml", "<ball name='Seed' shape='circle,10' mass='2'/>");
        std::unique_ptr<MubBall> made = BallFactory::instance()->create("Kernel", 0, 0, 0, 0);
        // The plain pointer is taken before the move, after which made is empty.
        kernel = made.get();
        ASSERT_NE(kernel, nullptr);
        level->add(std::move(made));
    }

    MubBall* kernel = nullptr;
};

TEST_F(PopTest, ThreeContentsComeOutAtTheFirstUpdateAndPastAThirdAndTwoThirdsOfTheDuration) {
    ASSERT_EQ(kernel->getContentsCount(), 3);
    const int before = level->getMubBallCount();
    env.sounds().calls.clear();
    ASSERT_TRUE(kernel->pop(false));
    // A second pop is refused while the first is under way. Popping itself releases nothing; the
    // contents come out during later updates.
    EXPECT_FALSE(kernel->pop(false));
    EXPECT_EQ(kernel->getContentsCount(), 3);

    const float radius = float(dGeomSphereGetRadius(kernel->getGeom(0)));
    // The duration of 1 s is 50 updates, so a third falls at 16.7 and two thirds at 33.3. One seed
    // leaves at update 1, the next between 16 and 17, the last between 33 and 34, and each pair of
    // entries brackets one of these moments.
    const int expected[] = {2, 2, 1, 1, 0};
    const int at[] = {1, 16, 17, 33, 34};
    int done = 0;
    for (int i = 0; i < 5; ++i) {
        // The entries of at count from the start of the pop, so only the difference is run: 1, 15,
        // 1, 16 and 1 updates.
        updates(at[i] - done);
        done = at[i];
        SCOPED_TRACE(done);
        EXPECT_EQ(kernel->getContentsCount(), expected[i]);
        // Each seed that leaves the kernel joins the level in the same update. The kernel is part
        // of before and is still counted right after it dies.
        EXPECT_EQ(level->getMubBallCount(), before + 3 - expected[i]);
        // The popping ball shrinks with what is left of its contents.
        if (expected[i] > 0) {
            EXPECT_LT(float(dGeomSphereGetRadius(kernel->getGeom(0))), radius);
        }
    }
    EXPECT_EQ(kernel->getState(), MubBall::dead);
    // One sound for the whole pop, not one for each seed that comes out.
    EXPECT_EQ(played("play sounds/plain"), 1);
    // New balls go to the end of the level's list, so the indexes from before on are the seeds.
    for (int i = before; i < level->getMubBallCount(); ++i) {
        MubBall* seed = level->getMubBall(i);
        EXPECT_EQ(seed->getTemplate()->name, "Seed");
        EXPECT_TRUE(seed->isInWorld(world));
    }
}

// No update runs here: the burst effect enters the scene and the death times are set inside pop
// itself, while the contents are still in the kernel.
TEST_F(PopTest, KilledContentsDieSoonAfterComingOutAndTheBurstJoinsTheScene) {
    const size_t objects = level->getScene()->getObjects().size();
    ASSERT_TRUE(kernel->pop(true));
    EXPECT_EQ(level->getScene()->getObjects().size(), objects + 1);
    for (int i = 0; i < kernel->getContentsCount(); ++i) {
        const float dies = kernel->getContents(i)->getDeathTime() - kernel->getClock().getGameTime();
        // The earliest death, 1.1 s from now, lies past the popping time of 1 s, so even the last
        // seed is out before it dies.
        EXPECT_GE(dies, 1.1f);
        EXPECT_LT(dies, 1.6f);
    }
}

// In the sorting machine level a beauty popped without killing its contents
// brings in the level's second track, even when nothing comes out of it.
TEST_F(BallLevelTest, APoppedBeautySwitchesTheSortingMachinesMusicBeforeAskingForContents) {
    // Only level is replaced; world still refers to the "Field" level and is not for use in this
    // test.
    level = playLevel("GeneticSortingMachine");
    env.write("res/balls/Beauty/balls.xml",
              "<ball name='Beauty' shape='circle,30' mass='10' contains='1,Seed' popsound='SOUND_LEVEL_PLAIN'"
              " popparticles='burst' popduration='1' popdelay='0,0'/>");
    env.write("res/balls/Seed/balls.xml", "<ball name='Seed' shape='circle,10' mass='2'/>");
    // Has the same name as the type in the XML but no contents, which gives a beauty that cannot
    // pop.
    auto empty = balltest::makeType("Beauty");
    const std::string switched = "fadein sounds/gsm_alternate 3.00 loop";
    // Compares whole entries, unlike played, so the fade time and the looping have to match as
    // well.
    auto switches = [&] {
        return int(std::count(env.sounds().calls.begin(), env.sounds().calls.end(), switched));
    };
    // The field pops is the result of the first call; the second call must fail in every case. The
    // field switches counts over both calls, so 2 means that the refused one changed the music
    // too.
    struct Case {
        bool contents;
        bool killContents;
        bool pops;
        int switches;
    } cases[] = {
        {false, false, false, 2},  // nothing to pop, yet the music changes at each try
        {true, false, true, 2},    // popped, then already popped
        {true, true, true, 0},     // a deadly pop keeps the music
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.contents << c.killContents);
        // Collects what is logged while the ball is made, so that a failed creation can show the
        // first message in the assertion.
        LogCapture log;
        std::unique_ptr<MubBall> made = c.contents ? BallFactory::instance()->create("Beauty", 0, 0, 0, 0)
                                                   : std::make_unique<MubBall>("", empty.get(), rez->getTickClock());
        MubBall* ball = made.get();
        ASSERT_NE(ball, nullptr) << (log.lines().empty() ? "" : log.lines().front());
        level->add(std::move(made));
        env.sounds().calls.clear();
        EXPECT_EQ(ball->pop(c.killContents), c.pops);
        EXPECT_FALSE(ball->pop(c.killContents));
        EXPECT_EQ(switches(), c.switches);
        if (!c.contents) {
            // The owner returned by removeBall is dropped at once, which frees the ball while its
            // type still exists.
            level->removeBall(ball);  // its type goes with this test
        }
    }
}

// A copy for an undo point is drawn as a ball just made: full size, eyes
// shut, not blinking, no ghost; the rest of its state comes along.
TEST_F(BallLevelTest, ACopyStartsItsLooksAfresh) {
    walker->blinkcolor = 0xFF000000;
    MubBall* ball = add(walker.get(), 0, 0);
    // A blink start below zero means no blink yet, and blinks come at random, so this waits for
    // one, up to 5000 updates. Without it the blink checks on the copy would prove nothing.
    for (int i = 0; i < 5000 && ball->getBlinkStart(0) < 0.0f; ++i) updates(1);
    ASSERT_GE(ball->getBlinkStart(0), 0.0f);
    ball->setScale(0.5f);
    ball->setScaleFunction(walker->selectScale.get());
    ball->setGhostEnabled(true);
    ball->setGhostPosition(Vector2(3, 4));
    ball->lookAt(Vector2(100, 0));
    // The eyes have to be open before copying, or the check for shut eyes would pass for a plain
    // copy too.
    ASSERT_GT(ball->getEyeOpenness(), 0.0f);

    RozAva::Cloneable::CopyMap map;
    std::unique_ptr<MubBall> copy = RozAva::Cloneable::typedClone(*ball, &map);
    EXPECT_EQ(copy->getScale(), 1.0f);
    EXPECT_EQ(copy->getScaleFunction(), nullptr);
    EXPECT_EQ(copy->getEyeOpenness(), 0.0f);
    EXPECT_FALSE(copy->isGhostEnabled());
    for (int slot = 0; slot < MubBall::kBlinkSlots; ++slot) {
        EXPECT_EQ(copy->getBlinkStart(slot), -1.0f);
        EXPECT_EQ(copy->getBlinkEnd(slot), -1.0f);
    }
    // The ghost is switched off in the copy, yet its position is carried over with the rest of the
    // state.
    EXPECT_EQ(copy->getGhostPosition().y, 4.0f);
    EXPECT_EQ(copy->getPupilState(), ball->getPupilState());
    EXPECT_EQ(copy->getLookTarget().x, 100.0f);
}

TEST_F(BallLevelTest, SoundsAreThrottledAndFadeWithDistanceFromTheCamera) {
    walker->soundIds[MubBall::SOUND_DROP] = {"SOUND_LEVEL_PLAIN"};
    walker->soundIds[MubBall::SOUND_THROW] = {"SOUND_NOT_DECLARED"};
    MubBall* ball = add(walker.get(), 0, 0);
    env.sounds().calls.clear();
    // Three requests ask for throttling, at 10, 10.2 and 10.3 s, and one does not. Three sounds
    // are heard in all, so the throttle drops exactly one of those that ask for it.
    env.setTime(10);
    ball->playSound(MubBall::SOUND_DROP, 1, true);
    env.setTime(10.2f);
    ball->playSound(MubBall::SOUND_DROP, 1, true);
    env.setTime(10.3f);
    ball->playSound(MubBall::SOUND_DROP, 1, true);
    ball->playSound(MubBall::SOUND_DROP, 1, false);
    EXPECT_EQ(played("play sounds/plain"), 3);

    // The volume falls in a straight line to nothing at 5000 from the camera: at 2500 it is 0.8 *
    // (1 - 2500 / 5000) = 0.40. Farther out it stays at 0 rather than going negative, and the
    // sound is still played. Without distantsounds the distance is ignored.
    struct Case {
        float x;
        bool distant;
        const char* expected;
    } cases[] = {{2500, true, "play sounds/plain 0.40"}, {5000, true, "play sounds/plain 0.00"},
                 {9000, true, "play sounds/plain 0.00"}, {2500, false, "play sounds/plain 0.80"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        walker->distantsounds = c.distant;
        ball->setPosition(c.x, 0);
        ball->playSound(MubBall::SOUND_DROP, 0.8f, false);
        EXPECT_EQ(env.sounds().calls.back(), c.expected);
    }

    LogCapture log;
    const size_t calls = env.sounds().calls.size();
    // An id that is listed but not declared gets a log line and no sound, unlike an event with an
    // empty list.
    ball->playSound(MubBall::SOUND_THROW, 1, false);
    ball->playSound(MubBall::SOUND_PICKUP, 1, false);  // none listed: silently nothing
    EXPECT_TRUE(log.contains("sound not found for event id 0"));
    EXPECT_EQ(env.sounds().calls.size(), calls);
}

// Balls resting on a floor under gravity, so that walking balls stay walking.
class WalkingTest : public BallLevelTest {
protected:
    void SetUp() override {
        BallLevelTest::SetUp();
        auto* floor = new ZezuZod::Body("floor", 1);
        floor->setIsStatic(true);
        floor->addRectangleGeom(4000, 100, 100, 0, 0, 0, 0);
        // The floor is 100 high and centred at y -50, so its top lies at y 0 and balls rest just
        // above that line.
        floor->setPosition(0, -50);
        world->add(std::unique_ptr<ZezuZod::Body>(floor));
        world->add(std::make_unique<ZezuZod::LinearForceField>(ZezuZod::ForceField::FIELD_GRAVITY, Vector2(0, -0.5f),
                                                               0.5f, 0.0f, nullptr),
                   "gravity");
    }

    // A ball that has landed and walks.
    MubBall* walkingBall(float x) {
        MubBall* ball = add(walker.get(), x, 15);
        // The ball needs these updates to come down on the floor. The state is set afterwards
        // because a walker in the air goes back to falling.
        updates(3);
        ball->setState(MubBall::walking);
        return ball;
    }
};

// Going forward, the factor loses its fraction before it multiplies the walk speed, so 2.5 gives
// 2. Going backward it is left out, so a factor of 3 still gives -1.
TEST_F(WalkingTest, TheSpeedFactorDrivesTheMotorForwardButNeverBackward) {
    struct Case {
        float factor;
        bool backward;
        float expected;  // times the walk speed
    } cases[] = {{3, false, 3}, {3, true, -1}, {2.5f, false, 2}, {1, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.factor << (c.backward ? " backward" : ""));
        level->setBallSpeedFactor(c.factor);
        // The level moves to a new factor gradually, so this runs updates until the exact value is
        // reached, with a limit in case it never is.
        for (int i = 0; i < 400 && level->getBallSpeedFactor() != c.factor; ++i) updates(1);
        ASSERT_EQ(level->getBallSpeedFactor(), c.factor);
        // The index of the case spaces the walkers 200 apart, so that they do not push each other.
        MubBall* ball = walkingBall(float(200 * int(&c - cases)));
        // The sign of the motor's speed is the walking direction, and the next retune keeps that
        // sign.
        if (c.backward) ball->getMotor()->setRotationSpeed(-1);
        // Past a sixth update, with the one-in-300 turning check quiet.
        for (int i = 0; i < 6; ++i) updates(1);
        EXPECT_FLOAT_EQ(ball->getMotor()->getRotationSpeed(), c.expected * ball->getWalkSpeed());
        EXPECT_FLOAT_EQ(ball->getMotor()->getMaxForce(), walker->walkforce);
        ball->setState(MubBall::standing);
    }
}

TEST_F(WalkingTest, AnUndiscoveredWalkerStandsAndAWalkerInTheAirFalls) {
    MubBall* ball = walkingBall(0);
    ball->setDiscovered(false);
    updates(6);
    EXPECT_EQ(ball->getMotor()->getRotationSpeed(), 0.0f);
    // Lifted far above the floor it has nothing under it, and the walking state does not survive
    // the next two updates.
    ball->setPosition(0, 500);
    updates(2);
    EXPECT_EQ(ball->getState(), MubBall::falling);
}

// Climbers on strands between posts that never move.
class ClimbTest : public BallLevelTest {
protected:
    // Puts the climber exactly on the ball where its path starts: ball 0 when going forwards, ball
    // 1 when reversed. setPath then makes it climb, with progress counted from that end.
    MubBall* climberOn(MubStrand* strand, bool reversed) {
        MubBall* ball = add(walker.get(), 0, 0);
        MubBall* start = reversed ? strand->getBall1() : strand->getBall0();
        ball->setPosition(start->getPosition());
        ball->setPath(strand, reversed);
        return ball;
    }
};

TEST_F(ClimbTest, AtABallWithNoUsableStrandTheClimberFallsAndTakesNoStrandForHalfASecond) {
    MubBall* a = add(post.get(), 0, 0);
    MubBall* b = add(post.get(), 100, 0);
    MubBall* c = add(post.get(), 100, 100);
    MubBall* d = add(post.get(), 200, 0);
    MubStrand* path = join(a, b);
    // Of the ways on from b, this one is inactive and the one to d burns, so neither can be taken.
    join(b, c)->setIsActive(false);
    post->fireparticles = "flame";
    // So slow that the strand goes on burning through the whole test instead of being used up.
    post->burnspeed = 0.001f;
    join(b, d)->setOnFire(true, d);
    MubBall* ball = climberOn(path, false);
    updates(9);
    EXPECT_EQ(ball->getState(), MubBall::climbing);
    EXPECT_FLOAT_EQ(ball->getClimbProgress(), 0.9f);
    // The strand it came along is the one way left: it climbs back.
    updates(1);
    EXPECT_EQ(ball->getState(), MubBall::climbing);
    EXPECT_EQ(ball->getPathEnd(), a);
    // Nine updates bring it to 0.9 on the way back to a. The path is then switched off, so on
    // arrival even the way back is closed and it has to fall.
    updates(9);
    path->setIsActive(false);
    updates(1);
    EXPECT_EQ(ball->getState(), MubBall::falling);
    // Leaving a strand must lower its climber count, or the strand would go on looking crowded.
    EXPECT_EQ(path->climbers, 0);
    EXPECT_FALSE(ball->canClimb());
    // 25 updates are the half second after which strands may be taken again.
    updates(25);
    EXPECT_TRUE(ball->canClimb());
}

TEST_F(ClimbTest, AStrandWithTwoClimbersIsOnlyAnOrdinaryChoiceUnlessTheExitWantsTheType) {
    MubBall* start = add(post.get(), 0, 0);
    MubBall* end = add(post.get(), 100, 0);
    MubBall* crowdedEnd = add(post.get(), 200, 0);
    MubBall* freeEnd = add(post.get(), 100, 100);
    MubStrand* path = join(start, end);
    MubStrand* crowded = join(end, crowdedEnd);
    MubStrand* open = join(end, freeEnd);
    // Set by hand: the count alone makes a strand crowded, with no climbers really on it.
    crowded->climbers = 2;
    // Climbers head for lower values. From end, at 100, both crowdedEnd at 0 and freeEnd at 50 are
    // improvements, while going back to start at 200 is not.
    start->setPathValue(200);
    end->setPathValue(100);
    crowdedEnd->setPathValue(0);
    freeEnd->setPathValue(50);
    MubBall* ball = climberOn(path, false);

    // The choice is random among equals, so it is drawn 40 times and the set shows which strands
    // can come up at all.
    std::set<MubStrand*> chosen;
    for (int i = 0; i < 40; ++i) chosen.insert(ball->getNextPathEdge());
    EXPECT_EQ(chosen, std::set<MubStrand*>{open});

    auto exit = std::make_unique<LevelExit>(0, 500, 50);
    // The filter is a list, and the type matches as its second entry, after a comma and a space.
    exit->setFilter("Other, Walker");
    level->setExit(std::move(exit), false);
    chosen.clear();
    for (int i = 0; i < 40; ++i) chosen.insert(ball->getNextPathEdge());
    EXPECT_EQ(chosen, (std::set<MubStrand*>{open, crowded}));
}

TEST_F(ClimbTest, AClimberWhoseGoalIsPulledOffTurnsBackAtDoubleSpeedUnlessItCameFromADeadEnd) {
    MubBall* a = add(post.get(), 0, 0);
    MubBall* b = add(post.get(), 100, 0);
    MubBall* c = add(post.get(), 0, 100);
    MubStrand* path = join(a, b);
    join(a, c);  // a is no dead end
    MubBall* ball = climberOn(path, false);
    updates(3);
    ASSERT_FLOAT_EQ(ball->getClimbProgress(), 0.3f);
    b->setState(MubBall::detaching);
    updates(1);
    EXPECT_TRUE(ball->isClimbReversed());
    // Turning round mirrors the progress, 1 - 0.3 = 0.7, and the doubled step of 0.2 in the same
    // update makes 0.9.
    EXPECT_FLOAT_EQ(ball->getClimbProgress(), 0.9f);
    EXPECT_EQ(ball->getPathEnd(), a);

    MubBall* d = add(post.get(), 300, 0);
    MubBall* e = add(post.get(), 400, 0);
    // This is the only strand at d, so turning back would lead nowhere and the climber keeps its
    // direction.
    MubStrand* lone = join(d, e);
    MubBall* onward = climberOn(lone, false);
    updates(2);
    e->setState(MubBall::detaching);
    updates(1);
    EXPECT_FALSE(onward->isClimbReversed());
    // Two normal steps give 0.2 and the third is doubled, so it hurries onward as well: 0.2 + 0.2
    // = 0.4.
    EXPECT_FLOAT_EQ(onward->getClimbProgress(), 0.4f);
}

TEST_F(ClimbTest, UndiscoveredClimbersAndClimbersUnderAPointerStandStill) {
    MubBall* a = add(post.get(), 0, 0);
    MubBall* b = add(post.get(), 100, 0);
    // Both ends sleep too, because a discovered ball wakes the ones its strands lead to and would
    // rouse the climber during the 60 updates.
    a->setDiscovered(false);
    b->setDiscovered(false);
    MubStrand* path = join(a, b);
    MubBall* sleeper = climberOn(path, false);
    sleeper->setDiscovered(false);
    updates(60);
    EXPECT_EQ(sleeper->getClimbProgress(), 0.0f);
    EXPECT_FALSE(sleeper->isDiscovered());

    a->setDiscovered(true);
    b->setDiscovered(true);
    MubBall* held = climberOn(path, false);
    // Pointer 0 hovers over it: the level makes it the pointer's candidate.
    Dez::Camera* camera = level->getScene()->getCamera();
    env.mouse(0).fireEnterEvent();
    env.mouse(0).setPosition(camera->worldToScreen(held->getPosition(), 0.0f));
    updates(5);
    EXPECT_EQ(level->getSelectionCandidate(0), held);
    EXPECT_EQ(held->getClimbProgress(), 0.0f);
    // With the pointer far away the ball is let go within the next update and takes its normal
    // step of 0.1 in it.
    env.mouse(0).setPosition(camera->worldToScreen(Vector2(0, 1000), 0.0f));
    updates(1);
    EXPECT_FLOAT_EQ(held->getClimbProgress(), 0.1f);
}

TEST_F(ClimbTest, ABurningClimberLightsTheBallItReaches) {
    walker->burntime = 10;
    post->burntime = 10;
    MubBall* a = add(post.get(), 0, 0);
    MubBall* b = add(post.get(), 100, 0);
    MubBall* ball = add(walker.get(), 0, 0);
    // It has to be lit before setPath, since a climbing ball refuses fire.
    ASSERT_TRUE(ball->setOnFire(true));
    ball->setPath(join(a, b), false);
    updates(9);
    EXPECT_FALSE(b->isOnFire());
    updates(1);
    EXPECT_TRUE(b->isOnFire());
}

TEST_F(BallLevelTest, AnAttachedDiscoveredBallWakesTheBallsAtTheOtherEndsOfItsStrands) {
    MubBall* awake = add(post.get(), 0, 0);
    MubBall* sleeper = add(post.get(), 100, 0);
    sleeper->setDiscovered(false);
    join(awake, sleeper);
    env.sounds().calls.clear();
    // Waking does not come at a fixed update, so this waits up to 400 and stops at once when it
    // happens, leaving just the one sound to count.
    for (int i = 0; i < 400 && !sleeper->isDiscovered(); ++i) updates(1);
    EXPECT_TRUE(sleeper->isDiscovered());
    EXPECT_EQ(played("play null"), 1);  // one of the discovery sounds
}

TEST_F(BallLevelTest, TheGameObjectCachesTheClockForBallsAndKnowsThePointersCandidates) {
    rez->setTimeFactor(0.5f);
    updates(3);
    EXPECT_FLOAT_EQ(rez->getTickClock().getGameTime(), rez->getGameTime());
    EXPECT_FLOAT_EQ(rez->getTickClock().getTimeFactor(), 0.5f);
    // A change within an update reaches the balls at the next one.
    rez->setTimeFactor(0.25f);
    // The clock for the balls is a copy refreshed once per update, so all balls see the same
    // factor during an update even if the game changes it midway.
    EXPECT_FLOAT_EQ(rez->getTickClock().getTimeFactor(), 0.5f);
    updates(1);
    EXPECT_FLOAT_EQ(rez->getTickClock().getTimeFactor(), 0.25f);

    MubBall* ball = add(walker.get(), 0, 0);
    EXPECT_FALSE(rez->isSelectionCandidate(ball));
    level->setSelectionCandidate(3, ball);
    EXPECT_TRUE(rez->isSelectionCandidate(ball));
    // The owner is kept so that the ball is still alive when it is asked about: it stops being a
    // candidate by leaving the level, not by being freed.
    std::unique_ptr<MubBall> takenBall = level->removeBall(ball);
    EXPECT_FALSE(rez->isSelectionCandidate(ball));
    takenBall.reset();
}

TEST_F(BallLevelTest, LoadingTheGameAsksForATimeBugOnce) {
    // Starts after the set-up, so only messages from the load below are counted.
    LogCapture log;
    rez->load();
    EXPECT_EQ(log.count("no ball of type \"TimeBug\" made"), 1);
}

}  // namespace

namespace {

TEST_F(BallLevelTest, ParticleEffectsFollowTheStatesAndOutliveTheBallInTheScene) {
    const int glow = walker->addParticleEffectId("glow");
    walker->addParticleEffectState(glow, "attached");
    const int sleepy = walker->addParticleEffectId("flame");
    walker->addParticleEffectState(sleepy, "sleeping");
    const int missing = walker->addParticleEffectId("noSuchEffect");
    walker->addParticleEffectState(missing, "attached");
    Dez::Scene* scene = level->getScene();

    // Made by hand rather than with add, because the ball must already be asleep when it joins the
    // level, which is when its sleeping effect starts.
    auto* sleeper = new MubBall("", walker.get(), rez->getTickClock());
    sleeper->setDiscovered(false);
    level->add(std::unique_ptr<MubBall>(sleeper));
    ASSERT_EQ(sleeper->getEffectCount(), 1);
    SimpleParticleEffect* zzz = sleeper->getEffect(0);
    EXPECT_EQ(zzz->getId(), "flame");
    sleeper->setDiscovered(true);
    EXPECT_EQ(sleeper->getEffectCount(), 0);
    EXPECT_FALSE(zzz->emitting);
    EXPECT_TRUE(scene->containsObject(zzz));  // the scene frees it once its particles are gone

    MubBall* ball = add(walker.get(), 0, 0);
    EXPECT_EQ(ball->getEffectCount(), 0);
    ball->setState(MubBall::attached);
    ASSERT_EQ(ball->getEffectCount(), 1);  // the missing effect gives none
    SimpleParticleEffect* effect = ball->getEffect(0);
    EXPECT_TRUE(scene->containsObject(effect));
    // The anchor is what makes an effect follow the ball. Leaving the state clears it, and the
    // effect then stays at its last place while its particles run out.
    EXPECT_EQ(effect->getAnchor(), ball);
    ball->setPosition(50, 70);
    EXPECT_FLOAT_EQ(effect->getPosition().x, 50.0f);
    ball->setState(MubBall::falling);
    EXPECT_EQ(ball->getEffectCount(), 0);
    EXPECT_EQ(effect->getAnchor(), nullptr);
    EXPECT_FALSE(effect->emitting);
    EXPECT_FLOAT_EQ(effect->getPosition().y, 70.0f);

    // A ball that goes leaves its effects to the scene; one taken out of the
    // scene is its taker's, and the ball only stops it.
    ball->setState(MubBall::attached);
    SimpleParticleEffect* kept = ball->getEffect(0);
    std::unique_ptr<Dez::SceneObject> taken = scene->removeObject(kept);
    // The ball lets go of the effect here, before the taker frees it; in the other order the ball
    // would still refer to a freed effect.
    ball->setState(MubBall::falling);
    EXPECT_FALSE(kept->emitting);
    taken.reset();
    ball->setState(MubBall::attached);
    SimpleParticleEffect* left = ball->getEffect(0);
    level->removeBall(ball);
    EXPECT_TRUE(scene->containsObject(left));
    // The ball is gone by now, so an anchor still set would point to freed memory.
    EXPECT_EQ(left->getAnchor(), nullptr);
    updates(50);
    EXPECT_FALSE(scene->containsObject(left));
}

// A braking state sets the speed to 0 with a large force, while falling sets only the force to 0
// and leaves the speed at 1, so the ball spins freely.
TEST_F(WalkingTest, EachStateSetsTheMotorAndAClimberTurnsUprightAlongItsWay) {
    walker->hingedrag = true;
    struct Case {
        MubBall::State state;
        float speed, force;
    } cases[] = {{MubBall::attached, 0, 10000}, {MubBall::stuck_detaching, 0, 10000},
                 {MubBall::dragging, 0, 1000},  {MubBall::falling, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        MubBall* ball = add(walker.get(), float(100 * int(&c - cases)), 300);
        // A speed other than 0 shows which states really reset it.
        ball->getMotor()->setRotationSpeed(1);
        ball->setState(c.state);
        // The motor is not retuned at every update; six are enough to take in one retune.
        updates(6);
        EXPECT_FLOAT_EQ(ball->getMotor()->getRotationSpeed(), c.speed);
        EXPECT_FLOAT_EQ(ball->getMotor()->getMaxForce(), c.force);
    }

    // Climbing right, a climber turns 5 % of the way to standing upright
    // (-90 degrees for a rightward path) at each retune.
    post->isStatic = true;
    MubBall* a = add(post.get(), 0, 500);
    MubBall* b = add(post.get(), 1000, 500);
    auto* path = new MubStrand(post.get(), a, b);
    level->add(std::unique_ptr<MubStrand>(path));
    MubBall* climber = add(walker.get(), 0, 500);
    climber->setPath(path, false);
    updates(6);
    EXPECT_FLOAT_EQ(climber->getMotor()->getMaxForce(), 10.0f);
    EXPECT_EQ(climber->getMotor()->getRotationSpeed(), 0.0f);
    // One retune gives about -0.079. A second would bring it to about -0.153, well outside the
    // tolerance, so this also checks that only one took place.
    EXPECT_NEAR(climber->getRotation(), 0.05f * -1.5707964f, 1e-3);
}

TEST_F(WalkingTest, AWalkerTurnsAtAWall) {
    MubBall* ball = walkingBall(0);
    // Passed only to the collision handler and never put in the world, so each contact direction
    // is exactly the one given.
    ZezuZod::Body wall("wall", 1);
    ball->getMotor()->setRotationSpeed(0.5f);
    ball->handleNonStickyCollision(&wall, Vector2(), Vector2(0.7f, 0.7f));  // 45 degrees up: a slope
    EXPECT_FLOAT_EQ(ball->getMotor()->getRotationSpeed(), 0.5f);
    ball->handleNonStickyCollision(&wall, Vector2(), Vector2(-1, 0.2f));  // against its turning
    EXPECT_FLOAT_EQ(ball->getMotor()->getRotationSpeed(), 0.5f);
    // Now the contact is steep and faces the way the walker is heading, so the speed changes sign
    // and keeps its size.
    ball->handleNonStickyCollision(&wall, Vector2(), Vector2(1, 0.2f));
    EXPECT_FLOAT_EQ(ball->getMotor()->getRotationSpeed(), -0.5f);
}

TEST_F(WalkingTest, AWalkerTurnsWhenItHardlyMovedSinceTheLastCheck) {
    // Hardly moving from where the last check was (the origin at first), it
    // turns when the one-in-300 check comes.
    walker->walkspeed = 0.0001f;
    MubBall* slow = walkingBall(0);
    // Already turning forward, whichever update the check comes on.
    slow->getMotor()->setRotationSpeed(slow->getWalkSpeed());
    // The last check position starts at the origin, while the ball rests with its centre above y
    // 0. A y other than 0 therefore shows that the random check has come.
    for (int i = 0; i < 5000 && slow->getLastCheckPosition().y == 0.0f; ++i) updates(1);
    ASSERT_NE(slow->getLastCheckPosition().y, 0.0f);
    EXPECT_LT(slow->getMotor()->getRotationSpeed(), 0.0f);
}

}  // namespace
