// The game's input road on "Foothold" with real balls and ODE: device
// callbacks queue, the next update replays them through the level controller
// and then the scene objects under the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Messenger.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/balls/MubBall.h"
#include "game/flow/Controller.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/flow/FootholdFixture.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"
#include "game/ui/ToolTip.h"
#include "support/LogCapture.h"

namespace {

using Dez::Keyboard;
using Dez::Mouse;

// Drives the controller from both sides: device callbacks fired on env wait for updates(), while
// messages sent through send() are checked with no update between. The constructor lets the
// opening flight finish and then adds a PointerRecorder to the level's scene, so a test can read
// which pointer calls arrived and at which world points. The scene owns the recorder, so the raw
// pointer kept here is good only as long as the scene holds the object.
class ControllerTest : public FootholdFixture {
protected:
    ControllerTest() {
        finishOpeningFlight();
        auto made = std::make_unique<PointerRecorder>("recorder", 600, 50, 100, 60);
        recorder = made.get();
        level->getScene()->addObject(std::move(made));
    }

    // Sends with no source and no parameters. Messages whose handler needs a sender, such as
    // "showtooltip", go to the messenger directly.
    void send(const char* name) { RozAva::Messenger::instance()->sendMessage(name, nullptr, nullptr); }

    PointerRecorder* recorder;
};

// The press is fired with the mouse at (620, 60) and the release at (650, 80), yet all three
// recorded points must match (650, 80): a queued event carries no position of its own.
TEST_F(ControllerTest, EventsBetweenUpdatesReplayInOrderWithThePositionAtReplayTime) {
    moveMouse(620, 60);
    updates(1);
    ASSERT_EQ(level->getSelectionCandidate(0), nullptr) << "the recorder must lie over empty ground";
    // The first move has already entered the recorder, so clearing here leaves only the calls of
    // the batch below and no "enter".
    recorder->calls.clear();
    recorder->points.clear();

    env.mouse(0).fireDownEvent(Mouse::BUTTON_LEFT, 1);
    moveMouse(650, 80);
    env.mouse(0).fireUpEvent(Mouse::BUTTON_LEFT);
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(controller->getQueuedEventCount(), 3);

    updates(1);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"down 0 0", "move 0", "up 0 0"}));
    const RozAva::Vector2 now = level->getScene()->getCamera()->screenToWorld(RozAva::Vector2(650, 80), 0.0f);
    ASSERT_EQ(recorder->points.size(), 3u);
    for (const RozAva::Vector2& p : recorder->points) {
        EXPECT_FLOAT_EQ(p.x, now.x);
        EXPECT_FLOAT_EQ(p.y, now.y);
    }
    EXPECT_EQ(controller->getQueuedEventCount(), 0);
}

// The leave event takes a queue entry itself, hence the count of 1 before the press. Press and
// wheel leave it at 1, and the release brings it to 2, so a button pressed inside the window can
// still be let go outside it.
TEST_F(ControllerTest, OutsideTheWindowPressAndWheelAreDroppedButAReleaseQueues) {
    env.mouse(0).fireLeaveEvent();
    ASSERT_EQ(controller->getQueuedEventCount(), 1);
    env.mouse(0).fireDownEvent(Mouse::BUTTON_LEFT, 1);
    env.mouse(0).fireWheelEvent(1);
    EXPECT_EQ(controller->getQueuedEventCount(), 1);
    env.mouse(0).fireUpEvent(Mouse::BUTTON_LEFT);
    EXPECT_EQ(controller->getQueuedEventCount(), 2);
}

TEST_F(ControllerTest, WhilePausedInputReplaysAndReachesTheSceneButTheLevelStandsStill) {
    MubBall* ball = freeBall();
    ASSERT_NE(ball, nullptr);
    // A free ball in mid-air falls as soon as the physics runs, so an unchanged height after 20
    // updates shows that the level stood still.
    ball->setPosition(RozAva::Vector2(-300, 400));
    send("pause");
    updates(20);
    EXPECT_FLOAT_EQ(ball->getPosition().y, 400.0f);

    moveMouse(620, 60);
    env.mouse(0).fireDownEvent(Mouse::BUTTON_LEFT, 1);
    updates(1);
    // "enter" is in the list because this is the first time the pointer reaches the recorder in
    // this test.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"enter 0", "down 0 0"}));

    send("resume");
    env.mouse(0).fireUpEvent(Mouse::BUTTON_LEFT);
    updates(20);
    EXPECT_LT(ball->getPosition().y, 400.0f);
}

