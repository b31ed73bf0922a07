// The menu and map gizmos: pop-up panels, profile slot buttons, tooltips and
// level pop-ups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "game/flow/Controller.h"
#include "game/flow/IslandFactory.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfileFactory.h"
#include "game/ui/LevelInfoGizmo.h"
#include "game/ui/PopupGizmo.h"
#include "game/ui/ProfileGizmo.h"
#include "game/ui/ToolTip.h"
#include "scene/SceneTestSupport.h"
#include "support/LogCapture.h"
#include "support/MapFixture.h"
#include "support/BuildPaths.h"

namespace {

using scenetest::SizedImage;

// Builds each gizmo directly or through the map model, drives it with calls such as mouseEnter,
// tick and draw, then checks getters, scene contents or the recorded draw calls. The fixture
// supplies the profiles, islands, controller and recording graphics that the gizmos read. Gizmos
// added unowned stay with the test, which can remove or destroy them at a chosen moment; those
// moved in belong to the scene. Members die in reverse order, so the scene goes before the images
// its buttons point to. The level pop-up tests further down derive from this fixture and work on
// the map's own scene.
class MenuGizmosTest : public MapFixture {
protected:
    MenuGizmosTest() : MapFixture(BuildPaths::gameDir()) {}
    SizedImage wide{"wide", 120, 40};
    SizedImage narrow{"narrow", 60, 40};
    Dez::Scene scene{"menu", false};
};

// --- pop-up panels ---------------------------------------------------------

TEST_F(MenuGizmosTest, PopupButtonsArePlacedFromTheRightEdgeAndTheSecondMakesRoomForTheFirst) {
    struct Case {
        Dez::Image* first;
        Dez::Image* second;
        bool hasFirst;
        bool hasSecond;
        float secondX;  // at scale 1
    };
    // A null image means no button. The first button spans 85 to 205, as its centre is 205 - 60 =
    // 145. After a gap of 20 the second, 60 wide, ends at 65, which puts its centre at 35. Alone,
    // it moves up to the edge, with its centre at 175.
    const Case cases[] = {
        {nullptr, nullptr, false, false, 0.0f},
        {nullptr, &narrow, false, true, 205.0f - 30.0f},
        {&wide, &narrow, true, true, 205.0f - (120.0f + 20.0f) - 30.0f},
    };
    for (const Case& c : cases) {
        PopupGizmo popup("popup", Dez::UString("T"), Dez::UString("B"), c.first, c.first, Dez::UString("one"), "one",
                         c.second, c.second, Dez::UString("two"), "two", false);
        EXPECT_EQ(popup.getButton1() != nullptr, c.hasFirst);
        // An assertion rather than an expectation, so a missing second button stops the test
        // before it is dereferenced below.
        ASSERT_EQ(popup.getButton2() != nullptr, c.hasSecond);
        if (c.hasFirst) {
            EXPECT_EQ(popup.getButton1()->id, "popupbutton1");
            // Taking the panel's own position away leaves the pure offset, so the check does not
            // depend on where the panel sits on the screen.
            EXPECT_FLOAT_EQ(popup.getButton1()->getPosition().x - popup.getPosition().x, 205.0f - 60.0f);
        }
        if (c.hasSecond) {
            EXPECT_EQ(popup.getButton2()->id, "popupbutton2");
            EXPECT_FLOAT_EQ(popup.getButton2()->getPosition().x - popup.getPosition().x, c.secondX);
            EXPECT_FLOAT_EQ(popup.getButton2()->getPosition().y - popup.getPosition().y, 130.0f);
        }
    }
}

TEST_F(MenuGizmosTest, PopupSitsMidScreenScaledAndTakesEveryClick) {
    PopupGizmo popup("popup", Dez::UString("T"), Dez::UString("B"), &wide, &wide, Dez::UString("ok"), "ok", nullptr,
                     nullptr, Dez::UString(), "", false);
    popup.scale = 0.5f;
    popup.yFactor = 1.2f;
    // scale and yFactor are plain fields set after construction; layout() has to run afterwards
    // for the panel, labels and button to follow them.
    popup.layout();
    EXPECT_FLOAT_EQ(popup.getPosition().x, 640.0f);
    // yFactor moves the panel down from the middle: 360 * 1.2 = 432. It leaves x alone.
    EXPECT_FLOAT_EQ(popup.getPosition().y, 432.0f);
    EXPECT_FLOAT_EQ(popup.getTitleLabel()->getPosition().x, 640.0f - 100.0f);
    EXPECT_FLOAT_EQ(popup.getBodyLabel()->getPosition().y, 432.0f - 35.0f);
    // The title does not take the panel's scale as it is: it stands at 0.75 while the panel and
    // its button are at 0.5.
    EXPECT_FLOAT_EQ(popup.getTitleLabel()->getScale(), 0.75f);
    EXPECT_FLOAT_EQ(popup.getButton1()->getScale().x, 0.5f);
    // The point is far from the panel's centre at (640, 432), yet it counts as inside, so a click
    // beside the panel does not reach what lies under it.
    EXPECT_TRUE(popup.contains(RozAva::Vector2(5, 5), 0));
    // A pop-up gives null instead of a copy, so code that clones scene objects must cope with
    // that.
    EXPECT_EQ(popup.clone(nullptr), nullptr);
}

TEST_F(MenuGizmosTest, ModalPopupHoldsTheInputWhileShownAndPlaysTheDialogSound) {
    Controller* controller = rez->getController();
    auto popup =
        std::make_unique<PopupGizmo>("popup", Dez::UString("T"), Dez::UString("B"), &wide, &wide, Dez::UString("ok"),
                                     "ok", &narrow, &narrow, Dez::UString("no"), "no", true);
    // Joining the scene brings in the labels and buttons as well, and for a modal panel the pause
    // and the sound. The scene does not own the panel, so the test can take it out and destroy it
    // later.
    scene.addObjectUnowned(*popup);
    EXPECT_TRUE(controller->isPaused());
    EXPECT_EQ(plays("dialog"), 1);
    EXPECT_EQ(scene.getObjects().size(), 5u);  // the panel, two labels, two buttons
    EXPECT_NE(scene.getObjectById("popupbutton2"), nullptr);

    // Another pause taken meanwhile keeps its own count.
    controller->pause();
    (void)scene.removeObject(popup.get());
    EXPECT_EQ(scene.getObjects().size(), 0u);
    // The pauses are counted: the pop-up's makes one and the test's own makes two. Removing the
    // pop-up gives back just its own, so the game stays paused until the resume() below.
    EXPECT_TRUE(controller->isPaused());
    controller->resume();
    EXPECT_FALSE(controller->isPaused());
    popup.reset();

    PopupGizmo plain("plain", Dez::UString("T"), Dez::UString("B"), nullptr, nullptr, Dez::UString(), "", nullptr,
                     nullptr, Dez::UString(), "", false);
    scene.addObjectUnowned(plain);
    // The last constructor argument is what makes a panel modal; with false, joining the scene
    // takes no pause.
    EXPECT_FALSE(controller->isPaused());
    (void)scene.removeObject(&plain);
}

TEST_F(MenuGizmosTest, AModalPopupSwitchesTheLevelsRetryAndMenuButtonsOffWhileShown) {
    LevelModel* level = playLevel("Plain");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->retryButton, nullptr);
    ASSERT_NE(level->menuButton, nullptr);
    // The opening is over: the level's buttons work.
    level->setLetterboxed(false, true);
    // The plain panel is the control: it goes through the same steps and must leave both buttons
    // enabled throughout.
    for (bool modal : {true, false}) {
        auto popup = std::make_unique<PopupGizmo>("popup", Dez::UString("T"), Dez::UString("B"), nullptr, nullptr,
                                                  Dez::UString(), "", nullptr, nullptr, Dez::UString(), "", modal);
        // The panel joins the level's own scene, the one it must be in to affect that level's
        // buttons. It has no buttons of its own here, as its images are null.
        level->getScene()->addObjectUnowned(*popup);
        for (Dez::ButtonGizmo* button : {level->retryButton, level->menuButton})
            EXPECT_EQ(button->isEnabled(), !modal) << button->getId() << (modal ? ", modal" : ", not modal");
        (void)level->getScene()->removeObject(popup.get());
        // Taking the panel out must undo the switch, otherwise the level could no longer be
        // retried or left after a modal message.
        for (Dez::ButtonGizmo* button : {level->retryButton, level->menuButton})
            EXPECT_TRUE(button->isEnabled()) << button->getId() << (modal ? ", modal" : ", not modal");
        popup.reset();
    }
}

