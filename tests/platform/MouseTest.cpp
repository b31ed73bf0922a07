#include "engine/platform/Mouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Game.h"
#include "engine/platform/MouseListener.h"
#include "support/HeadlessEnvironment.h"

namespace {

using Dez::Mouse;

struct RecordingMouseListener : Dez::MouseListener {
    RecordingMouseListener(std::string name, std::vector<std::string>* log) : name(name), log(log) {}

    void mouseMove(Mouse* mouse) override {
        record("move " + std::to_string(int(mouse->getPosition().x)) + "," + std::to_string(int(mouse->getPosition().y)));
    }
    void mouseButtonDown(Mouse*, Mouse::Button button, int clicks) override {
        record("down " + std::to_string(button) + " x" + std::to_string(clicks));
    }
    void mouseButtonUp(Mouse*, Mouse::Button button) override { record("up " + std::to_string(button)); }
    void mouseWheel(Mouse*, int amount) override { record("wheel " + std::to_string(amount)); }
    void mouseEnter(Mouse*) override { record("enter"); }
    void mouseLeave(Mouse*) override { record("leave"); }

    void record(const std::string& what) {
        log->push_back(name + " " + what);
        if (onEvent) onEvent();
    }

    std::string name;
    std::vector<std::string>* log;
    std::function<void()> onEvent;
};

struct MouseCountingGame : Dez::Game {
    void update() override {}
    void draw(Dez::Graphics*) override {}
    void windowResized(int, int, int, int) override {}
    void fullscreenToggled(bool) override {}
    void handleMouseAdded(int index) override { log.push_back("added " + std::to_string(index)); }
    void handleMouseRemoved(int index) override { log.push_back("removed " + std::to_string(index)); }
    void focusLost() override {}
    void focusGained() override {}
    std::vector<std::string> log;
};

class MouseGameEnvironment : public HeadlessEnvironment {
public:
    using HeadlessEnvironment::HeadlessEnvironment;
    void attach(Dez::Game* attached) { game = attached; }
};

struct MouseTest : ::testing::Test {
    MouseTest() {
        mouse.setConnected(true);
        mouse.addListener(&a);
        mouse.addLowLevelListener(&low);
    }

    MouseGameEnvironment environment{1280, 720};
    Mouse mouse{2};
    std::vector<std::string> log;
    RecordingMouseListener a{"a", &log};
    RecordingMouseListener b{"b", &log};
    RecordingMouseListener c{"c", &log};
    RecordingMouseListener low{"low", &log};
};

TEST_F(MouseTest, EveryEventReachesListenersFirstToLastThenTheLowLevelOnes) {
    mouse.addListener(&b);
    mouse.fireMoveEvent(10, 20);
    mouse.fireDownEvent(Mouse::BUTTON_RIGHT, 2);
    mouse.fireUpEvent(Mouse::BUTTON_RIGHT);
    mouse.fireWheelEvent(-3);
    mouse.fireLeaveEvent();
    mouse.fireEnterEvent();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "a move 10,20", "b move 10,20", "low move 10,20",  //
                       "a down 2 x2", "b down 2 x2", "low down 2 x2",     //
                       "a up 2", "b up 2", "low up 2",                    //
                       "a wheel -3", "b wheel -3", "low wheel -3",        //
                       "a leave", "b leave", "low leave",                 //
                       "a enter", "b enter", "low enter",
                   }));
    EXPECT_EQ(mouse.getId(), 2);
}

TEST_F(MouseTest, DisabledDisconnectedOrButtonlessMiceTellOnlyTheLowLevelListenersWhatTheyHold) {
    struct Case {
        bool enabled, connected, buttons;
        bool listenersHearMoves, listenersHearButtons;
    };
    const Case cases[] = {
        {true, true, true, true, true},    {true, true, false, true, false},   {false, true, true, false, false},
        {true, false, true, false, false}, {false, false, false, false, false},
    };
    for (const Case& k : cases) {
        Mouse device(0);
        device.setEnabled(k.enabled);
        device.setConnected(k.connected);
        device.setButtonsEnabled(k.buttons);
        device.addListener(&a);
        device.addLowLevelListener(&low);
        log.clear();
        device.fireMoveEvent(1, 1);
        device.fireEnterEvent();
        device.fireLeaveEvent();
        device.fireDownEvent(Mouse::BUTTON_LEFT, 1);
        device.fireUpEvent(Mouse::BUTTON_LEFT);
        device.fireWheelEvent(1);

        std::vector<std::string> expected;
        for (const char* what : {"move 1,1", "enter", "leave"}) {
            if (k.listenersHearMoves) expected.push_back(std::string("a ") + what);
            expected.push_back(std::string("low ") + what);
        }
        for (const char* what : {"down 0 x1", "up 0", "wheel 1"}) {
            if (k.listenersHearButtons) expected.push_back(std::string("a ") + what);
            expected.push_back(std::string("low ") + what);
        }
        EXPECT_EQ(log, expected) << "enabled " << k.enabled << " connected " << k.connected << " buttons "
                                 << k.buttons;
    }
}

