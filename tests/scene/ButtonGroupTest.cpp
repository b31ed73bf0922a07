/*
 * Checks how a group of buttons responds to the mouse pointers: buttons near a pointer are
 * magnified and glow, switches on the group reach its buttons, and a copied scene gets a group
 * wired to the copied buttons. The fixture puts a group in a scene, and a test then adds buttons,
 * sets the magnification and moves a pointer. Nothing is computed until scene.tick runs, so scale
 * and glow are read after it. The scene owns the group and the buttons, and the tests keep plain
 * pointers to them.
 */
#include "engine/scene/ButtonGroup.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Rect.h"
#include "engine/platform/Mouse.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "scene/SceneTestSupport.h"
#include "support/HeadlessEnvironment.h"

namespace {

using Dez::ButtonGizmo;
using Dez::ButtonGroup;
using Dez::Scene;
using RozAva::Vector2;

class ButtonGroupTest : public ::testing::Test {
protected:
    // The scene takes ownership and the group gets the same object as a plain pointer. The context
    // decides how x and y are read: surface pixels for the screen, camera units for the world.
    ButtonGizmo* button(const char* id, float x, float y, Dez::SceneObject::Context context) {
        auto owned =
            std::make_unique<ButtonGizmo>(id, 0.0f, &up, &over, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        // Taken before the move, because the unique_ptr is null afterwards.
        ButtonGizmo* b = owned.get();
        b->setContext(context);
        b->setPosition(x, y);
        scene.addObject(std::move(owned));
        group->add(b);
        return b;
    }
    void pointAt(int index, float x, float y) {
        env.mouse(index).setConnected(true);
        env.mouse(index).fireMoveEvent(x, y);
    }

    HeadlessEnvironment env{800, 600};  // one world unit per pixel at depth 0
    scenetest::SizedImage up{"up", 40, 20}, over{"over", 40, 20};
    Scene scene{"menu", false};
    // Must stay declared after scene: members are initialised in declaration order, and this
    // initialiser already adds to the scene.
    ButtonGroup* group = [this] {
        auto owned = std::make_unique<ButtonGroup>("group");
        ButtonGroup* g = owned.get();
        scene.addObject(std::move(owned));
        return g;
    }();
};

TEST_F(ButtonGroupTest, ButtonsNearThePointerAreMagnifiedAndGlow) {
    group->setOsxParams(100, 1.5f);
    ButtonGizmo* at = button("at", 200, 300, Dez::SceneObject::CONTEXT_SCREEN);
    // 50 of the 100 pixels away gives half the effect: glow 0.5 and scale 1 + 0.5 x 0.5 = 1.25.
    ButtonGizmo* half = button("half", 250, 300, Dez::SceneObject::CONTEXT_SCREEN);
    // 101 pixels from the pointer, one past the range.
    ButtonGizmo* beyond = button("beyond", 200, 401, Dez::SceneObject::CONTEXT_SCREEN);
    // World units through the camera: (0, 0) is the surface centre, y up.
    ButtonGizmo* world = button("world", -200 + 30, 0 + 40, Dez::SceneObject::CONTEXT_WORLD);
    // The world button appears at (400 - 170, 300 - 40) = (230, 260), so it is 30 and 40 pixels
    // off the pointer, 50 in all, and must match the half case.
    pointAt(0, 200, 300);

    struct Expect {
        ButtonGizmo* button;
        float scale;
        float glow;
    };
    const Expect expected[] = {{at, 1.5f, 1.0f}, {half, 1.25f, 0.5f}, {beyond, 1.0f, 0.0f}, {world, 1.25f, 0.5f}};
    scene.tick(0.0f, 1.0f, false);
    for (const Expect& e : expected) {
        EXPECT_NEAR(e.button->getSecondaryScale().x, e.scale, 1e-5) << e.button->id;
        EXPECT_NEAR(e.button->getSecondaryScale().y, e.scale, 1e-5) << e.button->id;
        EXPECT_NEAR(e.button->glow, e.glow, 1e-5) << e.button->id;
    }
    // The hit area grows with the magnification: 40 x 20 at 1.5 reaches 30 out.
    EXPECT_TRUE(at->contains(Vector2(229, 300), 0));
    // At rest the 40-pixel width reaches only 20 out, so 21 misses.
    EXPECT_FALSE(beyond->contains(Vector2(221, 401), 0));
}

TEST_F(ButtonGroupTest, TheNearestUsablePointerCounts) {
    group->setOsxParams(100, 2.0f);
    ButtonGizmo* b = button("b", 100, 100, Dez::SceneObject::CONTEXT_SCREEN);
    pointAt(0, 100, 300);
    // Mouse 2 is 50 away and mouse 0 is 200 away; the nearer one gives 1 - 50 / 100 = 0.5.
    pointAt(2, 100, 150);
    scene.tick(0.0f, 1.0f, false);
    EXPECT_NEAR(b->glow, 0.5f, 1e-5);

    // Leaves only mouse 0, which is out of range.
    env.mouse(2).setEnabled(false);
    scene.tick(0.0f, 1.0f, false);
    EXPECT_EQ(b->glow, 0.0f);
    EXPECT_EQ(b->getSecondaryScale().x, 1.0f);

    pointAt(0, 100, 100);
    // The pointer's last position is right on the button, so only the leave event can explain a
    // glow of 0.
    env.mouse(0).fireLeaveEvent();  // outside the window
    scene.tick(0.0f, 1.0f, false);
    EXPECT_EQ(b->glow, 0.0f);
}

TEST_F(ButtonGroupTest, DisabledOrUnmagnifiedGroupsLeaveButtonsAtRest) {
    ButtonGizmo* b = button("b", 100, 100, Dez::SceneObject::CONTEXT_SCREEN);
    pointAt(0, 100, 100);
    group->setOsxParams(100, 1.0f);  // a factor of 1 sets nothing up
    // A leftover value shows that the tick resets the glow, not just that it fails to raise it.
    b->glow = 0.7f;
    scene.tick(0.0f, 1.0f, false);
    EXPECT_EQ(b->glow, 0.0f);
    EXPECT_EQ(b->getSecondaryScale().x, 1.0f);

    group->setOsxParams(100, 3.0f);
    scene.tick(0.0f, 1.0f, false);
    EXPECT_NEAR(b->getSecondaryScale().x, 3.0f, 1e-5);
    // The pointer has not moved, so the return to rest comes from disabling alone.
    group->setEnabled(false);
    EXPECT_FALSE(b->isEnabled());
    scene.tick(0.0f, 1.0f, false);
    EXPECT_EQ(b->getSecondaryScale().x, 1.0f);
    EXPECT_EQ(b->glow, 0.0f);
    EXPECT_TRUE(scene.containsObject(group)) << "a group never finishes";
}

TEST_F(ButtonGroupTest, SwitchesReachEveryButton) {
    ButtonGizmo* a = button("a", 0, 0, Dez::SceneObject::CONTEXT_SCREEN);
    ButtonGizmo* b = button("b", 0, 0, Dez::SceneObject::CONTEXT_SCREEN);
    group->setVisible(false);
    EXPECT_FALSE(group->isVisible() || a->isVisible() || b->isVisible());
    // Once removed, the button keeps the hidden state it had, since later switches no longer reach
    // it.
    group->remove(b);
    group->remove(b);  // absent: nothing happens
    group->setVisible(true);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
}

TEST_F(ButtonGroupTest, ACopiedGroupHoldsTheCopiedButtons) {
    group->setOsxParams(100, 1.5f);
    ButtonGizmo* kept = button("kept", 200, 300, Dez::SceneObject::CONTEXT_SCREEN);
    // A transient button is left out of the scene's copy, which leaves a null in its slot of the
    // copied group.
    button("passing", 200, 300, Dez::SceneObject::CONTEXT_SCREEN)->setTransient(true);
    pointAt(0, 200, 300);

    RozAva::Cloneable::CopyMap map;
    std::unique_ptr<Scene> copy = RozAva::Cloneable::typedClone(scene, &map);
    // Cloning records which copy belongs to which original; remap then points the copied group at
    // the copied buttons, so it has to come before the checks below.
    copy->remap(map);
    auto* groupCopy = static_cast<ButtonGroup*>(copy->getObjectById("group"));
    auto* keptCopy = static_cast<ButtonGizmo*>(copy->getObjectById("kept"));
    ASSERT_EQ(groupCopy->getButtons().size(), 2u);
    EXPECT_EQ(groupCopy->getButtons()[0], keptCopy);
    EXPECT_EQ(groupCopy->getButtons()[1], nullptr);

    copy->tick(0.0f, 1.0f, false);  // the missing button is skipped
    EXPECT_NEAR(keptCopy->getSecondaryScale().x, 1.5f, 1e-5);  // the magnification came along
    // Only the copy was ticked, so the original stays at rest although the pointer is on it.
    EXPECT_EQ(kept->getSecondaryScale().x, 1.0f);
    groupCopy->setEnabled(false);
    EXPECT_FALSE(keptCopy->isEnabled());
    EXPECT_TRUE(kept->isEnabled());
}

}  // namespace
