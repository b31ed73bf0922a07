#include "game/animation/ImageDrawable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Downcast.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneObject.h"
#include "game/animation/AnimationFactory.h"
#include "game/animation/AnimationTestFiles.h"
#include "game/animation/ImageAnimation.h"
#include "game/flow/Rez.h"
#include "scene/SceneTestSupport.h"
#include "support/DataFolderEnvironment.h"
#include "support/LogCapture.h"

namespace {

using RozAva::Vector2;

class ImageDrawableTest : public ::testing::Test {
protected:
    ImageDrawableTest() {
        AnimationFactory::init();
    }
    ~ImageDrawableTest() override {
        Rez::destroy();
        AnimationFactory::destroy();
    }

    std::unique_ptr<ImageAnimation> animation(const std::string& name) {
        env.write("res/anim/" + name + ".anim.binuni", animationFixture(name));
        EXPECT_TRUE(AnimationFactory::instance()->loadAnim(name, nullptr, true));
        return AnimationFactory::instance()->getAnim(name);
    }
    std::unique_ptr<ImageDrawable> layer(float sx = 1.0f, float sy = 1.0f, uint8_t alpha = 255,
                                         uint32_t color = 0xFFFFFF) {
        return std::make_unique<ImageDrawable>(&image, 0.0f, sx, sy, alpha, color);
    }
    void updates(int n) {
        for (int i = 0; i < n; ++i) Rez::instance()->update();
    }
    // Draws afresh and returns where each copy of the image landed.
    std::vector<Vector2> draw(ImageDrawable& d, bool screenSpace = true) {
        env.recording().clear();
        d.draw(&env.recording(), &camera, &owner, screenSpace);
        std::vector<Vector2> at;
        for (const auto& call : env.recording().draws()) at.push_back(call.toSurface());
        return at;
    }
    RecordingGraphics::Call lastImageCall() {
        std::vector<RecordingGraphics::Call> draws = env.recording().draws();
        return draws.empty() ? RecordingGraphics::Call() : draws.back();
    }