// Pauses nest, so two of them need two resumes, and held balls are looked at only when the depth
// is back to zero. A ball is then let go if its own pointer's left button is up.
TEST_F(ControllerTest, TheLastResumeDropsTheBallsWhoseLeftButtonIsUp) {
    MubBall* first = freeBall();
    ASSERT_NE(first, nullptr);
    send("pause");
    send("pause");
    // Held through the pause by pointer 0 (button up) and pointer 1 (button down).
    level->SetDragBall(0, first, false);
    MubBall* second = nullptr;
    for (int i = 0; i < level->getMubBallCount() && !second; ++i) {
        MubBall* ball = level->getMubBall(i);
        if (ball != first && !ball->isAttached()) second = ball;
    }
    ASSERT_NE(second, nullptr);
    level->SetDragBall(1, second, false);
    // No update follows this press, so the resume must know the button is down without the queue
    // having been replayed.
    env.mouse(1).fireDownEvent(Mouse::BUTTON_LEFT, 1);

    send("resume");
    EXPECT_EQ(level->getDragBall(0), first) << "still paused once";
    send("resume");
    EXPECT_EQ(level->getDragBall(0), nullptr);
    EXPECT_EQ(level->getDragBall(1), second);
    EXPECT_FALSE(controller->isPaused());
}

// Here the level is stopped while the controller's depth is still 0. The resume must restart time
// all the same, and must not count the depth down to -1.
TEST_F(ControllerTest, AStrayResumeLeavesTheDepthAtZeroAndStillResumesTheLevel) {
    LogCapture log;
    level->pause();  // stopped by the level itself, not through the controller
    ASSERT_EQ(rez->getTimeFactor(), 0.0f);
    send("resume");
    EXPECT_EQ(controller->getPauseDepth(), 0);
    EXPECT_TRUE(log.contains("resume without a pause"));
    EXPECT_EQ(rez->getTimeFactor(), 1.0f);
    // With a depth of -1 this pause would only bring it back to 0, and isPaused() would be false.
    send("pause");
    EXPECT_TRUE(controller->isPaused());
}

// Num Lock and Caps Lock don't count as modifiers, and either case of the letter works, but Shift
// held together with Control rules the shortcut out.
TEST_F(ControllerTest, OnlyControlAloneWithMTogglesMute) {
    struct Case {
        wchar_t character;
        Keyboard::Modifiers modifiers;
        bool mutes;
    };
    const Case cases[] = {
        {L'm', Keyboard::MOD_CONTROL, true},
        {L'M', Keyboard::MOD_CONTROL, true},
        {L'm', Keyboard::MOD_CONTROL | Keyboard::MOD_NUMLOCK | Keyboard::MOD_CAPSLOCK, true},
        {L'm', Keyboard::MOD_CONTROL | Keyboard::MOD_SHIFT, false},
        {L'm', 0, false},
        {L'n', Keyboard::MOD_CONTROL, false},
    };
    for (const Case& c : cases) {
        env.sounds().setMasterVolume(1.0f);
        env.keys().fireKeyDownEvent(c.character, Keyboard::KEY_CHARACTER, c.modifiers);
        updates(1);
        EXPECT_EQ(env.sounds().getMasterVolume() == 0.0f, c.mutes) << char(c.character) << " " << c.modifiers;
        // A mute is undone before the next case; otherwise the next Control+M would turn the sound
        // back on instead of off.
        if (env.sounds().getMasterVolume() == 0.0f) rez->toggleMute();
    }
}

TEST_F(ControllerTest, EscapeOpensTheGameMenuOnlyThroughAnEnabledMenuButton) {
    Dez::ButtonGizmo menu("menubutton", 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr);
    level->menuButton = &menu;
    struct Case {
        bool enabled;
        Keyboard::Modifiers modifiers;
        bool sends;
    };
    // The three cases change one condition at a time: a disabled button, an enabled one with Shift
    // held, and an enabled one with plain Escape. Only the last may send the message.
    for (const Case& c : {Case{false, 0, false}, Case{true, Keyboard::MOD_SHIFT, false}, Case{true, 0, true}}) {
        menu.setEnabled(c.enabled);
        messages.names.clear();
        env.keys().fireKeyDownEvent(0, Keyboard::KEY_ESCAPE, c.modifiers);
        updates(1);
        const bool sent = std::count(messages.names.begin(), messages.names.end(), "toggle_game_menu") > 0;
        EXPECT_EQ(sent, c.sends) << c.enabled << " " << c.modifiers;
    }
    // The button lives on this test's stack and the level outlives it, so the level's pointer is
    // cleared before it can dangle.
    level->menuButton = nullptr;
}