TEST_F(MenuGizmosTest, APopupDeletedInItsSceneTakesItsPartsWithIt) {
    auto popup = std::make_unique<PopupGizmo>("popup", Dez::UString("T"), Dez::UString("B"), &wide, &wide,
                                              Dez::UString("ok"), "ok", nullptr, nullptr, Dez::UString(), "", true);
    scene.addObjectUnowned(*popup);
    // Destroyed without removeObject() first. The scene holds a plain pointer to an unowned
    // object, so the destructor has to take out the panel, both labels and the button, and also
    // give back the modal pause.
    popup.reset();
    EXPECT_TRUE(scene.getObjects().empty());
    EXPECT_FALSE(rez->getController()->isPaused());
}

// --- profile slot buttons -------------------------------------------------------

TEST_F(MenuGizmosTest, PlayTimeShowsAsHoursMinutesAndSeconds) {
    // 3725.9 is 1 * 3600 + 2 * 60 + 5.9; the fraction is dropped, not rounded.
    EXPECT_STREQ(ProfileGizmo::formatPlayTime(3725.9f).toUtf8(), "01:02:05");
    EXPECT_STREQ(ProfileGizmo::formatPlayTime(0.0f).toUtf8(), "00:00:00");
    // Negative and infinite times fall back to zero instead of reaching the conversion to whole
    // seconds.
    EXPECT_STREQ(ProfileGizmo::formatPlayTime(-5.0f).toUtf8(), "00:00:00");
    EXPECT_STREQ(ProfileGizmo::formatPlayTime(1.0f / 0.0f).toUtf8(), "00:00:00");
}