    DataFolderEnvironment env;
    scenetest::CoreLogThroughEnvironment coreLog;
    scenetest::SizedImage image{"tile", 100, 50};
    Dez::Camera camera{"camera"};
    Dez::SceneObject owner{"layer", 0.0f};
};

TEST_F(ImageDrawableTest, TilesCoverTheScreenOrRepeatAsOftenAsTold) {
    struct Case {
        const char* what;
        float countX, countY;  // 0: tiling off in that axis; -1: tiled across the screen
        float scaleX;
        Vector2 position;
        int columns, rows;
        Vector2 first;
    };
    // A 100 x 50 image on a 1280 x 720 screen, in screen space: the camera's
    // zoom (1.6 at this surface size) does not touch it.
    const Case cases[] = {
        {"three columns from the position", 3, 0, 1, {10, 20}, 3, 1, {10, 20}},
        {"two rows of a doubled image", 0, 2, 2, {10, 20}, 1, 2, {10, 20}},
        {"across: first column inside half a tile", -1, 0, 1, {130, 20}, 14, 1, {30, 20}},
        {"across: more than half a tile in", -1, 0, 1, {170, 20}, 14, 1, {-30, 20}},
        {"across from a negative position", -1, 0, 1, {-230, 20}, 14, 1, {-30, 20}},
        {"across in both axes", -1, -1, 1, {130, 90}, 14, 16, {30, -10}},
        {"across with a doubled image", -1, 0, 2, {130, 20}, 8, 1, {-70, 20}},
        {"a zero-wide tile draws nothing", -1, 0, 0, {130, 20}, 0, 0, {}},
        {"a mirrored tile draws nothing", -1, 0, -1, {130, 20}, 0, 0, {}},
        {"a tile under a pixel draws nothing", -1, 0, 0.005f, {130, 20}, 0, 0, {}},
        {"a counted run of a zero-wide tile still draws", 3, 0, 0, {130, 20}, 3, 1, {130, 20}},
    };
    for (const Case& c : cases) {
        auto d = layer(c.scaleX, c.scaleX);
        d->setTilingEnabled(c.countX != 0, c.countY != 0);
        if (c.countX > 0) d->setTileCountX(c.countX);
        if (c.countY > 0) d->setTileCountY(c.countY);
        owner.setPosition(c.position);
        std::vector<Vector2> at = draw(*d);
        ASSERT_EQ(int(at.size()), c.columns * c.rows) << c.what;
        if (at.empty()) continue;
        EXPECT_NEAR(at.front().x, c.first.x, 1e-3) << c.what;
        EXPECT_NEAR(at.front().y, c.first.y, 1e-3) << c.what;
        // Columns and rows step by one tile on screen.
        const Vector2& last = at.back();
        EXPECT_NEAR(last.x, c.first.x + float(c.columns - 1) * 100 * c.scaleX, 1e-2) << c.what;
        EXPECT_NEAR(last.y, c.first.y + float(c.rows - 1) * 50 * c.scaleX, 1e-2) << c.what;
    }
}

TEST_F(ImageDrawableTest, ATileCountAboveOneSwitchesTilingOn) {
    struct Case {
        float n;
        bool tiled;
        int count;
    };
    const Case cases[] = {{1.0f, false, 1}, {1.5f, true, 1}, {3.9f, true, 3}, {0.0f, false, 0}, {-2.0f, false, -2}};
    for (const Case& c : cases) {
        auto d = layer();
        d->setTilingEnabled(true, true);
        d->setTileCountX(c.n);
        d->setTileCountY(c.n);
        EXPECT_EQ(d->isTiledX(), c.tiled) << c.n;
        EXPECT_EQ(d->isTiledY(), c.tiled) << c.n;
        EXPECT_EQ(d->getTileCountX(), c.count) << c.n;
    }
    auto d = layer();
    d->setTileCountX(1.5f);
    owner.setPosition(10, 20);
    EXPECT_EQ(draw(*d).size(), 1u);
    d->setTileCountX(std::nanf(""));
    EXPECT_EQ(d->getTileCountX(), 0);
}

TEST_F(ImageDrawableTest, WorldLayersTileThroughTheCameraAtItsZoom) {
    camera.setZoom(2.0f);
    auto d = layer();
    d->setTilingEnabled(true, false);
    owner.setPosition(0, 0);
    const Vector2 centre = camera.worldToScreen(Vector2(0, 0), 0.0f);
    std::vector<Vector2> at = draw(*d, false);
    // 200 pixels a tile on screen.
    const float first = centre.x - std::floor(centre.x / 200) * 200;
    ASSERT_EQ(at.size(), size_t(1280 / 200 + 2));
    EXPECT_NEAR(at[0].x, first > 100 ? first - 200 : first, 1e-3);
    EXPECT_NEAR(at[0].y, centre.y, 1e-3);
    const auto call = lastImageCall();
    EXPECT_NEAR(call.toSurface(50, 0).x - call.toSurface(0, 0).x, 100.0f, 1e-3);
}

TEST_F(ImageDrawableTest, StillLayersOffScreenAreCulledByTheirBoundingCircle) {
    // The circle around a 100 x 50 image has a radius of about 55.9.
    struct Case {
        Vector2 position;
        bool drawn;
    };
    const Case cases[] = {
        {{-55, 360}, true},  {{-56.5f, 360}, false}, {{1335, 360}, true},  {{1336.5f, 360}, false},
        {{640, -55}, true},  {{640, -56.5f}, false}, {{640, 775}, true},   {{640, 776.5f}, false},
    };
    for (const Case& c : cases) {
        auto d = layer();
        owner.setPosition(c.position);
        EXPECT_EQ(draw(*d).size(), c.drawn ? 1u : 0u) << c.position.x << "," << c.position.y;
    }
    auto animated = layer();
    animated->setAnimation(animation("fade"), *Rez::instance());
    owner.setPosition(-500, 360);
    EXPECT_EQ(draw(*animated).size(), 1u);
}

TEST_F(ImageDrawableTest, TheTintColourisesOnlyWhenItIsNotOpaqueWhite) {
    struct Case {
        uint8_t alpha;
        uint32_t color;
        bool colorized;
        uint32_t drawnWith;
    };
    const Case cases[] = {
        {255, 0xFFFFFF, false, 0},
        {255, 0xABFFFFFF, false, 0},  // the colour's top byte is not looked at
        {127, 0x00FF00, true, 0x7F00FF00},
        {255, 0x102030, true, 0xFF102030},
    };
    owner.setPosition(640, 360);
    for (const Case& c : cases) {
        auto d = layer(1, 1, c.alpha, c.color);
        draw(*d);
        const auto call = lastImageCall();
        EXPECT_EQ(call.colorization, c.colorized) << std::hex << c.color;
        if (c.colorized) {
            EXPECT_EQ(call.color, c.drawnWith) << std::hex << c.color;
        }
        EXPECT_EQ(env.recording().calls.back().name, "popDebug");
        EXPECT_FALSE(env.recording().calls.back().colorization);
    }
    auto d = layer(1, 1, 200, 0x123456);
    d->setColor(0x00ABCDEF);
    EXPECT_EQ(d->getColorization(), 0xC8ABCDEFu);
    d->setColor(0x80ABCDEF);
    EXPECT_EQ(d->getColorization(), 0x80ABCDEFu);
}

TEST_F(ImageDrawableTest, AnAnimationsAlphaOrColourTrackReplacesTheTint) {
    struct Case {
        const char* animation;
        uint32_t drawnWith;
    };
    // Half a second in: the fade is at 127 and stays white, the tint is red and opaque.
    const Case cases[] = {{"fade", 0x7FFFFFFF}, {"tint", 0xFFFF0000}};
    owner.setPosition(640, 360);
    for (const Case& c : cases) {
        auto d = layer(1, 1, 10, 0x00FF00);
        d->setAnimation(animation(c.animation), *Rez::instance());
        draw(*d);
        updates(25);
        draw(*d);
        const auto call = lastImageCall();
        EXPECT_TRUE(call.colorization) << c.animation;
        EXPECT_EQ(call.color, c.drawnWith) << c.animation;
    }
}

TEST_F(ImageDrawableTest, AnimationsStartAtTheFirstDrawAndCopiesKeepThePhase) {
    owner.setPosition(640, 360);
    updates(50);
    auto d = layer();
    d->setAnimation(animation("fade"), *Rez::instance());
    updates(10);
    draw(*d);  // the fade starts here, at 1.2 s
    EXPECT_EQ(lastImageCall().color >> 24, 0u);
    updates(25);
    auto copy = RozAva::downcast<ImageDrawable>(d->clone());
    draw(*copy);
    EXPECT_EQ(lastImageCall().color >> 24, 127u);
    EXPECT_NE(copy->getAnimation(), d->getAnimation());

    auto late = layer();
    late->setAnimation(animation("fade"), *Rez::instance());
    draw(*late);
    EXPECT_EQ(lastImageCall().color >> 24, 0u);
}

TEST_F(ImageDrawableTest, AnAnimatedLayerEvensOutUnequalScalesOnceWithAWarning) {
    LogCapture log;
    owner.setPosition(640, 360);
    auto d = layer(2.0f, 1.0f);
    d->setAnimation(animation("fade"), *Rez::instance());
    draw(*d);
    draw(*d);
    EXPECT_EQ(log.count("WARNING: non-uniform scaling for animated scene layer (x=2.000000 y=1.000000)"), 1);
    EXPECT_EQ(d->getScaleX(), 1.5f);
    EXPECT_EQ(d->getScaleY(), 1.5f);
}

TEST_F(ImageDrawableTest, EachSoundFrameIsPlayedOnceAsTheClockPassesItEvenWithoutAnImage) {
    // Sounds at 0, 1 and 1.5 s; drawn every update up to just before the wrap.
    // A layer whose image is missing draws nothing but still sounds.
    owner.setPosition(640, 360);
    for (bool withImage : {true, false}) {
        SCOPED_TRACE(withImage ? "with its image" : "without an image");
        env.sounds().calls.clear();
        auto d = withImage ? layer() : std::make_unique<ImageDrawable>(nullptr, 0.0f, 1.0f, 1.0f, 255, 0xFFFFFF);
        d->setAnimation(animation("tour"), *Rez::instance());
        size_t drawn = 0;
        for (int i = 0; i < 99; ++i) {
            drawn += draw(*d).size();
            updates(1);
        }
        EXPECT_EQ(env.sounds().calls.size(), 3u);
        EXPECT_EQ(drawn > 0, withImage);
    }
}

TEST_F(ImageDrawableTest, AdditiveLayersSwitchTheDrawModeForTheirImageOnly) {
    owner.setPosition(640, 360);
    auto d = layer();
    d->drawMode = Dez::Graphics::DRAWMODE_ADDITIVE;
    draw(*d);
    EXPECT_EQ(lastImageCall().drawMode, Dez::Graphics::DRAWMODE_ADDITIVE);
    bool resetAfter = false;
    for (const auto& call : env.recording().calls)
        if (call.name == "setDrawMode" && call.args[0] == 0) resetAfter = true;
    EXPECT_TRUE(resetAfter);
}

}  // namespace
