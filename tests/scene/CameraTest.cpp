/*
 * Pins down the camera's arithmetic and the way a scene keeps its view inside bounds. The first
 * group of tests uses a camera on its own, covering zoom, projection, visibility, easing and
 * copying, with results that depend on the size of the headless surface. The BoundsTest group
 * moves the camera of a scene and calls ensureCameraInBounds, which corrects position, velocity or
 * zoom at once. The environment has to exist before the camera, because a fresh zoom is derived
 * from the surface width.
 */
#include "engine/scene/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/scene/Scene.h"
#include "support/HeadlessEnvironment.h"

namespace {

using Dez::Camera;
using Dez::Scene;
using RozAva::Vector2;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A fresh camera shows 800 world units across whatever the surface width, so 1024 pixels give a
// zoom of 1.28 and a view 600 / 1.28 = 468.75 units high. Once a zoom is set, the width no longer
// enters into it.
TEST(CameraTest, ZoomFollowsTheSurfaceWidthUntilItIsSet) {
    struct Case {
        int width;
        float freshZoom;
        float freshViewWidth;
        float setZoom;
        float baseZoom;
        float zoomAfter;
    };
    const Case cases[] = {
        {1024, 1024.0f / 800.0f, 800.0f, 1.0f, 1.0f, 1.0f},
        {800, 1.0f, 800.0f, 2.0f, 1.0f, 2.0f},
        {1024, 1024.0f / 800.0f, 800.0f, 1.5f, 2.0f, 3.0f},  // absolute zoom is zoom times base zoom
    };
    for (const Case& c : cases) {
        HeadlessEnvironment env(c.width, 600);
        Camera camera("");
        EXPECT_FLOAT_EQ(camera.getZoom(), c.freshZoom) << c.width;
        EXPECT_FLOAT_EQ(camera.getWorldViewWidth(), c.freshViewWidth) << c.width;
        EXPECT_FLOAT_EQ(camera.getWorldViewHeight(), 600.0f / c.freshZoom) << c.width;
        camera.setBaseZoom(c.baseZoom);
        camera.setZoom(c.setZoom);
        EXPECT_NEAR(camera.getZoom(), c.zoomAfter, 1e-5) << c.width;
        // In the last case the zoom is 1.5 x 2 = 3, so 1024 pixels show about 341.3 units.
        EXPECT_NEAR(camera.getWorldViewWidth(), c.width / c.zoomAfter, 1e-2) << c.width;
    }
}

TEST(CameraTest, ZoomIsClampedToItsLimits) {
    HeadlessEnvironment env(800, 600);
    Camera camera("");
    camera.setZoomLimits(0.5f, 2.0f);
    camera.setZoom(4.0f);
    EXPECT_NEAR(camera.getZoom(), 2.0f, 1e-5);
    camera.setZoom(0.1f);
    EXPECT_NEAR(camera.getZoom(), 0.5f, 1e-5);
}

TEST(CameraTest, BaseZoomOvershootsItsBandAndSpringsBack) {
    HeadlessEnvironment env(800, 600);
    Camera camera("");
    camera.setBaseZoomLimits(1.0f, 2.0f);
    camera.setBaseZoom(3.0f);
    // Only a fifth of the excess over the limit is kept: 2 + (3 - 2) x 0.2 = 2.2.
    EXPECT_FLOAT_EQ(camera.getBaseZoom(), 2.2f);
    // Each tick of 0.02 leaves 0.8 of the overshoot: 0.2, 0.16, 0.128, 0.1024, 0.08192.
    const float expected[] = {2.16f, 2.128f, 2.1024f, 2.08192f};
    for (float e : expected) {
        camera.tick(0.02f);
        EXPECT_NEAR(camera.getBaseZoom(), e, 1e-5);
    }
    // From 0.08192 ten more ticks bring the overshoot to about 0.0088. Another plain decay step
    // would give 0.007, under the floor checked here, so the camera must land on 2.0 exactly by
    // then; the count of 20 only stops an endless loop.
    for (int i = 0; i < 20 && camera.getBaseZoom() != 2.0f; ++i) {
        EXPECT_GE(camera.getBaseZoom() - 2.0f, 0.01f * 0.8f);  // never below the limit, snaps once close
        camera.tick(0.02f);
    }
    EXPECT_EQ(camera.getBaseZoom(), 2.0f);
    EXPECT_NEAR(camera.getZoom(), 2.0f, 1e-5);

    camera.setBaseZoom(0.5f);  // 0.5 short of the minimum gives only 0.1
    EXPECT_FLOAT_EQ(camera.getBaseZoom(), 0.9f);
    // The shortfall of 0.1 shrinks by the same 0.8, to 0.08, so the spring works alike at both
    // ends.
    camera.tick(0.02f);
    EXPECT_FLOAT_EQ(camera.getBaseZoom(), 0.92f);
}

TEST(CameraTest, NaNsAreIgnored) {
    HeadlessEnvironment env(800, 600);
    Camera camera("");
    camera.setPosition(10, 20);
    // One NaN coordinate voids the whole call: the valid 5 must not be applied either. The next
    // line checks the same for the vector overload.
    camera.setPosition(kNaN, 5);
    camera.setPosition(Vector2(5, kNaN));
    camera.setBaseZoom(kNaN);
    camera.setFov(kNaN);
    EXPECT_EQ(camera.getPosition().x, 10.0f);
    EXPECT_EQ(camera.getPosition().y, 20.0f);
    EXPECT_EQ(camera.getBaseZoom(), 1.0f);
    EXPECT_FLOAT_EQ(camera.getZoom(), 1.0f);
}

TEST(CameraTest, ProjectsWithPerspectiveAndInverts) {
    HeadlessEnvironment env(1281, 721);  // odd sizes: integer halves one way, exact halves back
    Camera camera("");
    camera.setPosition(100, 50);
    const Vector2 centre = camera.worldToScreen(Vector2(100, 50), 0);
    // 1281 / 2 and 721 / 2 as integer divisions give 640 and 360.
    EXPECT_EQ(centre.x, 640.0f);
    EXPECT_EQ(centre.y, 360.0f);

    // World y grows upwards, screen y downwards; nearer objects move more.
    const Vector2 upRight = camera.worldToScreen(Vector2(110, 60), 0);
    EXPECT_GT(upRight.x, 640.0f);
    EXPECT_LT(upRight.y, 360.0f);
    const Vector2 nearer = camera.worldToScreen(Vector2(110, 60), 400);
    // Twice the movement at depth 400 puts the eye 800 units away: 800 / (800 - 400) = 2.
    EXPECT_NEAR(nearer.x - 640.0f, 2 * (upRight.x - 640.0f), 1e-3);

    for (float depth : {0.0f, 300.0f, -500.0f}) {
        const Vector2 world(137.5f, -42.0f);
        const Vector2 back = camera.screenToWorld(camera.worldToScreen(world, depth), depth);
        // The integer half and the exact half differ by half a pixel, so the way there and back is
        // close but not exact.
        EXPECT_NEAR(back.x, world.x, 1.0f) << depth;
        EXPECT_NEAR(back.y, world.y, 1.0f) << depth;
    }

    // The shake offset moves the view, not the position.
    camera.setOffset(0, 7);
    // getPosition reports the offset as well, 50 + 7, and the view is centred on that sum.
    EXPECT_EQ(camera.getPosition().y, 57.0f);
    EXPECT_EQ(camera.worldToScreen(Vector2(100, 57), 0).y, 360.0f);
}

TEST(CameraTest, CanSeeTheSurfaceGrownByItsMargins) {
    HeadlessEnvironment env(800, 600);
    Camera camera("");  // one world unit is one pixel at depth 0
    struct Case {
        Vector2 p;
        float mx, my;
        bool seen;
    };
    // World (-400, 0) falls on surface x = 0 and (0, 300) on y = 0, both just outside. A margin
    // widens the area: (0, 310) is at y = -10 and 20 takes it in. A negative one narrows it: (0,
    // 290) is at y = 10 and -20 shuts it out.
    const Case cases[] = {
        {{0, 0}, 0, 0, true},       {{-400, 0}, 0, 0, false},  // x = 0 exactly is outside
        {{-400, 0}, 1, 0, true},    {{399, 0}, 0, 0, true},    {{0, 300}, 0, 0, false},
        {{0, 310}, 0, 20, true},    {{0, 290}, 0, -20, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(camera.canSee(c.p, 0, c.mx, c.my), c.seen) << c.p.x << "," << c.p.y;
    }
    EXPECT_TRUE(camera.canSee(Vector2(-400, 0), 0, 1));
}

TEST(CameraTest, VelocityEasesTowardItsTargetAtTheAcceleration) {
    HeadlessEnvironment env(800, 1200);  // twice the reference height: twice the rate
    const float rate = env.getPanningAcceleration() * 2.0f;
    Camera camera("");
    // The target has length 5 x rate in direction (0.6, 0.8), so a one-second step covers a fifth
    // of the way. Easing each axis by itself would give (1, 1) x rate instead.
    camera.setTargetVel(Vector2(3.0f * rate, 4.0f * rate));
    camera.tick(1.0f);
    EXPECT_NEAR(camera.getVel().x, 0.6f * rate, 1e-4);
    EXPECT_NEAR(camera.getVel().y, 0.8f * rate, 1e-4);
    // Five steps of one rate cover the whole length of five; the tolerance allows for rounding.
    for (int i = 0; i < 4; ++i) camera.tick(1.0f);
    EXPECT_NEAR(camera.getVel().x, 3.0f * rate, 1e-4);
    camera.tick(1.0f);  // within one step: lands exactly on the target
    EXPECT_EQ(camera.getVel().x, 3.0f * rate);
    EXPECT_EQ(camera.getVel().y, 4.0f * rate);
}

TEST(CameraTest, CopyKeepsTheViewButNotTheMotion) {
    HeadlessEnvironment env(800, 600);
    Camera camera("cam");
    camera.setBaseZoomLimits(0.5f, 4.0f);
    camera.setBaseZoom(2.0f);
    camera.setZoom(1.5f);
    camera.setPosition(10, 20);
    camera.setOffset(3, 3);
    camera.setVel(Vector2(1, 1));
    RozAva::Cloneable::CopyMap map;
    std::unique_ptr<Camera> copy = RozAva::Cloneable::typedClone(camera, &map);
    EXPECT_EQ(map[&camera], copy.get());
    // The copy carries both factors: 1.5 x 2 = 3.
    EXPECT_NEAR(copy->getZoom(), 3.0f, 1e-5);
    EXPECT_EQ(copy->getBaseZoom(), 2.0f);
    // The original would report 13 here with its offset; the copy reads 10, so the shake stayed
    // behind.
    EXPECT_EQ(copy->getPosition().x, 10.0f);
    EXPECT_EQ(copy->getVel().x, 0.0f);
    copy->setBaseZoom(5.0f);
    // 5 is 1 above the copied maximum of 4, and a fifth of that remains: 4.2.
    EXPECT_FLOAT_EQ(copy->getBaseZoom(), 4.2f);  // the limits came along
}

// A scene with explicit bounds of 1000 units either way. The view reaches 400 across and 300 up
// from its centre, so the camera can stand as far out as 600 in x and 700 in y.
class BoundsTest : public ::testing::Test {
protected:
    BoundsTest() {
        scene.setBoundsMinX(-1000);
        scene.setBoundsMaxX(1000);
        scene.setBoundsMinY(-1000);
        scene.setBoundsMaxY(1000);
    }
    Camera& camera() { return *scene.getCamera(); }

    HeadlessEnvironment env{800, 600};  // 800 x 600 world units at depth 0
    Scene scene{"bounds", false};
};

TEST_F(BoundsTest, TheViewIsPulledBackFromEachEnd) {
    struct Case {
        Vector2 start;
        Vector2 end;
        Vector2 velAfter;
    };
    // Only the velocity on a corrected axis is cleared. At (900, 0) x goes back to 600 and its
    // speed to 0, while y keeps its 5; the corner case loses both, and a view already inside loses
    // nothing.
    const Case cases[] = {
        {{900, 0}, {600, 0}, {0, 5}},    {{-900, 0}, {-600, 0}, {0, 5}},  {{0, 900}, {0, 700}, {5, 0}},
        {{0, -900}, {0, -700}, {5, 0}},  {{900, 900}, {600, 700}, {0, 0}}, {{0, 0}, {0, 0}, {5, 5}},
    };
    for (const Case& c : cases) {
        camera().setPosition(c.start);
        camera().setVel(Vector2(5, 5));
        scene.ensureCameraInBounds(true, false);
        EXPECT_FLOAT_EQ(camera().getPosition().x, c.end.x) << c.start.x << "," << c.start.y;
        EXPECT_FLOAT_EQ(camera().getPosition().y, c.end.y) << c.start.x << "," << c.start.y;
        EXPECT_EQ(camera().getVel().x, c.velAfter.x) << c.start.x << "," << c.start.y;
        EXPECT_EQ(camera().getVel().y, c.velAfter.y) << c.start.x << "," << c.start.y;
    }
}

TEST_F(BoundsTest, BoundsNarrowerThanTheViewZoomInUntilItFits) {
    scene.setBoundsMinX(-200);
    scene.setBoundsMaxX(200);  // half the view's width
    camera().setPosition(30, 0);
    scene.ensureCameraInBounds(true, false);
    EXPECT_EQ(camera().getPosition().x, 30.0f);  // out at both ends: x is left alone
    // 800 pixels over 400 units need a zoom of 2.
    EXPECT_NEAR(camera().getZoom(), 2.0f, 1e-4);
    EXPECT_NEAR(camera().getWorldViewWidth(), 400.0f, 0.1);

    // The taller overshoot wins when both axes are too narrow, within the zoom limits.
    scene.setBoundsMinY(-100);
    scene.setBoundsMaxY(100);
    // Fitting 600 pixels into 200 units would take a zoom of 3, more than the 2 the width needs,
    // and the limit then cuts it to 2.5.
    camera().setZoomLimits(0, 2.5f);
    scene.ensureCameraInBounds(true, false);
    EXPECT_NEAR(camera().getZoom(), 2.5f, 1e-4);
}

TEST_F(BoundsTest, TheShakeOffsetNeverSticksToThePosition) {
    camera().setPosition(900, 100);
    camera().setOffset(0, 7);
    // Repeated because the correction in x could also write the shaken y back as the position, and
    // y would then creep up by 7 a frame.
    for (int frame = 0; frame < 10; ++frame) scene.ensureCameraInBounds(true, false);
    EXPECT_EQ(camera().getPosition().x, 600.0f);
    EXPECT_EQ(camera().getPosition().y, 107.0f);  // position 100 plus the offset, as it was

    // At a y bound the shaken view sits on the bound.
    camera().setPosition(0, 900);
    scene.ensureCameraInBounds(true, false);
    EXPECT_FLOAT_EQ(camera().getPosition().y, 700.0f);
    camera().setOffset(0, 0);
    // The correction took the offset into account, so the position underneath is 700 - 7 = 693.
    EXPECT_FLOAT_EQ(camera().getPosition().y, 693.0f);
}

TEST_F(BoundsTest, TheAutomaticBoxGoesFirstAndTheExplicitBoundsLast) {
    scene.setAutoBoundsEnabled(true);
    // The box lets the view's centre go to 500 - 400 = 100 in x and 2000 - 300 = 1700 in y.
    scene.addAutoBounds(-500, 500, -2000, 2000);
    camera().setPosition(800, 0);
    // With true as the first argument the automatic box is left out, so only the explicit limit of
    // 600 acts; the call with false brings the box in.
    scene.ensureCameraInBounds(true, false);
    EXPECT_EQ(camera().getPosition().x, 600.0f);
    scene.ensureCameraInBounds(false, false);
    EXPECT_EQ(camera().getPosition().x, 100.0f);
    camera().setPosition(0, 900);  // the box is taller than the explicit bounds: those still hold
    // The box alone would accept y = 900, but the explicit bounds, applied last, pull it to 700.
    scene.ensureCameraInBounds(false, false);
    EXPECT_EQ(camera().getPosition().y, 700.0f);
}

TEST_F(BoundsTest, DebugModeLeavesTheCameraFree) {
    env.setDebugEnabled(true);
    // Far beyond the limit of 600 that holds outside debug mode.
    camera().setPosition(5000, 0);
    scene.ensureCameraInBounds(false, false);
    EXPECT_EQ(camera().getPosition().x, 5000.0f);
}

}  // namespace