TEST_F(MouseTest, MovesBeyondHalfASurfaceAreDropped) {
    struct Case {
        int width, height;
        float x, y;
        bool accepted;
    };
    const Case cases[] = {
        {1280, 720, -640, -360, true},  {1280, 720, 1920, 1080, true},  {1280, 720, -640.5f, 0, false},
        {1280, 720, 0, 1080.5f, false}, {1280, 720, 1921, 0, false},    {1280, 720, 0, -361, false},
        {801, 601, -400, -300, true},   {801, 601, -400.5f, 0, false},  {801, 601, 1201, 901, true},
        {801, 601, 1201.5f, 0, false},
    };
    for (const Case& k : cases) {
        HeadlessEnvironment sized(k.width, k.height);
        Mouse device(0);
        device.setConnected(true);
        device.setPosition(RozAva::Vector2(5, 5));
        device.addListener(&a);
        log.clear();
        device.fireMoveEvent(k.x, k.y);
        EXPECT_EQ(Mouse::isValidMouseCoord(k.x, k.y), k.accepted);
        EXPECT_EQ(device.isInBounds(), k.accepted) << k.x << "," << k.y << " on " << k.width << "x" << k.height;
        EXPECT_EQ(log.size(), k.accepted ? 1u : 0u) << k.x << "," << k.y << " on " << k.width << "x" << k.height;
        EXPECT_EQ(device.getPosition().x, k.accepted ? k.x : 5.0f);
        EXPECT_EQ(device.getPosition().y, k.accepted ? k.y : 5.0f);
    }
}

TEST_F(MouseTest, HeldButtonsVisibilityAndBounds) {
    EXPECT_TRUE(mouse.isVisible());
    EXPECT_FALSE(mouse.isInBounds());
    mouse.fireDownEvent(Mouse::BUTTON_LEFT, 1);
    mouse.fireDownEvent(Mouse::BUTTON_OTHER, 1);
    EXPECT_TRUE(mouse.isButtonDown(Mouse::BUTTON_LEFT));
    EXPECT_FALSE(mouse.isButtonDown(Mouse::BUTTON_MIDDLE));
    EXPECT_FALSE(mouse.isButtonDown(Mouse::BUTTON_RIGHT));
    EXPECT_FALSE(mouse.isButtonDown(Mouse::BUTTON_OTHER));
    mouse.fireUpEvent(Mouse::BUTTON_OTHER);
    EXPECT_TRUE(mouse.isButtonDown(Mouse::BUTTON_LEFT));
    mouse.fireUpEvent(Mouse::BUTTON_LEFT);
    EXPECT_FALSE(mouse.isButtonDown(Mouse::BUTTON_LEFT));

    // Buttons are held even while nobody may hear them.
    mouse.setButtonsEnabled(false);
    mouse.fireDownEvent(Mouse::BUTTON_MIDDLE, 1);
    EXPECT_TRUE(mouse.isButtonDown(Mouse::BUTTON_MIDDLE));

    mouse.fireEnterEvent();
    EXPECT_TRUE(mouse.isInBounds());
    mouse.fireLeaveEvent();
    EXPECT_FALSE(mouse.isInBounds());
    EXPECT_FALSE(mouse.isVisible());
    mouse.fireMoveEvent(3, 3);
    EXPECT_TRUE(mouse.isInBounds());
    EXPECT_FALSE(mouse.isVisible());
    mouse.fireEnterEvent();
    EXPECT_TRUE(mouse.isVisible());
}

TEST_F(MouseTest, ConnectingTellsTheGameOnlyOnAChange) {
    MouseCountingGame game;
    environment.attach(&game);
    Mouse device(3);
    device.setConnected(false);
    device.setConnected(true);
    device.setConnected(true);
    device.setConnected(false);
    EXPECT_EQ(game.log, (std::vector<std::string>{"added 3", "removed 3"}));
    environment.attach(nullptr);
}

TEST_F(MouseTest, ListenersRemovingThemselvesOrOthersDuringAPressNeverReadPastTheList) {
    mouse.addListener(&b);
    mouse.addListener(&c);
    a.onEvent = [&] {
        mouse.removeListener(&a);
        mouse.removeListener(&c);
    };
    mouse.fireDownEvent(Mouse::BUTTON_LEFT, 1);
    // The list is read afresh: b moved into the slot already visited.
    EXPECT_EQ(log, (std::vector<std::string>{"a down 0 x1", "low down 0 x1"}));

    log.clear();
    b.onEvent = [&] { mouse.removeListener(&b); };
    mouse.addListener(&c);
    mouse.fireUpEvent(Mouse::BUTTON_LEFT);
    EXPECT_EQ(log, (std::vector<std::string>{"b up 0", "low up 0"}));

    log.clear();
    low.onEvent = [&] { mouse.removeLowLevelListener(&low); };
    mouse.fireDownEvent(Mouse::BUTTON_LEFT, 1);
    mouse.fireDownEvent(Mouse::BUTTON_LEFT, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"c down 0 x1", "low down 0 x1", "c down 0 x1"}));
}

TEST_F(MouseTest, DuplicateListenersAreToldTwiceAndRemovalTakesTheFirst) {
    mouse.addListener(&b);
    mouse.addListener(&a);
    mouse.removeListener(&a);
    mouse.removeListener(&c);
    mouse.removeLowLevelListener(&c);
    mouse.fireWheelEvent(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b wheel 1", "a wheel 1", "low wheel 1"}));
}

}  // namespace