TEST_F(MenuGizmosTest, ProfileButtonLooksFollowItsSlotAndThePointer) {
    islands({R"(<i><level id="A" name="NAME_A" text="T"/></i>)", R"(<i><level id="B" name="N" text="T" depends="A"/></i>)"});
    // Slot 0 is empty and slot 1 holds Anna. Her record has 3725 as the time played, then one
    // completed level, A, with 12 collected and 9 moves; the texts checked below come from these
    // figures.
    profiles({"", "Anna,0,3725,1,A,12,9,53,0,_,_,0"}, 1);
    // Index -1 stands for no slot and hides the gizmo, whereas an empty slot such as 0 stays
    // visible without an icon.
    ProfileGizmo hidden(-1, "p");
    EXPECT_FALSE(hidden.isVisible());

    ProfileGizmo empty(0, "p0");
    EXPECT_TRUE(empty.isVisible());
    EXPECT_EQ(empty.upImage->getPath(), "images/pb_empty_up");
    EXPECT_EQ(empty.overImage->getPath(), "images/pb_empty_over");
    EXPECT_EQ(empty.getIslandIcon(), nullptr);

    ProfileGizmo filled(1, "p1");
    // A filled slot rests in the same small look as an empty one; the pointer is what brings up
    // the larger images.
    EXPECT_EQ(filled.upImage->getPath(), "images/pb_empty_up");
    // The disabled states reuse the normal images, so they have to be switched together with them
    // when the look changes.
    EXPECT_EQ(filled.disabledImage, filled.upImage);
    EXPECT_EQ(filled.downDisabledImage, filled.overImage);
    // Level A has no dependency, so island 1 is open too; the icon is that of the later open
    // island.
    ASSERT_NE(filled.getIslandIcon(), nullptr);
    EXPECT_EQ(filled.getIslandIcon()->getPath(), "images/icon2");  // island 2 is open: B depends on A only
    EXPECT_STREQ(filled.getNameText().toUtf8(), "Anna");
    EXPECT_STREQ(filled.getBallCountText().toUtf8(), "12");
    EXPECT_STREQ(filled.getTimePlayedText().toUtf8(), "01:02:05");

    filled.mouseEnter(nullptr);
    EXPECT_EQ(filled.upImage->getPath(), "images/pb_up");
    EXPECT_EQ(filled.armedImage->getPath(), "images/pb_over");
    // Leaving must put the small images back, or the button would stay in its large look.
    filled.mouseLeave(nullptr);
    EXPECT_EQ(filled.upImage->getPath(), "images/pb_empty_up");
}

