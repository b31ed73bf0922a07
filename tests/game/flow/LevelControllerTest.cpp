// The in-level controller on "Foothold" with real balls and ODE: what a press,
// the wheel, the strand keys and the level's messages do.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Messenger.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/balls/MubBall.h"
#include "game/flow/Controller.h"
#include "game/flow/Model.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"
#include "game/flow/FootholdFixture.h"
#include "support/LogCapture.h"

namespace {

using Dez::Keyboard;
using Dez::Mouse;

class LevelControllerTest : public FootholdFixture {
protected:
    // The flight is finished before a test starts, since until then a left press goes to the scene
    // objects and the level picks up no ball.
    LevelControllerTest() { finishOpeningFlight(); }

    // A recorder over the free ball's place on the surface, with the pointer
    // resting on the ball.
    MubBall* pointAtFreeBall() {
        // Null when the level has no free ball; the recorder then stays unset, so callers assert
        // on the result before they go on.
        MubBall* ball = freeBall();
        if (!ball) return nullptr;
        const RozAva::Vector2 p = onScreen(ball->getPosition());
        // The recorder is a 40 by 40 square with the ball at its centre, hence the 20 taken off
        // each coordinate. It covers the ball, so a press that passes the ball by lands on the
        // recorder.
        auto made = std::make_unique<PointerRecorder>("recorder", p.x - 20, p.y - 20, 40, 40);
        recorder = made.get();
        // The scene takes ownership here, which is why the raw pointer is fetched before the move.
        level->getScene()->addObject(std::move(made));
        moveMouse(p.x, p.y);
        updates(1);
        // Calls caused by moving the pointer are dropped, so what the recorder holds afterwards
        // comes from the test's own events.
        recorder->calls.clear();
        return ball;
    }

    // Matches calls that begin with "down"; rfind from position 0 looks at the start of the string
    // alone. Needs pointAtFreeBall() to have set the recorder.
    bool recorderSawPress() const {
        return std::any_of(recorder->calls.begin(), recorder->calls.end(),
                           [](const std::string& call) { return call.rfind("down", 0) == 0; });
    }

    // The tests look at the outcome right after this call, with no update between: messages take
    // effect at once, whereas mouse and key events wait for the next update.
    void send(const char* name) { RozAva::Messenger::instance()->sendMessage(name, nullptr, nullptr); }

