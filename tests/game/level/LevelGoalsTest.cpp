// The exit's opening and closing, the end test with its goals, and the
// stranded test, on levels with real balls in a real world.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Messenger.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Scene.h"
#include "game/balls/BallFactory.h"
#include "game/balls/MubBall.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubStrand.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/level/EndCriteriaCollision.h"
#include "game/level/EndCriteriaHeight.h"
#include "game/level/EndCriteriaMessage.h"
#include "game/level/EndCriteriaNoGeom.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelModel.h"
#include "game/level/Pipe.h"
#include "physics/Body.h"
#include "physics/RadialForceField.h"
#include "physics/World.h"
#include "support/GameFlowFixture.h"
#include "support/LevelTestSupport.h"
#include "support/LogCapture.h"

namespace {

using RozAva::Vector2;

// The prefix goes before each id, giving names such as SOUND_GLOBAL_SUCK_LOOP. The paths are what
// the tests look for among the recorded sound calls, as in "stop sounds/suck_loop".
const char* const kExitSounds =
    "<list><resources id='exit_sounds'><SetDefaults path='sounds/' idprefix='SOUND_GLOBAL_'/>"
    "<sound id='PIPE_ACTIVATED' path='pipe_activated'/><sound id='SUCK_BEGIN' path='suck_begin'/>"
    "<sound id='SUCK_LOOP' path='suck_loop'/><sound id='SUCK_END' path='suck_end'/>"
    "</resources></list>";

// No level is played in SetUp. The helpers that make balls add them to whatever `level` points to,
// so a test must set it before calling them.
class LevelGoalsTest : public GameFlowFixture {
protected:
    // The ball types have to be written before a test plays its level, because those levels and
    // the helpers name Walker and Stone.
    void SetUp() override {
        BallFactory::init(rez->getTickClock());
        leveltest::writeBallTypes(env);
        env.write("exit_sounds.xml", kExitSounds);
        resources->parseResourceFile("exit_sounds.xml", nullptr);
        resources->loadResourceGroup("exit_sounds");
    }
    // Rez goes while the ball factory still stands, so whatever is torn down with it can still
    // reach the factory.
    void TearDown() override {
        Rez::destroy();
        BallFactory::destroy();
    }

    // The plain pointer is taken before the move, which leaves the owning one empty. The level
    // owns the ball from then on, and the result is good only while the level keeps it.
    MubBall* ball(const char* type, float x, float y) {
        std::unique_ptr<MubBall> ownedMade = BallFactory::instance()->create(type, x, y, 0, 0);
        MubBall* made = ownedMade.get();
        level->add(std::move(ownedMade));
        return made;
    }
    // A walker held by a strand to a stone: actively attached.
    MubBall* attachedWalker(float x, float y) {
        // Adds two balls, the walker first and then its stone 100 units below it. Tests that count
        // balls or fetch them by index rely on that order.
        MubBall* walker = ball("Walker", x, y);
        MubBall* stone = ball("Stone", x, y - 100);
        walker->setState(MubBall::attached);
        stone->setState(MubBall::attached);
        level->add(std::make_unique<MubStrand>(walker->getTemplate(), walker, stone));
        return walker;
    }
    // Matches any part of a recorded call, so a bare file name finds the sound whatever was done
    // with it, while a leading "stop" narrows the search. Calls pile up until a test clears them.
    bool played(const char* id) {
        for (const std::string& call : env.sounds().calls) {
            if (call.find(id) != std::string::npos) return true;
        }
        return false;
    }
    // The caller owns the button and lends the level a plain pointer. The tests set that pointer
    // back to null before the button goes out of scope.
    std::unique_ptr<Dez::ButtonGizmo> button(const char* id) {
        auto made = std::make_unique<Dez::ButtonGizmo>(id, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                       nullptr, nullptr, nullptr);
        made->setTextColor(1, 1, 1, 1, 1, 1, 1, 1);
        return made;
    }