TEST_F(MenuGizmosTest, AProfileWithoutAnOpenIslandHasNoIcon) {
    // No level called Nowhere exists, so the dependency cannot be met and the single island stays
    // closed.
    islands({R"(<i><level id="A" name="N" text="T" depends="Nowhere"/></i>)"});
    profiles({"Anna,0,0,0,0,_,_,0"}, 0);
    ProfileGizmo gizmo(0, "p");
    EXPECT_EQ(gizmo.getIslandIcon(), nullptr);
}

// The large look scales by the base zoom, turns, moves to the button, draws
// the image, then steps left to the icon: each step acts after the ones before.
TEST_F(MenuGizmosTest, HoveredProfileButtonDrawsTheLargeLookInTransformOrder) {
    islands({R"(<i><level id="A" name="N" text="T"/></i>)"});
    profiles({"Anna,0,0,0,0,_,_,0"}, 0);
    model->updateBaseZoom();  // 720 / 600
    ProfileGizmo gizmo(0, "p");
    // The screen context makes the position below a screen position, so it can be compared
    // directly with the surface coordinates of the recorded calls.
    gizmo.setContext(Dez::SceneObject::CONTEXT_SCREEN);
    gizmo.setPosition(140, 650);
    gizmo.mouseEnter(nullptr);
    RecordingGraphics& g = env.recording();
    g.clear();
    gizmo.draw(&g, nullptr);
    std::vector<RecordingGraphics::Call> images;
    // Other calls are recorded too, so the image draws are picked out; their order is the drawing
    // order, with the button first and the icon on top.
    for (const auto& call : g.calls) {
        if (call.name == "drawImage") images.push_back(call);
    }
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].image->getPath(), "images/pb_over");  // the state image under the pointer
    // toSurface() maps a point of the image through the transform in force at that call; without
    // arguments it gives the image's origin.
    const RozAva::Vector2 at = images[0].toSurface();
    EXPECT_NEAR(at.x, 140.0f, 1e-3);
    EXPECT_NEAR(at.y, 650.0f, 1e-3);
    // The distance between the mapped points (1, 0) and (0, 0) is the horizontal scale.
    EXPECT_NEAR(images[0].toSurface(1, 0).x - at.x, 1.2f, 1e-4);  // scaled by z = 1.2
    EXPECT_EQ(images[1].image->getPath(), "images/icon1");
    // The step of 90 is taken inside the scaled space: 90 * 1.2 = 108, so the icon lands at x =
    // 32. Stepping before scaling would give 50.
    EXPECT_NEAR(images[1].toSurface().x, 140.0f - 90.0f * 1.2f, 1e-3);

    // The pointer has to leave first, as the large look would otherwise still be in place when the
    // button is disabled.
    gizmo.mouseLeave(nullptr);
    gizmo.setEnabled(false);
    g.clear();
    gizmo.draw(&g, nullptr);
    int drawn = 0;
    for (const auto& call : g.calls) drawn += call.name == "drawImage";
    EXPECT_EQ(drawn, 0);  // the small look of a disabled button shows neither image nor icon
}

// --- tooltips -----------------------------------------------------------------

