/*
 * Tests the controls and the view around a level in play: the letterbox bands, the retry and menu
 * buttons, panning at the screen edges, pausing and whistling. Each test starts from the level the
 * fixture plays, sets pointers, time or stored profiles through the environment, then calls the
 * level directly or lets it tick and reads back buttons, camera and clip rectangle. The bands also
 * decide whether the buttons can be used, so the panning tests first take them away at once.
 * Whistling needs a player profile that has the whistle, which a test must set up itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Environment.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/ButtonGroup.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/level/LevelFixture.h"
#include "game/level/SignPost.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"
#include "support/LogCapture.h"

namespace {

class LevelHudTest : public LevelFixture {
protected:
    // The profile factory goes first, then the base class takes down the rest. The base version
    // has to be called by name, since this override replaces it.
    void TearDown() override {
        PlayerProfileFactory::destroy();
        LevelFixture::TearDown();
    }
    // A player who has the whistle.
    void whistler() {
        // Any earlier factory is dropped and the store filled before init, so that the new factory
        // starts from these values. The assignment replaces the whole store, not just these two
        // keys.
        PlayerProfileFactory::destroy();
        env.store().values() = {{"profile_0", "Ann,0,0,1,A,6,20,100,0,_,_,0"}, {"mrpp", "0"}};
        PlayerProfileFactory::init();
        PlayerProfileFactory::instance()->getMostRecentPlayerProfile()->unlockWhistle();
    }
    float clipTop() { return level->getClipRect().top; }
};

TEST_F(LevelHudTest, TheBandsSlideIn25TicksAndAnAlwaysLetterboxedLevelKeepsThem) {
    // The second argument applies the change at once instead of letting the bands slide, so the
    // clip starts from the full screen.
    level->setLetterboxed(false, true);
    EXPECT_FLOAT_EQ(clipTop(), 0.0f);
    level->setLetterboxed(true, false);
    for (int i = 0; i < 24; ++i) level->updateClipRect(false);
    EXPECT_LT(level->getLetterboxAmount(), 1.0f);
    EXPECT_LT(clipTop(), 126.0f);
    level->updateClipRect(false);
    EXPECT_FLOAT_EQ(level->getLetterboxAmount(), 1.0f);
    // On a screen 720 high the bands cover 35 percent, 252 in all. Each takes 126, which leaves
    // 468 between them.
    EXPECT_NEAR(clipTop(), 720.0f * 0.35f / 2.0f, 0.01f);
    EXPECT_NEAR(level->getClipRect().bottom - clipTop(), 720.0f * 0.65f, 0.01f);

    level->setLetterboxed(false, true);
    EXPECT_FLOAT_EQ(clipTop(), 0.0f);
    EXPECT_TRUE(level->retryButton->isEnabled());

    // Takes effect without any update and overrides the request to remove the bands that follows.
    level->setAlwaysLetterboxed(true);
    EXPECT_NEAR(clipTop(), 126.0f, 0.01f);
    level->setLetterboxed(false, true);
    // More than the 25 ticks a full slide takes, so bands on their way out would be gone by now.
    for (int i = 0; i < 30; ++i) level->updateClipRect(false);
    EXPECT_NEAR(clipTop(), 126.0f, 0.01f);
    EXPECT_FALSE(level->retryButton->isEnabled());
    EXPECT_FALSE(level->menuButton->isEnabled());
}

TEST_F(LevelHudTest, TheRetryAndMenuButtonsSitInTheBottomCornersOfTheSafeZone) {
    ASSERT_NE(level->retryButton, nullptr);
    ASSERT_NE(level->menuButton, nullptr);
    const float inset = float(Dez::Environment::instance()->getSafeZoneInset());
    struct Case {
        Dez::ButtonGizmo* button;
        const char* id;
        float depth;
        const char* message;
        bool right;
    };
    // Positions are button centres and screen y grows downward, so the bottom is at 720. With an
    // inset of 20 and a width of 100, the retry button would be centred at x 70 and the menu
    // button at 1210.
    for (const Case& c : {Case{level->retryButton, "retryButton", 1.0f, "restartlevel", false},
                          Case{level->menuButton, "menuButton", 0.0f, "toggle_game_menu", true}}) {
        const float w = float(c.button->getWidth()), h = float(c.button->getHeight());
        EXPECT_EQ(c.button->getId(), c.id);
        EXPECT_EQ(c.button->getDepth(), c.depth);
        EXPECT_EQ(c.button->fireMessage, c.message);
        EXPECT_TRUE(c.button->overlay);
        EXPECT_EQ(c.button->getScale().x, 0.5f);
        EXPECT_FLOAT_EQ(c.button->getPosition().x, c.right ? 1280.0f - inset - w / 2 : inset + w / 2) << c.id;
        EXPECT_FLOAT_EQ(c.button->getPosition().y, 720.0f - (inset + h / 2)) << c.id;
        EXPECT_EQ(level->getScene()->getObjectById(c.id), c.button);
    }
    Dez::ButtonGroup* group = level->getUiButtonGroup();
    EXPECT_EQ(group->getId(), "restartlevelgroup");
    EXPECT_EQ(group->getButtons().size(), 2u);
    // The unlit colour. It differs from the lit one, 0xFFFFFFFF, only in its top byte.
    EXPECT_EQ(level->retryButton->getTextColor(), 0xB0FFFFFFu);

    level->toggleUI();
    EXPECT_FALSE(level->retryButton->isVisible());
    EXPECT_FALSE(level->menuButton->isVisible());
}

// Zero and negative delays mean the text never lights, however long the level has run. The updates
// after each jump in time are needed because the colour changes during a tick.
TEST_F(LevelHudTest, TheRetryTextLightsOnlyAfterAPositiveDelay) {
    for (float delay : {0.0f, -1.0f}) {
        level->setRetryParams(delay);
        env.advanceTime(100.0f);
        updates(2);
        EXPECT_EQ(level->retryButton->getTextColor(), 0xB0FFFFFFu) << delay;
    }
    // The loop has already let 200 go by. Without a new start time the delay of 5 would be over at
    // once.
    level->setStartTime();
    level->setRetryParams(5.0f);
    env.advanceTime(4.0f);
    updates(1);
    EXPECT_EQ(level->retryButton->getTextColor(), 0xB0FFFFFFu);
    // Four and two make six, past the delay of five.
    env.advanceTime(2.0f);
    updates(1);
    EXPECT_EQ(level->retryButton->getTextColor(), 0xFFFFFFFFu);
}

TEST_F(LevelHudTest, ThePointerNearAnEdgePansTowardItAndOutsideTheWindowTheOldTargetStays) {
    Dez::Camera* camera = model->getCamera();
    ASSERT_NE(camera, nullptr);
    Dez::Environment* e = Dez::Environment::instance();
    // The margin is a share of the screen height, and the same width is used at the side edges.
    const float margin = 720.0f * e->getPanningMargin();
    // The top speed is given for a screen 600 high, so at 720 it is scaled by 1.2.
    const float top = 720.0f / 600.0f * e->getPanningMaxSpeed();
    env.mouse(0).fireEnterEvent();
    level->setLetterboxed(false, true);
    struct Case {
        float x, y, vx, vy;
    };
    // Speed grows evenly from nothing at the inner side of the margin to the top speed at the
    // edge, so halfway in gives half. Screen y runs down and world y up, which is why a pointer
    // near the top gives a positive y speed.
    const Case cases[] = {
        {640, 360, 0, 0},
        {0, 360, -top, 0},
        {margin / 2, 360, -top / 2, 0},
        {1280 - margin / 2, 360, top / 2, 0},
        {640, margin / 2, 0, top / 2},
        {640, 720 - margin / 2, 0, -top / 2},
    };
    for (const Case& c : cases) {
        env.mouse(0).setPosition(RozAva::Vector2(c.x, c.y));
        level->panView(1.0f);
        EXPECT_NEAR(camera->getTargetVel().x, c.vx, 1e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(camera->getTargetVel().y, c.vy, 1e-3f) << c.x << "," << c.y;
    }
    // Both edges at once: no faster than the top speed.
    env.mouse(0).setPosition(RozAva::Vector2(0, 0));
    level->panView(1.0f);
    // Adding both edges without a limit would give about 1.41 times the top speed.
    EXPECT_NEAR(std::hypot(camera->getTargetVel().x, camera->getTargetVel().y), top, 1e-3f);

    env.mouse(0).setPosition(RozAva::Vector2(0, 360));
    level->panView(1.0f);
    // Once the pointer has left the window its position no longer counts. The centre would set the
    // target to zero, yet the earlier one to the left remains.
    env.mouse(0).fireLeaveEvent();
    env.mouse(0).setPosition(RozAva::Vector2(640, 360));
    level->panView(1.0f);
    EXPECT_NEAR(camera->getTargetVel().x, -top, 1e-3f);
}

// Pointing at what a click acts on holds the view, however near the edge it
// stands, so that it cannot slide from under the pointer on its way there:
// the menu button in its corner, a sign post at the left edge. A button that
// takes no click there, resting or hidden, lets the edge pan as ever.
TEST_F(LevelHudTest, PointingAtSomethingAClickActsOnHoldsTheView) {
    Dez::Camera* camera = model->getCamera();
    ASSERT_NE(camera, nullptr);
    env.mouse(0).fireEnterEvent();
    level->setLetterboxed(false, true);
    Dez::ButtonGizmo* menu = level->menuButton;
    ASSERT_NE(menu, nullptr);
    auto owned = std::make_unique<SignPost>(*level, "signpost1", 0.0f, nullptr, 0.0f, 1.0f, 1.0f, 255, -1,
                                            Dez::UString("Hello"), "", false);
    SignPost* sign = owned.get();
    level->getScene()->addObject(std::move(owned));
    const RozAva::Vector2 signOnScreen(30.0f, 360.0f);
    struct Case {
        const char* what;
        std::function<void()> set;
        bool onSign;
        bool holds;
    };
    // The cases depend on their order, as each changes what the one before left: the button is
    // disabled, then enabled but hidden, then shown again for the sign post's turn.
    const Case cases[] = {
        {"the menu button", [] {}, false, true},
        {"the resting menu button", [&] { menu->setEnabled(false); }, false, false},
        {"the hidden menu button", [&] { menu->setEnabled(true), menu->setVisible(false); }, false, false},
        {"a sign post", [&] { menu->setVisible(true); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The view already moves, as the pointer on its way crossed the margin.
        camera->setVel(RozAva::Vector2(-5.0f, 0.0f));
        c.set();
        // Placed anew in each round, because the camera may have moved and the sign must lie under
        // the same point of the screen.
        sign->setPosition(camera->screenToWorld(signOnScreen, sign->getDepth()));
        // The menu button is an overlay, so its position is already in screen coordinates and
        // needs no conversion.
        env.mouse(0).setPosition(c.onSign ? signOnScreen : menu->getPosition());
        level->panView(1.0f);
        // Recorded after the first call, which is the one that has to stop the moving camera. The
        // second call must then leave it exactly here.
        const RozAva::Vector2 held = camera->getPosition();
        level->panView(1.0f);
        if (c.holds) {
            EXPECT_EQ(camera->getVel().x, 0.0f);
            EXPECT_EQ(camera->getVel().y, 0.0f);
            EXPECT_EQ(camera->getPosition().x, held.x);
            EXPECT_EQ(camera->getPosition().y, held.y);
        } else {
            EXPECT_NE(camera->getTargetVel().x, 0.0f);
        }
    }
}

TEST_F(LevelHudTest, PauseStopsTimeAndTheContinueButtonAndResumeBringsBothBack) {
    updates(1);  // the first tick makes the tank scene
    ASSERT_NE(level->tankScene, nullptr);
    // The level is handed no pointer to this button. It can reach it only through the tank scene.
    auto ownedButton = std::make_unique<Dez::ButtonGizmo>("continue_button", 0, nullptr, nullptr, nullptr, nullptr,
                                                          nullptr, nullptr, nullptr, nullptr);
    Dez::ButtonGizmo* button = ownedButton.get();
    level->tankScene->addObject(std::move(ownedButton));
    LogCapture log;
    level->pause();
    EXPECT_EQ(rez->getTimeFactor(), 0.0f);
    EXPECT_FALSE(button->isEnabled());
    level->resume();
    EXPECT_EQ(rez->getTimeFactor(), 1.0f);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(log.contains("---> continue button ENABLED"));
}

TEST_F(LevelHudTest, WhistleSoundsGoRoundFromARandomStartAndAreNeverShared) {
    std::srand(11);
    // Draws the number the level will draw after the same seed. With r = 3 the four requests would
    // get sounds 3, 0, 1 and 2.
    const int r = std::rand() % 4;
    std::srand(11);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(level->getWhistleSound(j, true), "SOUND_GLOBAL_WHISTLE_" + std::to_string((r + j) % 4)) << j;
        // Seeded again so that every request starts its round at r. The sounds already taken push
        // each one on to the next free sound.
        std::srand(11);
    }
    // All four sounds are taken, so a further request gets an empty name.
    EXPECT_EQ(level->getWhistleSound(0, true), "");
    // With false the sound is named and given back. That is why the request after it can have the
    // same one: from r on, it is the first that is free.
    EXPECT_EQ(level->getWhistleSound(2, false), "SOUND_GLOBAL_WHISTLE_" + std::to_string((r + 2) % 4));
    std::srand(11);
    EXPECT_EQ(level->getWhistleSound(2, true), "SOUND_GLOBAL_WHISTLE_" + std::to_string((r + 2) % 4));
}

TEST_F(LevelHudTest, AWhistleSpeedsTheBallsUpUntilTheLastOneStops) {
    join(ballAt(0, 0), ballAt(50, 0));  // the structure the whistle roots its paths in
    env.mouse(0).setPosition(RozAva::Vector2(640, 360));
    env.mouse(1).setPosition(RozAva::Vector2(600, 360));
    level->startWhistle(0);
    EXPECT_FALSE(level->isWhistling());  // no profile with the whistle

    whistler();
    LogCapture log;
    level->stopWhistle(0);  // not whistling: nothing changes
    level->startWhistle(0);
    level->startWhistle(1);
    EXPECT_TRUE(level->isWhistling(0));
    EXPECT_TRUE(level->isWhistling(1));
    // The target does not add up: two pointers whistling give 3, the same as when one of them is
    // left.
    EXPECT_EQ(level->getBallSpeedFactorTarget(), 3.0f);
    level->stopWhistle(0);
    EXPECT_EQ(level->getBallSpeedFactorTarget(), 3.0f);
    level->stopWhistle(1);
    EXPECT_FALSE(level->isWhistling());
    EXPECT_EQ(level->getBallSpeedFactorTarget(), 1.0f);
}

TEST_F(LevelHudTest, APointerThatTakesHoldOfABallStopsWhistling) {
    join(ballAt(0, 0), ballAt(50, 0));
    MubBall* free = ballAt(300, 0);
    whistler();
    env.mouse(0).setPosition(RozAva::Vector2(640, 360));
    level->startWhistle(0);
    ASSERT_TRUE(level->isWhistling(0));
    // Taking hold of the ball does not itself have to end the whistle. The next tick must do it,
    // and the pointer must still hold the ball afterwards.
    level->SetDragBall(0, free, false);
    level->tick();
    EXPECT_FALSE(level->isWhistling(0));
    EXPECT_EQ(level->getDragBall(0), free);
}

}  // namespace
