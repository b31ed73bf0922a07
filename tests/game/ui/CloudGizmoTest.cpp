/*
 * Checks one cloud through the states a player can put it in: entering, drifting, hovered,
 * dragged, hidden, given new stats and copied. The fixture hands the cloud to a scene and keeps a
 * plain pointer to it, so most tests work on that one object. Time passes for it only when a test
 * calls tick, and label scales are read after a draw. The last test needs no scene: it compares
 * two clouds of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/platform/Mouse.h"
#include "engine/scene/Camera.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "game/ui/CloudGizmo.h"
#include "support/GameFlowFixture.h"

namespace {

class CloudGizmoTest : public GameFlowFixture {
protected:
    CloudGizmoTest() : scene("kezc", false) {
        // Seeded before the cloud is made, so whatever its constructor takes from std::rand
        // repeats from run to run.
        std::srand(7);
        auto made =
            std::make_unique<CloudGizmo>("kezcorp_cloud_9", "9", "Bo", "6.5", "7.0", "50", "40", "2026-12-01", "FR");
        // Taken before the move empties made. The scene owns the cloud, so this pointer holds only
        // while the scene keeps it.
        cloud = made.get();
        scene.addObject(std::move(made));
    }
    Dez::Scene scene;
    CloudGizmo* cloud;
};

TEST_F(CloudGizmoTest, ItEntersBesideTheScreenAtItsHeightWithItsDrawnMotion) {
    // The height text becomes a world y at 100 units to one: "6.5" gives 650, and "8.25" further
    // down gives 825.
    EXPECT_FLOAT_EQ(650.0f, cloud->getPosition().y);
    EXPECT_FLOAT_EQ(650.0f, cloud->getTargetY());
    // Half the screen width divided by the zoom is half the visible width in world units, so at
    // this distance the cloud's centre is at or past the edge, on either side.
    EXPECT_GE(std::fabs(cloud->getPosition().x - scene.getCamera()->getPosition().x),
              float(Dez::Environment::screenWidth() / 2) / scene.getCamera()->getZoom());
    EXPECT_GE(cloud->getDamping(), 0.005f);
    EXPECT_LT(cloud->getDamping(), 0.1f);
    EXPECT_GE(cloud->getDrift(), 0.1f);
    EXPECT_LT(cloud->getDrift(), 0.2f);
    EXPECT_EQ(CloudGizmo::kDepth, cloud->getDepth());
    const RozAva::Vector2 p = cloud->getPosition();
    EXPECT_TRUE(cloud->contains(RozAva::Vector2(p.x + 99.0f, p.y + 24.0f), 0.0f));
    EXPECT_FALSE(cloud->contains(RozAva::Vector2(p.x, p.y + 26.0f), 0.0f));
}

TEST_F(CloudGizmoTest, OutOfViewItDriftsBackTowardTheCamera) {
    cloud->setPosition(scene.getCamera()->getPosition().x + 3000.0f, 650.0f);
    const float startX = cloud->getPosition().x;
    // The sign makes the check hold on both sides: here the cloud starts to the right, so a step
    // of -2 times -1 counts as +2.
    const float towardCamera = scene.getCamera()->getPosition().x > startX ? 1.0f : -1.0f;
    for (int i = 0; i < 20; ++i) cloud->tick();
    EXPECT_GT((cloud->getPosition().x - startX) * towardCamera, 0.0f);
    EXPECT_FLOAT_EQ(650.0f, cloud->getPosition().y);
}

TEST_F(CloudGizmoTest, AtRestOnlyTheSmallNameShowsAndUnderThePointerAllSwellInSixUpdates) {
    cloud->draw(&env.recording(), scene.getCamera());
    EXPECT_FLOAT_EQ(0.35f, cloud->getNameLabel()->getScale());
    EXPECT_FLOAT_EQ(0.0f, cloud->getHeightLabel()->getScale());
    EXPECT_FLOAT_EQ(0.0f, cloud->getBallsLabel()->getScale());

    cloud->mouseEnter(&env.mouse(0));
    EXPECT_EQ(-49.0f, cloud->getDepth());
    for (int i = 1; i <= 6; ++i) {
        cloud->tick();
        // The exact comparison wants the fade to land on 1.0 itself at the sixth tick and not
        // before.
        EXPECT_EQ(i == 6, cloud->getLabelFade() == 1.0f) << i;
    }
    cloud->draw(&env.recording(), scene.getCamera());
    EXPECT_FLOAT_EQ(1.0f, cloud->getNameLabel()->getScale());
    EXPECT_FLOAT_EQ(0.7f, cloud->getHeightLabel()->getScale());
    EXPECT_FLOAT_EQ(0.4f, cloud->getBallsLabel()->getScale());

    cloud->mouseLeave(&env.mouse(0));
    EXPECT_EQ(-50.0f, cloud->getDepth());
    cloud->tick();
    // Shrinking is slower than swelling: one tick takes off 0.06, where six ticks were enough for
    // the whole way up.
    EXPECT_NEAR(0.94f, cloud->getLabelFade(), 1e-6f);
}

TEST_F(CloudGizmoTest, ADraggedCloudFollowsAsADampedSpringAndIgnoresHide) {
    Dez::Mouse& mouse = env.mouse(0);
    mouse.fireDownEvent(Dez::Mouse::BUTTON_LEFT, 1);
    cloud->mouseDown(&mouse, cloud->getPosition(), 0);
    ASSERT_EQ(0, cloud->getDragMouse());
    cloud->hide();
    EXPECT_FALSE(cloud->isHiding());

    Dez::Camera* camera = scene.getCamera();
    const RozAva::Vector2 p = cloud->getPosition();
    // Taken before the tick and at the cloud's own depth, because the spring pulls by the offset
    // the tick starts from.
    const RozAva::Vector2 m = camera->screenToWorld(mouse.getPosition(), cloud->getDepth());
    cloud->tick();
    // From rest, the offset is scaled by 0.02 and then damped by 0.9: a pointer 100 units away
    // gives a speed of 1.8, which the same tick already adds to the position.
    const float vx = (m.x - p.x) * 0.02f * 0.9f;
    const float vy = (m.y - p.y) * 0.02f * 0.9f;
    EXPECT_NEAR(vx, cloud->getVelocity().x, 1e-3f);
    EXPECT_NEAR(vy, cloud->getVelocity().y, 1e-3f);
    EXPECT_NEAR(p.x + vx, cloud->getPosition().x, 1e-2f);

    // Only the mouse hears of the release. The cloud gets no mouse-up call and has to notice in
    // its next tick that the button is up.
    mouse.fireUpEvent(Dez::Mouse::BUTTON_LEFT);
    cloud->tick();
    EXPECT_EQ(-1, cloud->getDragMouse());
    cloud->hide();
    EXPECT_TRUE(cloud->isHiding());
}

TEST_F(CloudGizmoTest, NewStatsMoveTheTargetOnlyWhenTheHeightChanges) {
    // An unchanged height leaves the maximum at "7.0", although the other stats differ.
    cloud->updateStats("6.5", "51", "41", "b");
    EXPECT_STREQ("7.0", cloud->getHeightMax().toUtf8());
    cloud->updateStats("8.25", "52", "42", "c");
    EXPECT_FLOAT_EQ(825.0f, cloud->getTargetY());
    EXPECT_STREQ("8.25", cloud->getHeightMax().toUtf8());
}

TEST_F(CloudGizmoTest, ACopyStartsAtRestWithEverythingElse) {
    cloud->mouseEnter(&env.mouse(0));
    cloud->tick();
    cloud->hide();
    // The source is hovered, partly faded in and hiding at this point, so a copy that took over
    // too much or too little would show it.
    std::unique_ptr<CloudGizmo> copy = RozAva::Cloneable::typedClone(*cloud, nullptr);
    EXPECT_EQ("kezcorp_cloud_9", copy->getId());
    EXPECT_TRUE(copy->isHiding());
    EXPECT_FALSE(copy->isMouseOver());
    EXPECT_EQ(0.0f, copy->getLabelFade());
    EXPECT_EQ(-1, copy->getDragMouse());
    EXPECT_EQ(cloud->getDamping(), copy->getDamping());
    EXPECT_NE(cloud->getNameLabel(), copy->getNameLabel());
    EXPECT_EQ(cloud->getPosition().x, copy->getPosition().x);
}

TEST_F(CloudGizmoTest, CloudsAreOrderedByTheirModificationText) {
    // The order is that of plain text. It matches the calendar because months and days have two
    // digits: "01-02" sorts before "01-10".
    CloudGizmo a("a", "1", "A", "5", "", "", "", "2026-01-02", "");
    CloudGizmo b("b", "2", "B", "5", "", "", "", "2026-01-10", "");
    EXPECT_TRUE(cloudCompareFunc(&a, &b));
    EXPECT_FALSE(cloudCompareFunc(&b, &a));
}

}  // namespace