TEST_F(MenuGizmosTest, TooltipPopsInOverTwentyUpdatesAndNeverShowsWhenHiddenAtOnce) {
    auto button = std::make_unique<Dez::ButtonGizmo>("quit", 0, &wide, &wide, nullptr, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr);
    button->tooltip = Dez::UString("Leave");
    button->overlay2 = true;
    // The button goes in before the tip, which finds it by the id "quit" and takes over its text
    // and its overlay2 flag.
    scene.addObject(std::move(button));
    auto ownedTip = std::make_unique<ToolTip>("tooltip_quit", "quit");
    // addObject() takes the ownership, so a plain pointer is kept for the calls that follow.
    ToolTip* tip = ownedTip.get();
    scene.addObject(std::move(ownedTip));
    ASSERT_NE(tip->getLabel(), nullptr);
    EXPECT_STREQ(tip->getLabel()->getText().toUtf8(), "Leave");
    EXPECT_TRUE(tip->overlay2);

    RecordingGraphics& g = env.recording();
    tip->show();
    tip->hide();
    // The tick comes after both calls, so a tip shown and hidden between two updates has no time
    // to appear.
    tip->tick();
    g.clear();
    tip->draw(&g, nullptr);
    EXPECT_TRUE(g.calls.empty());

    tip->show();
    // Each tick adds 0.01. 19 ticks give 0.19, and five more would give 0.24, but the time stops
    // at 0.2, reached on the twentieth.
    for (int i = 0; i < 19; ++i) tip->tick();
    EXPECT_FLOAT_EQ(tip->getAnimTime(), 0.19f);
    for (int i = 0; i < 5; ++i) tip->tick();
    EXPECT_FLOAT_EQ(tip->getAnimTime(), 0.2f);
    tip->draw(&g, nullptr);
    EXPECT_FALSE(g.calls.empty());
    tip->hide();
    // More ticks than the 20 needed to fade out, to show that the time stops at zero and does not
    // turn negative.
    for (int i = 0; i < 25; ++i) tip->tick();
    EXPECT_FLOAT_EQ(tip->getAnimTime(), 0.0f);
}

TEST_F(MenuGizmosTest, TooltipWithoutItsButtonDrawsNothing) {
    LogCapture log;
    auto ownedTip = std::make_unique<ToolTip>("tooltip_gone", "gone");
    ToolTip* tip = ownedTip.get();
    scene.addObject(std::move(ownedTip));
    tip->show();
    // Enough ticks for a working tip to be fully shown, so the empty drawing comes from the
    // missing button and not from the animation time.
    for (int i = 0; i < 20; ++i) tip->tick();
    RecordingGraphics& g = env.recording();
    g.clear();
    tip->draw(&g, nullptr);
    EXPECT_TRUE(g.calls.empty());
    // One line for the whole run: the missing button is reported once, not on each tick or draw.
    EXPECT_EQ(log.lines().size(), 1u);
}

// --- level pop-ups -------------------------------------------------------------------