// The open menu pauses the game, which the menu button's message waits out:
// a second Escape closes the menu all the same, and a third opens it again.
TEST_F(ControllerTest, EscapeClosesTheGameMenuItOpened) {
    Dez::ButtonGizmo menu("menubutton", 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr);
    level->menuButton = &menu;
    // Each round is one Escape. The pause and the letterbox must follow the menu every time, so
    // closing it also has to resume the game.
    for (bool showing : {true, false, true}) {
        env.keys().fireKeyDownEvent(0, Keyboard::KEY_ESCAPE, 0);
        updates(1);
        EXPECT_EQ(model->isGameMenuShowing(), showing);
        EXPECT_EQ(controller->isPaused(), showing);
        EXPECT_EQ(level->isLetterboxed(), showing);
    }
    level->menuButton = nullptr;
}

TEST_F(ControllerTest, EscapeOnTheMapsZoomsOutOfAnIslandAndDoesNothingOnTheWorld) {
    model->queueState(Model::STATE_WORLD);
    updates(2);
    ASSERT_EQ(model->getState(), Model::STATE_WORLD);
    // Changing state may send messages too, so the journal is emptied once the state is reached,
    // and only what Escape sends is counted.
    messages.names.clear();
    env.keys().fireKeyDownEvent(0, Keyboard::KEY_ESCAPE, 0);
    updates(1);
    EXPECT_TRUE(messages.names.empty());

    model->queueState(Model::STATE_ISLAND);
    updates(2);
    ASSERT_EQ(model->getState(), Model::STATE_ISLAND);
    messages.names.clear();
    env.keys().fireKeyDownEvent(0, Keyboard::KEY_ESCAPE, 0);
    updates(1);
    EXPECT_EQ(std::count(messages.names.begin(), messages.names.end(), "zoomout"), 1);
}

TEST_F(ControllerTest, ProfileMessagesChangeOnlyTheCurrentProfile) {
    send("unlockwhistle");  // no profile yet: nothing to change, nothing breaks
    PlayerProfileFactory* profiles = PlayerProfileFactory::instance();
    ASSERT_NE(profiles, nullptr);
    PlayerProfile* ann = profiles->createPlayerProfile(0, "Ann");
    // The messages act on rez's current profile, which is Ann only once her slot is the most
    // recent one.
    profiles->setMostRecentPlayerProfile(0);
    ASSERT_EQ(rez->getCurrentProfile(), ann);
    ASSERT_FALSE(ann->isWhistleUnlocked() || ann->isRezCorpUnlocked() || ann->isCotmDestroyed());

    send("unlockwhistle");
    // This message is the one that sets isRezCorpUnlocked(); the spelling differs between the
    // message and the getter.
    send("unlockkezcorp");
    send("destroycotm");
    EXPECT_TRUE(ann->isWhistleUnlocked());
    EXPECT_TRUE(ann->isRezCorpUnlocked());
    EXPECT_TRUE(ann->isCotmDestroyed());

    send("doconnect");
    EXPECT_TRUE(ann->isOnlinePlayEnabled());
}

TEST_F(ControllerTest, ATooltipIsMadeOnceForItsButtonAndHiddenByAnyHidetooltipName) {
    auto ownedButton = std::make_unique<Dez::ButtonGizmo>("helpbutton", 0.0f, nullptr, nullptr, nullptr, nullptr,
                                                          nullptr, nullptr, nullptr, nullptr);
    Dez::ButtonGizmo* button = ownedButton.get();
    button->tooltip = Dez::UString("Help");
    level->getScene()->addObject(std::move(ownedButton));
    // The tooltip's id is "tooltip_" plus the button's id. Looking it up anew on each call lets
    // the test notice a tooltip that was replaced by a second one.
    auto tooltip = [&] { return dynamic_cast<ToolTip*>(level->getScene()->getObjectById("tooltip_helpbutton")); };
    RozAva::Messenger* messenger = RozAva::Messenger::instance();

    messenger->sendMessage("showtooltip", button, nullptr);
    ToolTip* made = tooltip();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getButtonId(), "helpbutton");
    updates(20);
    EXPECT_FLOAT_EQ(made->getAnimTime(), 0.2f);

    struct Case {
        const char* name;
        bool hides;
    };
    // The name is matched from its start: text after "hidetooltip" is accepted, text before it is
    // not. Each case shows the tooltip first, so an animation time of 0 can only come from the
    // hide.
    for (const Case& c : {Case{"xhidetooltip", false}, Case{"hidetooltip_later", true}, Case{"hidetooltip", true}}) {
        messenger->sendMessage("showtooltip", button, nullptr);
        updates(20);
        EXPECT_EQ(tooltip(), made) << "shown again, not made again";
        messenger->sendMessage(c.name, button, nullptr);
        updates(20);
        EXPECT_EQ(made->getAnimTime() == 0.0f, c.hides) << c.name;
    }

    LogCapture log;
    messenger->sendMessage("showtooltip", nullptr, nullptr);
    EXPECT_TRUE(log.contains("the sender is not a button"));
}

}  // namespace
