/*
 * Follows a lens flare from its first tick to its removal by setting the application clock to
 * chosen moments and reading back the recorded draw calls. Its timing starts with the first tick
 * and not with construction, so a test must tick the flare before it expects a picture. Size, turn
 * and alpha are then checked against the time passed since the start. A second test lets a scene
 * do the ticking and remove the flare.
 */
#include "game/effects/LensFlare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/resources/ResourceManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/flow/Rez.h"
#include "support/PngWriter.h"
#include "support/ResourceFolderEnvironment.h"

namespace {

class LensFlareTest : public ::testing::Test {
protected:
    // The group has to be loaded and not just parsed, so that the flare has a real 64-pixel image
    // to draw. This sits in SetUp because a fatal assertion cannot be used in a constructor.
    void SetUp() override {
        PngWriter::writeFilled(env.data().file("flare.png"), 64, 64, 0xFFFFFFFFu);
        env.write("list.xml", "<list><resources id='fx'><image id='IMAGE_GLOBAL_FLARE' path='flare'/></resources></list>");
        ASSERT_TRUE(env.resources().parseResourceFile("list.xml", nullptr));
        ASSERT_TRUE(env.resources().loadResourceGroup("fx"));
    }
    void TearDown() override { Rez::destroy(); }

    // The draw calls of the flare at a moment of the application clock.
    std::vector<RecordingGraphics::Call> drawAt(LensFlare& flare, float seconds) {
        // Clearing first limits the result to this one draw. The full recording stays readable
        // until the next call.
        env.setTime(seconds);
        env.recording().clear();
        flare.draw(&env.recording(), &camera);
        return env.recording().draws();
    }

    ResourceFolderEnvironment env;
    Dez::Camera camera{"camera"};
};

TEST_F(LensFlareTest, GrowsSpinsAndFadesFromItsFirstTickAfterItsDelay) {
    // Half a second of delay, two seconds long, a quarter turn a second, 128
    // pixels across at its widest, over a 64-pixel image.
    LensFlare flare(*Rez::instance(), "flare", 2.0f, 0.25f, 128.0f, 0.0f, 0.5f);
    EXPECT_TRUE(flare.isTransient());
    flare.setPosition(0, 0);
    EXPECT_TRUE(drawAt(flare, 9.0f).empty());  // not ticked yet
    env.setTime(10.0f);
    EXPECT_FALSE(flare.tick());
    // First tick at 10 plus the delay of 0.5. With a length of 2 seconds the flare ends at 12.5.
    EXPECT_FLOAT_EQ(flare.getStartTime(), 10.5f);

    struct Case {
        float time;
        bool drawn;
        double factor;  // the image's scale
        unsigned alpha;
        double degrees;
    };
    // The scale is 2 * sin(0.75 * pi * progress), where 2 is 128 pixels over the 64 of the image.
    // At 11.5 the progress is 0.5, giving about 1.85, and one second at a quarter turn per second
    // gives 90 degrees. At 12.5 the sine has passed its peak and the scale is back to 1.41.
    const Case cases[] = {
        {10.4f, false, 0, 0, 0},
        {11.5f, true, 2 * std::sin(0.375 * M_PI), 90, -90},
        {11.8333f, true, 2.0, 73, -120},  // widest at two thirds of the way
        {12.5f, true, std::sqrt(2.0), 0, -180},
        {12.6f, false, 0, 0, 0},
    };
    const RozAva::Vector2 centre = camera.worldToScreen(RozAva::Vector2(0, 0), 0.0f);
    for (const Case& c : cases) {
        std::vector<RecordingGraphics::Call> draws = drawAt(flare, c.time);
        ASSERT_EQ(draws.size(), c.drawn ? 1u : 0u) << c.time;
        if (!c.drawn) continue;
        const RecordingGraphics::Call& call = draws[0];
        EXPECT_EQ(call.color, c.alpha << 24 | 0xFFFFFFu) << c.time;
        EXPECT_TRUE(call.colorization);
        EXPECT_EQ(call.drawMode, 1);
        const RozAva::Vector2 at = call.toSurface();
        // A point 32 pixels from the centre is the middle of the image's right edge. Its distance
        // from the centre on the surface gives the scale and its direction gives the turn.
        const RozAva::Vector2 edge = call.toSurface(32, 0);
        EXPECT_NEAR(at.x, centre.x, 1e-3);
        EXPECT_NEAR(at.y, centre.y, 1e-3);
        EXPECT_NEAR(std::hypot(edge.x - at.x, edge.y - at.y), 32 * c.factor, 1e-2) << c.time;
        const double turned = std::atan2(edge.y - at.y, edge.x - at.x) * 180 / M_PI;
        // Positive degrees turn counter-clockwise on the surface, whose y runs down.
        EXPECT_NEAR(std::remainder(turned + c.degrees, 360.0), 0.0, 0.1) << c.time;
        // The last recorded call shows that the draw mode and colorization are back to their plain
        // values when the flare has finished drawing.
        const auto& last = env.recording().calls.back();
        EXPECT_EQ(last.name, "popDebug");
        EXPECT_EQ(last.drawMode, 0);
        EXPECT_FALSE(last.colorization);
    }

    env.setTime(12.49f);
    EXPECT_FALSE(flare.tick());
    env.setTime(12.5f);
    // At exactly 12.5 the flare is still drawn, but its tick already reports the end.
    EXPECT_TRUE(flare.tick());
}

TEST_F(LensFlareTest, LeavesItsSceneWhenItsTimeIsUpAndIsNeverCopied) {
    Dez::Scene scene("flares", false);
    scene.addObject(std::make_unique<LensFlare>(*Rez::instance(), "flare", 1.0f, 1.0f, 64.0f, 0.0f, 0.0f));
    // The scene is copied while the flare is in it, and the copy comes out empty.
    RozAva::Cloneable::CopyMap map;
    std::unique_ptr<Dez::Scene> copy = RozAva::Cloneable::typedClone(scene, &map);
    EXPECT_TRUE(copy->getObjects().empty());

    // The scene's first tick starts the flare at 1.0, so a one-second flare is still there at 1.99
    // and gone at 2.0.
    env.setTime(1.0f);
    scene.tick(0.0f, 1.0f, true);
    env.setTime(1.99f);
    scene.tick(0.0f, 1.0f, true);
    EXPECT_EQ(scene.getObjects().size(), 1u);
    env.setTime(2.0f);
    scene.tick(0.0f, 1.0f, true);
    EXPECT_TRUE(scene.getObjects().empty());
}

}  // namespace