class LevelPopupTest : public MenuGizmosTest {
protected:
    void SetUp() override {
        islands({R"(<i><level id="A" name="NAME_A" text="T"/><level id="cotm" name="N" text="T"/>
                   <level id="ObservatoryObservationStation" name="N" text="T"/></i>)"});
    }
    // The profile has to be in place before the pop-up is made, as its labels depend on the
    // record. The model pairs the button "lb_A" with a pop-up "lig_A" in the same scene. The
    // result belongs to that scene and is null if no pop-up was made.
    LevelInfoGizmo* popupFor(const std::string& record, const std::string& levelId) {
        profiles({record}, 0);
        enterIsland("<scene><button id='lb_" + levelId + "' up='IMAGE_GLOBAL_SPARK' x='10' y='20'/></scene>");
        model->showLevelName(levelId);
        return dynamic_cast<LevelInfoGizmo*>(model->getLevelModel()->getScene()->getObjectById("lig_" + levelId));
    }
    // Gives "-" for a hidden label whatever text it holds, so one comparison covers both
    // visibility and text.
    static std::string shown(Dez::LabelGizmo* label) { return label->isVisible() ? label->getText().toUtf8() : "-"; }
};

TEST_F(LevelPopupTest, ShowsTheBestFigureOfACompletedLevel) {
    struct Case {
        const char* record;
        const char* figure;
        const char* caption;
    };
    // The collected count wins when it is above zero, so 14 hides the 5 moves. With 0 collected
    // the moves are shown, and with both at 0 nothing is. A skipped level has a caption but no
    // figure, and an untouched one has neither.
    const Case cases[] = {
        {"P,0,0,1,A,0,5,30,0,_,_,0", "5", "moves"},
        {"P,0,0,1,A,14,5,30,0,_,_,0", "14", "collected"},
        {"P,0,0,1,A,0,0,30,0,_,_,0", "-", "-"},
        {"P,0,0,0,1,A,_,_,0", "-", "skipped"},
        {"P,0,0,0,0,_,_,0", "-", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // The profiles and the store are emptied for each case, so no record of an earlier case is
        // loaded again.
        PlayerProfileFactory::destroy();
        env.store().values().clear();
        LevelInfoGizmo* popup = popupFor(c.record, "A");
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(shown(popup->getNameLabel()), "Level A");
        EXPECT_EQ(shown(popup->getFigureLabel()), c.figure);
        EXPECT_EQ(shown(popup->getCaptionLabel()), c.caption);
    }
}

TEST_F(LevelPopupTest, TheMoonShowsItsDestroyedNameAndTheObservatoryOnlyItsName) {
    // The second field is 32 here and 0 in the other records; with it the pop-up shows "Hollow"
    // instead of the level's own name N. The figure is unaffected.
    LevelInfoGizmo* moon = popupFor("P,32,0,1,cotm,9,5,30,0,_,_,0", "cotm");
    EXPECT_EQ(shown(moon->getNameLabel()), "Hollow");
    EXPECT_EQ(shown(moon->getFigureLabel()), "9");
    PlayerProfileFactory::destroy();
    // The figures are the same as the moon's, so the hidden labels come from the level's id and
    // not from a lack of results.
    LevelInfoGizmo* observatory =
        popupFor("P,0,0,1,ObservatoryObservationStation,9,5,30,0,_,_,0", "ObservatoryObservationStation");
    EXPECT_EQ(shown(observatory->getFigureLabel()), "-");
    EXPECT_EQ(shown(observatory->getCaptionLabel()), "-");
}

TEST_F(LevelPopupTest, NoPopupForALevelWithoutEntryOrButton) {
    profiles({"P,0,0,0,0,_,_,0"}, 0);
    Dez::Scene* map = enterIsland("<scene><button id='lb_Stray' up='IMAGE_GLOBAL_SPARK' x='0' y='0'/></scene>");
    // Capturing starts after the map is loaded, so the count below covers just the two failing
    // calls, one line each.
    LogCapture log;
    model->showLevelName("Stray");  // a button, but no island lists it
    model->showLevelName("A");      // listed, but no button on this map
    EXPECT_EQ(map->getObjectById("lig_Stray"), nullptr);
    EXPECT_EQ(map->getObjectById("lig_A"), nullptr);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(LevelPopupTest, PopupsFadeOutOnHideAndStayInTheMap) {
    LevelInfoGizmo* popup = popupFor("P,0,0,0,0,_,_,0", "A");
    updates(20);
    EXPECT_FLOAT_EQ(popup->getAnimTime(), 0.2f);
    model->hideAllLevelNames();
    updates(20);
    EXPECT_FLOAT_EQ(popup->getAnimTime(), 0.0f);
    // The pointer from the start is still valid and shows again: hiding fades the pop-up but does
    // not delete it, so the model can reuse it.
    model->showLevelName("A");
    EXPECT_TRUE(popup->isShown());
    model->hideLevelName("A");
    EXPECT_FALSE(popup->isShown());
}

}  // namespace
