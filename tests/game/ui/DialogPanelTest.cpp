// A dialog's click-taking panel rests the buttons it covers, and only while
// it shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Scene.h"
#include "game/ui/DialogPanel.h"
#include "scene/SceneTestSupport.h"

namespace {

using scenetest::SizedImage;

// Runs the panel in a plain scene, with stand-alone images and no game data.
class DialogPanelTest : public ::testing::Test {
protected:
    // Gives the button an up and a resting image and no others, so getImage alone tells whether it
    // is held. The overlay flag is set before the button joins the scene, where a panel may
    // already be showing. The scene owns the button, and the reference lasts as long as it does.
    Dez::ButtonGizmo& place(const std::string& id, float depth, bool overlay) {
        auto button = std::make_unique<Dez::ButtonGizmo>(id, depth, &up, nullptr, nullptr, &resting, nullptr, nullptr,
                                                         nullptr, nullptr);
        button->overlay = overlay;
        Dez::ButtonGizmo& placed = *button;
        scene->addObject(std::move(button));
        return placed;
    }

    // Declared before the scene, so the images are destroyed after the buttons that point to them.
    SizedImage up{"up", 40, 20};
    SizedImage resting{"resting", 40, 20};
    std::unique_ptr<Dez::Scene> scene = std::make_unique<Dez::Scene>("level", false);
};

TEST_F(DialogPanelTest, RestsTheButtonsAClickReachesAfterItAndLeavesTheOthersLive) {
    Dez::ButtonGizmo& below = place("below", 5.0f, false);
    Dez::ButtonGizmo& alikeEarlier = place("alike, placed earlier", 10.0f, false);
    DialogPanel panel("", 10.0f);
    // The place of this call matters: at equal depth 10, a button added before the panel is
    // covered and one added after it is not. The panel lives on the stack, so the scene only
    // borrows it.
    scene->addObjectUnowned(panel);
    Dez::ButtonGizmo& alikeLater = place("alike, placed later", 10.0f, false);
    Dez::ButtonGizmo& above = place("above", 11.0f, false);
    Dez::ButtonGizmo& overlay = place("overlay", 1.0f, true);

    struct Case {
        Dez::ButtonGizmo& button;
        bool held;
    };
    // The overlay button stays live at depth 1, far below the panel's 10, so depth does not decide
    // for overlays.
    for (const Case& c : {Case{below, true}, Case{alikeEarlier, true}, Case{alikeLater, false}, Case{above, false},
                          Case{overlay, false}}) {
        EXPECT_EQ(c.button.isHeld(), c.held) << c.button.getId();
        EXPECT_EQ(c.button.getImage(), c.held ? &resting : &up) << c.button.getId();
        // A held button still counts as enabled: the hold is kept apart from the game's own
        // switch.
        EXPECT_TRUE(c.button.isEnabled()) << c.button.getId();
    }
    (void)scene->removeObject(&panel);
    for (Dez::ButtonGizmo* button : {&below, &alikeEarlier})
        EXPECT_EQ(button->getImage(), &up) << button->getId() << " after the dialog";
}

// What the game does to a button meanwhile stands, and each dialog lets go
// of its own hold only.
TEST_F(DialogPanelTest, NestedDialogsAndTheGamesOwnSwitchesKeepApart) {
    Dez::ButtonGizmo& retry = place("retry", 1.0f, false);
    Dez::ButtonGizmo& menu = place("menu", 1.0f, false);
    DialogPanel outer("", 10.0f);
    DialogPanel inner("", 20.0f);
    scene->addObjectUnowned(outer);
    scene->addObjectUnowned(inner);
    // Switched off while both dialogs hold it. Letting go must not turn it back on, as restoring a
    // remembered state would.
    retry.setEnabled(false);

    (void)scene->removeObject(&inner);
    EXPECT_TRUE(menu.isHeld()) << "the outer dialog still shows";
    (void)scene->removeObject(&outer);
    EXPECT_FALSE(menu.isHeld());
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_FALSE(retry.isHeld());
    EXPECT_FALSE(retry.isEnabled()) << "the game switched it off while the dialog showed";
}

TEST_F(DialogPanelTest, AButtonThatLeavesItsSceneIsLetGoAndADialogMayGoWithItsScene) {
    Dez::ButtonGizmo& moved = place("moved", 1.0f, false);
    place("stays", 1.0f, false);
    auto panel = std::make_unique<DialogPanel>("", 10.0f);
    DialogPanel* shown = panel.get();
    scene->addObject(std::move(panel));

    // The button leaves while held and the dialog goes while the button is outside the scene, so a
    // hold not dropped on leaving would never be lifted.
    std::unique_ptr<Dez::SceneObject> taken = scene->removeObject(&moved);
    std::unique_ptr<Dez::SceneObject> dialog = scene->removeObject(shown);
    scene->addObject(std::move(taken));
    EXPECT_FALSE(moved.isHeld()) << "back after the dialog went";

    // Now the scene goes with its dialog and its buttons in it.
    scene->addObject(std::move(dialog));
    EXPECT_TRUE(moved.isHeld());
    // Dialog and buttons are destroyed together here. There is nothing to check afterwards: the
    // test passes if neither reaches for the other once it is gone.
    scene.reset();
}

}  // namespace