    // Borrowed from the level's scene, and null until pointAtFreeBall() succeeds.
    PointerRecorder* recorder = nullptr;
};

TEST_F(LevelControllerTest, ALeftPressOnAFreeBallPicksItUpAndNoSceneObjectSeesIt) {
    MubBall* ball = pointAtFreeBall();
    ASSERT_NE(ball, nullptr);
    // The ball must already be the candidate of pointer 0, or the press would have nothing to pick
    // up.
    ASSERT_EQ(level->getSelectionCandidate(0), ball);
    env.mouse(0).fireDownEvent(Mouse::BUTTON_LEFT, 1);
    updates(1);
    EXPECT_EQ(level->getDragBall(0), ball);
    EXPECT_FALSE(recorderSawPress());
    EXPECT_FALSE(level->whistling[0]);

    env.mouse(0).fireUpEvent(Mouse::BUTTON_LEFT);
    updates(1);
    EXPECT_EQ(level->getDragBall(0), nullptr);
}

// A press is replayed on the next update, by when the pointer may be
// elsewhere: the press is handled where it happened.
TEST_F(LevelControllerTest, APressIsHandledWhereItHappenedNotWhereThePointerIsNow) {
    MubBall* ball = pointAtFreeBall();
    ASSERT_NE(ball, nullptr);
    const RozAva::Vector2 onBall = onScreen(ball->getPosition());
    // A button high above the structure, away from every ball.
    auto ownedButton = std::make_unique<PointerRecorder>("button", 620, 0, 40, 20);
    PointerRecorder* button = ownedButton.get();
    button->overlay = true;
    level->getScene()->addObject(std::move(ownedButton));
    // The centre of the button, which spans 620 to 660 across and 0 to 20 down.
    const RozAva::Vector2 onButton(640, 10);
    Mouse& mouse = env.mouse(0);

    mouse.setPosition(onButton);
    mouse.fireDownEvent(Mouse::BUTTON_LEFT, 1);
    mouse.setPosition(onBall);
    updates(1);
    EXPECT_EQ(level->getDragBall(0), nullptr) << "the button under the press takes it";
    // Ends the first press, and the update lets the level take the resting pointer's ball as
    // candidate again for the reverse case.
    mouse.fireUpEvent(Mouse::BUTTON_LEFT);
    updates(1);

    ASSERT_EQ(level->getSelectionCandidate(0), ball);
    mouse.fireDownEvent(Mouse::BUTTON_LEFT, 1);
    mouse.setPosition(onButton);
    updates(1);
    EXPECT_EQ(level->getDragBall(0), ball) << "the ball under the press is picked up";
}

TEST_F(LevelControllerTest, ARightPressReachesNeitherTheLevelNorTheSceneObjects) {
    MubBall* ball = pointAtFreeBall();
    ASSERT_NE(ball, nullptr);
    env.mouse(0).fireDownEvent(Mouse::BUTTON_RIGHT, 1);
    updates(1);
    EXPECT_EQ(level->getDragBall(0), nullptr);
    EXPECT_FALSE(recorderSawPress());
}

TEST_F(LevelControllerTest, WhilePausedOrDuringTheOpeningFlightThePressGoesToTheSceneObjects) {
    MubBall* ball = pointAtFreeBall();
    ASSERT_NE(ball, nullptr);
    // The paused round comes first because it can be undone with "resume"; the flight round leaves
    // panning off.
    for (const char* when : {"paused", "flight"}) {
        if (std::string(when) == "paused") {
            send("pause");
        } else {
            level->setPanningEnabled(false);
        }
        // Without this the second round would pass on the press recorded in the first.
        recorder->calls.clear();
        env.mouse(0).fireDownEvent(Mouse::BUTTON_LEFT, 1);
        env.mouse(0).fireUpEvent(Mouse::BUTTON_LEFT);
        updates(1);
        EXPECT_EQ(level->getDragBall(0), nullptr) << when;
        EXPECT_TRUE(recorderSawPress()) << when;
        if (std::string(when) == "paused") send("resume");
    }
}

TEST_F(LevelControllerTest, ALeftPressOnEmptyGroundWhistles) {
    // A player who has the whistle.
    PlayerProfileFactory::destroy();
    // Stored after destroy(), which saves the current profile as it goes, and before init(), so
    // that the new factory starts from this record.
    env.store().values() = {{"profile_0", "Ann,0,0,1,A,6,20,100,0,_,_,0"}, {"mrpp", "0"}};
    PlayerProfileFactory::init();
    PlayerProfileFactory::instance()->getMostRecentPlayerProfile()->unlockWhistle();
    // High above the structure: no ball, no scene object.
    moveMouse(640, 5);
    updates(1);
    env.mouse(0).fireDownEvent(Mouse::BUTTON_LEFT, 1);
    updates(1);
    EXPECT_TRUE(level->whistling[0]);
    env.mouse(0).fireUpEvent(Mouse::BUTTON_LEFT);
    updates(1);
    EXPECT_FALSE(level->whistling[0]);
    PlayerProfileFactory::destroy();
}

TEST_F(LevelControllerTest, TheWheelSpeedStopsAtTen) {
    moveMouse(640, 360);
    // Uses up the pointer move, so that the next event dispatched is the wheel's.
    updates(1);
    Dez::Camera* camera = level->getScene()->getCamera();
    // The sideways speed of 3 is there to show that a wheel turn sets it to 0.
    camera->setVel(RozAva::Vector2(3, 0));
    struct Step {
        int delta;
        float vy;
    };
    // A notch changes the speed by 10 and the result is held between -10 and 10: 0 to 10, then 20
    // held at 10, back through 0 to -10, then -20 held at -10.
    for (const Step& step : {Step{1, 10}, Step{1, 10}, Step{1, 10}, Step{-1, 0}, Step{-1, -10}, Step{-1, -10}}) {
        env.mouse(0).fireWheelEvent(step.delta);
        // Replayed without the level's tick, which eases the camera.
        ASSERT_TRUE(controller->dispatchNextEvent());
        EXPECT_FLOAT_EQ(camera->getVel().y, step.vy);
        EXPECT_FLOAT_EQ(camera->getVel().x, 0.0f);
    }
}

TEST_F(LevelControllerTest, ContinueTwiceEndsTheLevelOnce) {
    LogCapture log;
    send("continue");
    send("continue");
    EXPECT_EQ(log.count("---> continue button clicked"), 1);
    EXPECT_EQ(log.count("finished level 'Foothold'"), 1);
    // The first message sets this flag, and the second finds the level already ending, so both log
    // lines appear once.
    EXPECT_TRUE(level->continueButtonClicked);
    EXPECT_TRUE(rez->isLevelEnding());
}

TEST_F(LevelControllerTest, TheStrandKeysActOnlyWithTheDebugSwitchOff) {
    for (bool debug : {true, false}) {
        env.setDebugEnabled(debug);
        // Both modes are cleared in each round, so a mode found on was switched on by that round's
        // keys.
        level->singleStrandsEnabled = false;
        level->doubleStrandsEnabled = false;
        // Key releases alone are sent, and they are enough: "1" switches on the double strands,
        // "2" the single ones.
        env.keys().fireKeyUpEvent(L'1', Keyboard::KEY_CHARACTER, 0);
        env.keys().fireKeyUpEvent(L'2', Keyboard::KEY_CHARACTER, 0);
        updates(1);
        EXPECT_EQ(level->doubleStrandsEnabled, !debug);
        EXPECT_EQ(level->singleStrandsEnabled, !debug);
    }
}

TEST_F(LevelControllerTest, TheMenuButtonOpensTheGameMenuAndItsResumeButtonClosesIt) {
    Model* model = rez->model;
    send("toggle_game_menu");
    ASSERT_TRUE(model->isGameMenuShowing());
    EXPECT_TRUE(controller->isPaused());
    EXPECT_TRUE(level->isLetterboxed());
    send("toggle_game_menu");  // the menu pauses the game, so the menu button waits for "resumegame"
    EXPECT_TRUE(model->isGameMenuShowing());
    send("resumegame");
    EXPECT_FALSE(model->isGameMenuShowing());
    EXPECT_FALSE(controller->isPaused());
    EXPECT_FALSE(level->isLetterboxed());
    send("resumegame");  // a second one resumes nothing
    // The depth stays at 0 and does not go negative, which would unbalance the next pause.
    EXPECT_EQ(controller->getPauseDepth(), 0);

    send("pause");
    send("toggle_game_menu");
    EXPECT_FALSE(model->isGameMenuShowing()) << "paused";
    send("resume");
    // Set by hand to get the state that "continue" leaves, with the game no longer paused, so that
    // the flag alone keeps the menu shut.
    level->continueButtonClicked = true;
    send("toggle_game_menu");
    EXPECT_FALSE(model->isGameMenuShowing()) << "the level is ending";
}

}  // namespace