    LevelModel* level = nullptr;
};

TEST_F(LevelGoalsTest, TheExitOpensAndClosesAsAnAttachedBallComesAndGoes) {
    level = playLevel("Exit", leveltest::levelXml("<levelexit pos='0,0' radius='50'/>"
                                                  "<pipe><Vertex x='0' y='0'/><Vertex x='0' y='200'/></pipe>"));
    // The walker stands 200 from the exit, well beyond its radius of 50. Only the walker is moved
    // later: its stone stays at (200, -100), so it never comes into reach itself.
    MubBall* walker = attachedWalker(200, 0);
    level->suckBalls();
    EXPECT_FALSE(level->isExitReachable());

    // About 14 units from the exit, inside the radius.
    walker->setPosition(10, 10);
    level->suckBalls();
    EXPECT_TRUE(level->isExitReachable());
    EXPECT_TRUE(played("pipe_activated"));
    EXPECT_TRUE(level->getExitForceField()->enabled);
    EXPECT_TRUE(level->getPipe()->isActive());
    // The walker stands at height 10 but looks at height 0, where the exit is.
    EXPECT_EQ(walker->getLookTarget().y, 0.0f);

    // Without the clearing, a stop recorded earlier could pass for the one that closing the exit
    // must cause.
    env.sounds().calls.clear();
    walker->setPosition(200, 10);
    level->suckBalls();
    EXPECT_FALSE(level->isExitReachable());
    EXPECT_TRUE(played("stop sounds/suck_loop"));
    EXPECT_FALSE(level->getExitForceField()->enabled);
    EXPECT_FALSE(level->getPipe()->isActive());

    // A latched opening stays open.
    level->setExitReachable(true, true);
    // About 707 units away. At 200 the exit closed above, so only the latch can be holding it open
    // here.
    walker->setPosition(500, 500);
    level->suckBalls();
    EXPECT_TRUE(level->isExitReachable());
}

// Both balls are well inside the radius, so distance cannot be what keeps the exit shut: the first
// has no strand, and the second has one but is being dragged.
TEST_F(LevelGoalsTest, AFreeOrDraggedBallDoesNotOpenTheExit) {
    level = playLevel("Exit", leveltest::levelXml("<levelexit pos='0,0' radius='50'/>"));
    MubBall* loose = ball("Walker", 0, 0);
    level->suckBalls();
    EXPECT_FALSE(level->isExitReachable());
    // Its stone is attached too, but at (5, -95) it is about 95 units from the exit and cannot
    // open it in the walker's place.
    MubBall* held = attachedWalker(5, 5);
    held->setState(MubBall::dragging_attached);
    level->suckBalls();
    EXPECT_FALSE(level->isExitReachable());
    (void)loose;
}

TEST_F(LevelGoalsTest, AFreeBallAtTheOpenExitGoesIntoThePipeWithASplat) {
    level = playLevel("Exit", leveltest::levelXml("<levelexit pos='0,0' radius='50'/>"
                                                  "<pipe><Vertex x='0' y='0'/><Vertex x='0' y='200'/></pipe>"));
    // This walker only serves to open the exit. It stays attached, so the free ball below is the
    // one to be collected.
    attachedWalker(10, 10);
    level->suckBalls();
    ASSERT_TRUE(level->isExitReachable());
    // About 21 units from the exit, within the radius of 50.
    MubBall* free = ball("Walker", -20, 5);
    free->getTemplate()->setSplatImageIds({"IMAGE_SPLAT"});
    free->setState(MubBall::falling);
    free->setVelocity(0, -3);
    // The scene keeps its objects in depth order, so the splat is told apart
    // by not having been there before.
    const std::vector<Dez::SceneObject*> objectsBefore = level->getScene()->getObjects();

    // A single tick has to do it all: change the state to pipe, count the ball, take it out of the
    // physics world and add the splat to the scene.
    level->tick();
    EXPECT_EQ(free->getState(), MubBall::pipe);
    EXPECT_EQ(level->getBallsCollected(), 1);
    EXPECT_FALSE(free->isInWorld(nullptr));
    int splatParticles = 0;
    const auto& objects = level->getScene()->getObjects();
    for (Dez::SceneObject* object : objects) {
        if (std::find(objectsBefore.begin(), objectsBefore.end(), object) != objectsBefore.end()) continue;
        // Summed over all new effects, so the six particles may come from one effect or several.
        if (auto* splat = dynamic_cast<SimpleParticleEffect*>(object)) splatParticles += splat->getEmittedCount();
    }
    EXPECT_EQ(splatParticles, 6);
}

TEST_F(LevelGoalsTest, FiveOfFiveDropsTheContinueButtonOnceAndHidesTheButtons) {
    level = playLevel("Five", leveltest::levelXml("<levelexit pos='0,0' radius='50'/>", "ballsrequired='5'"));
    auto retry = button("retry");
    auto menu = button("menu");
    level->retryButton = retry.get();
    level->menuButton = menu.get();
    // Set directly to the required number, so no ball has to travel through the exit.
    level->ballsCollected = 5;
    LogCapture log;
    // Six seconds of play at 50 updates a second. The goal stays reached all that time, so a
    // button dropped on every tick would log the layout many times.
    updates(300);
    EXPECT_EQ(log.count("scale="), 1);  // the tank is laid out once, as the button drops
    EXPECT_TRUE(level->exitGoalReached);
    EXPECT_FALSE(retry->isVisible());
    EXPECT_FALSE(retry->isEnabled());
    EXPECT_FALSE(menu->isVisible());
    level->retryButton = nullptr;
    level->menuButton = nullptr;
}

// One call to isMet may answer false although a high ball exists, so the goal is asked repeatedly.
// The bound is one call for each ball on the level.
TEST_F(LevelGoalsTest, AHeightGoalFindsTheOneHighBallAmongFortyWithinFortyTests) {
    level = playLevel("High", leveltest::levelXml("<BallInstance type='Stone' id='s'/>"));
    for (int i = 0; i < 37; ++i) ball("Walker", float(i * 40), 0);
    // One stone from the level, 37 walkers and this pair make 40. The pair's stone hangs at 350,
    // under the line at 400, which leaves a single ball above it.
    attachedWalker(0, 450);  // with its stone below the line: 40 balls
    ASSERT_EQ(level->getMubBallCount(), 40);
    EndCriteriaHeight goal(400);
    int tests = 0;
    while (tests < 40 && !goal.isMet(*level)) ++tests;
    // `tests` counts only the calls that failed. A goal met on the fortieth call leaves it at 39,
    // and 40 means it was never met.
    EXPECT_LT(tests, 40);

    EndCriteriaHeight low(400);
    // Index 38 follows from the order of adding: 0 is the level's own stone, 1 to 37 the loose
    // walkers, 38 the high walker and 39 its stone.
    level->getMubBall(38)->setPosition(0, 0);  // the high ball comes down
    // Twice as many calls as there are balls, so a goal that goes through them in turn would come
    // past each one more than once.
    for (int i = 0; i < 80; ++i) EXPECT_FALSE(low.isMet(*level));
}

// The flow plays one level while an undo copy or the next level exists beside
// it: a goal judges the level it is asked about, whichever one is being played.
TEST_F(LevelGoalsTest, AHeightGoalMeasuresTheLevelItIsAskedAboutNotThePlayedOne) {
    level = playLevel("Played", leveltest::levelXml("<BallInstance type='Stone' id='s'/>"));
    attachedWalker(0, 450);
    // Loaded but not played, and owned by the test. The assertion that follows makes sure the
    // first level is still the one in play.
    std::unique_ptr<LevelModel> aside(loadLevel("Aside", leveltest::levelXml("<BallInstance type='Stone' id='s'/>")));
    ASSERT_EQ(model->getLevelModel(), level);

    EndCriteriaHeight onAside(400);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(onAside.isMet(*aside)) << "test " << i;

    LevelModel* played = level;
    // The helpers add to `level`, so it points at the other level for this one call and is then
    // put back.
    level = aside.get();
    attachedWalker(0, 450);
    level = played;
    // Index 1 is the walker: the level's own stone came first and the walker's stone after it. Now
    // the high ball is on the other level only, the reverse of the first half.
    level->getMubBall(1)->setPosition(0, 0);  // the played level's high ball comes down
    EndCriteriaHeight again(400);
    bool met = false;
    for (int i = 0; i < 10 && !met; ++i) met = again.isMet(*aside);
    EXPECT_TRUE(met);
    EndCriteriaHeight onPlayed(400);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(onPlayed.isMet(*level)) << "test " << i;
}

TEST_F(LevelGoalsTest, AHeightGoalWithoutBallsIsNotMet) {
    level = playLevel("Empty");
    // The line is so low that a ball anywhere near the origin would be above it. Only the lack of
    // balls can make the answer false.
    EndCriteriaHeight goal(-1000);
    EXPECT_FALSE(goal.isMet(*level));
}

TEST_F(LevelGoalsTest, AMessageGoalIsMetOnceItsDelayHasPassed) {
    level = playLevel("Message");
    EndCriteriaMessage goal(*rez, "finished", 2.0f);
    // Cloned before the message is sent, so the copy can learn of it only by listening for itself.
    std::unique_ptr<EndCriteria> copy(goal.clone());
    EXPECT_FALSE(goal.isMet(*level));
    RozAva::Messenger::instance()->sendMessage("finished", nullptr, nullptr);
    const float sent = rez->getGameTime();
    EXPECT_FLOAT_EQ(static_cast<EndCriteriaMessage*>(copy.get())->getTriggerTime(), sent + 2.0f);  // copies listen too
    updates(100);  // exactly 2 s
    // The trigger time itself is not yet enough. The goal is met on the first update after it.
    EXPECT_FALSE(goal.isMet(*level));
    updates(1);
    EXPECT_TRUE(goal.isMet(*level));
    EXPECT_TRUE(copy->isMet(*level));
}

TEST_F(LevelGoalsTest, ACopiedCollisionGoalKeepsItsStartTime) {
    level = playLevel("Touch");
    EndCriteriaCollision goal("lid", "box", 1.0f);
    goal.init(*level);
    ZezuZod::Body lid("lid", 1), box("box", 1), other("other", 1);
    // The lid touches something other than the box, so the start time stays negative, which marks
    // a touch that has not happened.
    goal.handleCollision(nullptr, &lid, &other, Vector2(), Vector2(), 0);
    EXPECT_LT(goal.getStartTime(), 0.0f);
    updates(10);
    // The bodies come in the opposite order to the goal's ids, and the touch must count all the
    // same.
    goal.handleCollision(nullptr, &box, &lid, Vector2(), Vector2(), 0);
    const float touched = rez->getGameTime();
    EXPECT_FLOAT_EQ(goal.getStartTime(), touched);
    std::unique_ptr<EndCriteria> copy(goal.clone());
    EXPECT_FLOAT_EQ(static_cast<EndCriteriaCollision*>(copy.get())->getStartTime(), touched);
    EXPECT_FALSE(copy->isMet(*level));
    // Fifty updates make one second, the goal's whole delay. Unlike the message goal, this one is
    // met as soon as the delay is reached.
    updates(50);
    EXPECT_TRUE(copy->isMet(*level));
}

TEST_F(LevelGoalsTest, AGoalMetInTheEndTestIsHandedOnByKind) {
    level = playLevel("NoGeom", leveltest::levelXml("<endonnogeom/>"));
    auto* mover = new ZezuZod::Body("mover", 1);
    mover->addCircleGeom(10, 1, 0, 0, 0);
    // The category bit makes the body count as moving geometry. While such a body is in the world
    // the goal is not met.
    mover->setCategoryBits(MubBall::CATEGORY_MOVING_GEOM);
    ZezuZod::World* world = level->getScene()->getSimulation();
    world->add(std::unique_ptr<ZezuZod::Body>(mover));
    LogCapture log;
    level->checkEndOfLevel();
    EXPECT_FALSE(log.contains("goal met"));
    world->remove(mover);
    level->checkEndOfLevel();
    EXPECT_TRUE(log.contains("goal met: nogeom"));
}

// Two required, no time bugs, one free and one detachable attached walker and
// one sleeping one: still possible. Three required with the same balls: the
// player needs all of them, still possible. Three required and a second
// sleeping walker: lit.
TEST_F(LevelGoalsTest, TheRetryButtonLightsWhenTheLevelCanNoLongerBeFinished) {
    // Each case plays a fresh level with its own balls. The attached walker's stone is there in
    // every case and does not make up for a missing walker: the last case needs three and is lit.
    struct Case {
        int required;
        int sleeping;
        bool lit;
    };
    for (const Case& c : {Case{2, 1, false}, Case{3, 1, false}, Case{3, 2, true}}) {
        level = playLevel("Stranded" + std::to_string(c.required) + std::to_string(c.sleeping),
                          leveltest::levelXml("<levelexit pos='0,0' radius='50'/>",
                                              "ballsrequired='" + std::to_string(c.required) + "'"));
        ball("Walker", 300, 0);
        attachedWalker(300, 300);
        for (int i = 0; i < c.sleeping; ++i) ball("Walker", -300, float(i * 50))->setDiscovered(false);
        auto retry = button("retry");
        level->retryButton = retry.get();
        level->checkIfPlayerIsStranded();
        // Comparing the two truth values checks both ways, that the button lights when it should
        // and that it stays unlit otherwise.
        EXPECT_EQ(retry->getTextColor() == 0xFFFFFFFFu, c.lit) << c.required << " " << c.sleeping;
        level->retryButton = nullptr;
    }
}

}  // namespace
