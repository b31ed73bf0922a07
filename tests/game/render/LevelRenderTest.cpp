/*
 * Renders whole levels into recording graphics and reads the result back from the list of calls.
 * Marker objects and balls are placed in the scene, a frame is drawn, and the tests compare the
 * order of the calls, the depth state they were made under and the world positions worked out from
 * their transforms. Most frames go straight through the fixture's own renderer; the flow state
 * test uses the game's renderer instead, because there the model's state decides what appears. The
 * geometry renderer is shared between tests, so its images are dropped both before and after each
 * one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Drawable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/balls/BallPartTemplate.h"
#include "game/balls/DetachmentStrand.h"
#include "game/level/LevelFixture.h"
#include "game/render/RendererFactory.h"
#include "game/render/RezRenderer.h"
#include "physics/LinearForceField.h"
#include "support/RecordingGraphics.h"

namespace {

// Marks where it is drawn with a debug group named after it.
class MarkDrawable : public Dez::Drawable {
public:
    explicit MarkDrawable(std::string name) : name(std::move(name)) {}
    // The group is closed at once and holds nothing. Its use is the recorded pushDebug call, which
    // carries the depth and alpha state in force when the object was drawn.
    void draw(Dez::Graphics* g, Dez::Camera*, Dez::SceneObject*, bool) override {
        g->pushDebug(name.c_str());
        g->popDebug();
    }
    std::unique_ptr<Dez::Drawable> clone() override { return std::make_unique<MarkDrawable>(name); }
    std::string name;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A level with ball types whose parts, shadow and markers are images of
// their own, drawn by the renderer onto a recording graphics.
class LevelRenderTest : public LevelFixture {
protected:
    void SetUp() override {
        // The base fixture comes first: the resources, type and level used below are made there.
        LevelFixture::SetUp();
        env.write("looks.xml",
                  "<list><resources id='looks'><SetDefaults path='images/' idprefix='IMAGE_'/>"
                  "<image id='BODY' path='body'/><image id='BEHIND' path='behind'/><image id='SHADOW' path='shadow'/>"
                  "<image id='MARK_DRAG' path='markdrag'/><image id='MARK_DETACH' path='markdetach'/>"
                  "<image id='STRAND' path='strand'/><image id='STRAND_OFF' path='strandoff'/>"
                  "<image id='STRAND_BURNT' path='strandburnt'/></resources></list>");
        resources->parseResourceFile("looks.xml", nullptr);
        resources->loadResourceGroup("looks");
        dress(*type, "IMAGE_BODY");
        otherType = balltest::makeType("Behind");
        dress(*otherType, "IMAGE_BEHIND");
        otherType->isbehindstrands = true;
        camera = level->getScene()->getCamera();
        camera->setPosition(0, 0);
        // Images held by the shared renderer may belong to an earlier test's resources, so they
        // are dropped before this test draws.
        RendererFactory::gInstance.getGeometryRenderer()->forgetImages();
    }
    void TearDown() override {
        // This has to come before the base TearDown, while the resources behind the images still
        // exist.
        RendererFactory::gInstance.getGeometryRenderer()->forgetImages();
        LevelFixture::TearDown();
    }
    // Gives a type one body part with a single image, listed for the falling, attached and
    // dragging states and kept visible in sleep. The part is thus drawn for free and joined balls
    // alike, and a count of body images counts balls.
    static void dress(BallTemplate& t, const std::string& image) {
        t.parts.push_back(std::make_unique<BallPartTemplate>("body", std::vector<std::string>{image}, 0, 0, 0, 0, 0,
                                                             0, 0, 0, 0));
        t.parts.back()->addState(MubBall::falling);
        t.parts.back()->addState(MubBall::attached);
        t.parts.back()->addState(MubBall::dragging);
        t.parts.back()->visibleWhenSleeping = true;
        t.shadowImage = "IMAGE_SHADOW";
        t.markerDragImage = "IMAGE_MARK_DRAG";
        t.markerDetachImage = "IMAGE_MARK_DETACH";
    }
    // Adds an object that leaves its name in the recording. The scene takes ownership; the two
    // flags choose the overlay passes in place of the normal one.
    void mark(const std::string& name, float depth, bool overlay = false, bool overlay2 = false) {
        auto object = std::make_unique<Dez::SceneObject>(name, depth);
        object->setDrawable(std::make_unique<MarkDrawable>(name));
        object->overlay = overlay;
        object->overlay2 = overlay2;
        level->getScene()->addObject(std::move(object));
    }
    // Draws one frame into an emptied recording. The returned reference is to that recording, so
    // the next render replaces what it shows.
    const std::vector<RecordingGraphics::Call>& render() {
        g.clear();
        renderer.Render(&g, camera, level, false, false);
        return g.calls;
    }
    // The world x of every image drawn whose path holds the text, in order.
    std::vector<float> drawnXs(const std::string& path) {
        std::vector<float> xs;
        for (const auto& call : g.calls) {
            if (call.name == "drawImage" && contains(call.text, path))
                xs.push_back(std::round(camera->screenToWorld(call.toSurface(), 0).x));
        }
        return xs;
    }
    // Gives the place in the call list of the first group with exactly this name, or of the last
    // one when asked, and -1 when there is none. Comparing two such places tells which was drawn
    // earlier.
    int indexOf(const std::string& group, bool last = false) {
        int found = -1;
        for (size_t i = 0; i < g.calls.size(); ++i) {
            if (g.calls[i].name != "pushDebug" || g.calls[i].text != group) continue;
            found = int(i);
            if (!last) break;
        }
        return found;
    }

    RecordingGraphics g;
    RezRenderer renderer;
    Dez::Camera* camera = nullptr;
};

TEST_F(LevelRenderTest, EachPassDrawsItsDepthsWithItsOwnDepthState) {
    // The depths are whole numbers that float and int both hold exactly, so the names match the
    // texts in the cases, such as "depth -1000000000".
    for (float depth : {-1e9f, -5.0f, 0.0f, 5.0f, 1e9f}) mark("depth " + std::to_string(int(depth)), depth);
    ballAt(0, 0);
    render();
    struct Case {
        std::string what;
        int count;
        bool zTest = false, zWrite = false;
        int zFunction = 0;
        float z = 0.0f;
        bool alphaTest = false;
    };
    // The two extreme depths belong to no pass and are not drawn. Depth 0 is the one case that
    // writes depth and uses the alpha test; the ball's shadow tests against depth without writing
    // it, and the ball's body ignores it, as the objects at -5 and 5 do.
    const Case cases[] = {
        {"depth -1000000000", 0},
        {"depth 1000000000", 0},
        {"depth -5", 1, false, false, Dez::Graphics::COMPARE_GEQUAL, 0.4f, false},
        {"depth 0", 1, true, true, Dez::Graphics::COMPARE_GEQUAL, 0.2f, true},
        {"images/shadow", 1, true, false, Dez::Graphics::COMPARE_LEQUAL, 0.3f, false},
        {"images/body", 1, false, false, Dez::Graphics::COMPARE_LEQUAL, 0.3f, false},
        {"depth 5", 1, false, false, Dez::Graphics::COMPARE_LEQUAL, 0.3f, false},
    };
    for (const Case& c : cases) {
        std::vector<RecordingGraphics::Call> found;
        for (const auto& call : g.calls) {
            // Marks are found by their debug group and ball images by their path, both by the full
            // text.
            if ((call.name == "pushDebug" || call.name == "drawImage") && call.text == c.what) found.push_back(call);
        }
        ASSERT_EQ(int(found.size()), c.count) << c.what;
        // Nothing was found for an undrawn depth, so there is no first call to look at.
        if (c.count == 0) continue;
        EXPECT_EQ(found[0].zTest, c.zTest) << c.what;
        EXPECT_EQ(found[0].zWrite, c.zWrite) << c.what;
        EXPECT_EQ(found[0].zFunction, c.zFunction) << c.what;
        // Each draw steps the depth a little nearer.
        EXPECT_NEAR(found[0].z, c.z, 0.01f) << c.what;
        EXPECT_EQ(found[0].alphaTest, c.alphaTest) << c.what;
    }
    // The counts checked above show that these three were drawn, so none of the places is -1.
    EXPECT_LT(indexOf("depth -5"), indexOf("depth 0"));
    EXPECT_LT(indexOf("depth 0"), indexOf("depth 5"));
}

TEST_F(LevelRenderTest, OverlaysLieUnderTheBandsAndSecondOverlaysOverThem) {
    // Both marks have depth 0, so the overlay flags alone decide where they land.
    mark("under", 0.0f, true, false);
    mark("over", 0.0f, false, true);
    level->setLetterboxed(true, true);
    render();
    std::vector<int> bands;
    for (size_t i = 0; i < g.calls.size(); ++i) {
        // The letterbox bands are recognised as rectangles filled with opaque black.
        if (g.calls[i].name == "fillRect" && g.calls[i].color == 0xff000000u) bands.push_back(int(i));
    }
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_LT(indexOf("under"), bands[0]);
    // The last place of the second overlay is taken and compared with the later band, the first
    // overlay's with the earlier band.
    EXPECT_GT(indexOf("over", true), bands[1]);
    const RozAva::Rect clip = level->getClipRect();
    // A top of 0 would mean an upper band without height, and the comparison below would then
    // prove little.
    EXPECT_GT(clip.top, 0.0f);
    // The bands use the clip rectangle cut to whole pixels: the upper one runs from 0 down to its
    // top, the lower one starts at its bottom.
    EXPECT_EQ(g.calls[size_t(bands[0])].args, (std::vector<double>{0, 0, 1280, double(int(clip.top))}));
    EXPECT_EQ(g.calls[size_t(bands[1])].args[1], double(int(clip.bottom)));
}

TEST_F(LevelRenderTest, BehindBallsThenStrandsThenAttachedBallsThenFreeOnesAndTheHoveredBallAgain) {
    // The free ball is created first yet expected after the joined ones, so the order cannot come
    // from the order of creation.
    MubBall* free = ballAt(-100, 0);
    MubBall* a = ballAt(50, 0);
    MubBall* b = ballAt(100, 0);
    ballAt(-50, 0, otherType.get());
    join(a, b);
    level->setSelectionCandidate(0, free);
    render();
    // Shadows and markers match none of the three names and drop out. Body images are noted by
    // their x, which tells the balls apart; the second -100 is the hovered ball drawn again on
    // top.
    std::vector<std::string> order;
    for (const auto& call : g.calls) {
        if (call.name != "drawImage") continue;
        const float x = std::round(camera->screenToWorld(call.toSurface(), 0).x);
        if (contains(call.text, "behind")) order.push_back("behind");
        if (contains(call.text, "strand")) order.push_back("strand");
        if (contains(call.text, "body")) order.push_back(std::to_string(int(x)));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"behind", "strand", "50", "100", "-100", "-100"}));
}

// The marker pops once an update: drawing it reads the step and never moves
// it, so its speed does not follow the frame rate.
TEST_F(LevelRenderTest, TheMarkerStepMovesOncePerUpdateHoweverOftenItIsDrawn) {
    MubBall* ball = ballAt(0, 0);
    level->setBallSelectionEnabled(false);  // the candidate is set here, not by the hover
    std::vector<std::vector<int>> runs;
    // The same script runs with no draw, one draw and three draws per update. The run without
    // draws is the reference for the other two.
    for (int draws : {0, 1, 3}) {
        std::vector<int> steps;
        auto update = [&](size_t markersDrawn) {
            level->tick();
            for (int i = 0; i < draws; ++i) {
                render();
                EXPECT_EQ(drawnXs("markdrag").size(), markersDrawn);
            }
            steps.push_back(level->getSelectionMarkerIndex(0));
        };
        level->setSelectionCandidate(0, nullptr);
        // The marker loses two steps per update, so seven updates bring it to nothing from any
        // step up to 14.
        for (int i = 0; i < 7; ++i) level->tick();  // back to nothing from any step
        ASSERT_EQ(level->getSelectionMarkerIndex(0), 0);
        level->setSelectionCandidate(0, ball);
        for (int i = 0; i < 4; ++i) update(1);
        type->flingForceFactor = 1.0f;  // a fling type; a falling ball touching nothing cannot be flung
        // The marker is hidden while the ball cannot be flung, but its step stays at 4 and does
        // not fall back.
        update(0);
        // The type is shared by the three runs, so the factor must be back at 0 before the next
        // one starts.
        type->flingForceFactor = 0.0f;
        level->setSelectionCandidate(0, nullptr);
        for (int i = 0; i < 3; ++i) update(0);
        runs.push_back(steps);
    }
    // Grows by one with a candidate, holds while it cannot be flung, shrinks by two without.
    EXPECT_EQ(runs[0], (std::vector<int>{1, 2, 3, 4, 4, 2, 0, 0}));
    EXPECT_EQ(runs[1], runs[0]);
    EXPECT_EQ(runs[2], runs[0]);
}

TEST_F(LevelRenderTest, TheMarkerTurnsWithTheClockInTheCursorColour) {
    MubBall* ball = ballAt(0, 0);
    level->setBallSelectionEnabled(false);
    level->setSelectionCandidate(0, ball);
    for (int i = 0; i < 5; ++i) level->tick();  // the marker grows from nothing
    // The clock is set after the updates and just before the draw, so the angle rests on exactly 2
    // seconds.
    env.setTime(2.0f);
    render();
    const auto found = std::find_if(g.calls.begin(), g.calls.end(), [](const RecordingGraphics::Call& c) {
        return c.name == "drawImage" && contains(c.text, "markdrag");
    });
    // The iterator is read below, so the test must stop here if no marker was drawn.
    ASSERT_NE(found, g.calls.end());
    EXPECT_TRUE(found->colorization);
    EXPECT_EQ(found->color, rez->getCursorColor(0));
    // 2.2 x 2 s x 100 degrees: 440, a turn and 80.
    const float angle = std::atan2(found->transform[0][1], found->transform[0][0]);
    // The cosine is compared with its sign and the sine by size alone, so a turn either way round
    // is accepted. Going through both also avoids comparing angles a full turn apart.
    EXPECT_NEAR(std::cos(angle), std::cos(80.0f * 3.1415927f / 180.0f), 1e-3f);
    EXPECT_NEAR(std::fabs(std::sin(angle)), std::sin(80.0f * 3.1415927f / 180.0f), 1e-3f);
}

TEST_F(LevelRenderTest, TheFlowStateDecidesWhatOfTheLevelIsDrawn) {
    ballAt(0, 0);
    auto frame = [&]() {
        g.clear();
        // Drawn through the game's own renderer, since the switch and the flow state act on that
        // one and not on the fixture's.
        rez->getRenderer()->draw(&g);
        return drawnXs("body").size();
    };
    EXPECT_EQ(frame(), 1u);
    rez->getRenderer()->setLevelRenderingEnabled(false);
    EXPECT_EQ(frame(), 0u);
    // Switched on again, so that the empty frame after this is due to the cutscene state.
    rez->getRenderer()->setLevelRenderingEnabled(true);
    model->queueState(Model::STATE_CUTSCENE);
    // A queued state takes effect in an update, not at the call.
    updates(1);
    EXPECT_EQ(frame(), 0u);
}

TEST_F(LevelRenderTest, TheDebugViewShowsFieldsAndShapesOnlyWhileSwitchedOn) {
    RozAva::Rect box(-10, -10, 20, 20, false);
    world->add(std::make_unique<ZezuZod::LinearForceField>(ZezuZod::ForceField::FIELD_GRAVITY, RozAva::Vector2(0, 0),
                                                           0.0f, 0.0f, &box),
               "field");
    // A line, drawn without images: the shared renderer's images may come
    // from another test's resources.
    auto* ground = new ZezuZod::Body("ground", 1);
    ground->setIsStatic(true);
    ground->addLineGeom(RozAva::Vector2(0, -100), RozAva::Vector2(0, 1));
    world->add(std::unique_ptr<ZezuZod::Body>(ground));
    // The recording keeps arguments as doubles, so the colour is turned back into an unsigned
    // value before the comparison.
    auto staticColourSet = [&]() {
        return std::any_of(g.calls.begin(), g.calls.end(), [](const RecordingGraphics::Call& c) {
            return c.name == "setColor" && !c.args.empty() && unsigned(c.args[0]) == 0x8fffff00u;
        });
    };
    render();
    EXPECT_FALSE(staticColourSet());
    EXPECT_EQ(indexOf("GeometryRenderer::drawLine"), -1);
    // Nothing else changes between the two frames, so the field and the line appear because of
    // this switch.
    rez->visualDebug = 1;
    render();
    EXPECT_TRUE(staticColourSet());
    EXPECT_NE(indexOf("GeometryRenderer::drawLine"), -1);
    const bool fieldFilled = std::any_of(g.calls.begin(), g.calls.end(), [](const RecordingGraphics::Call& c) {
        return c.name == "fillRect" && c.colorization && c.color == 0x550000ffu;
    });
    EXPECT_TRUE(fieldFilled);
}

TEST_F(LevelRenderTest, ADetachmentStrandStretchesFromBallToAnchorWithoutNaNWhenTheyMeet) {
    type->setDetachStrandInfo("IMAGE_STRAND", 200);
    MubBall* ball = ballAt(0, 0);
    DetachmentStrand strand(ball);
    // The second anchor lies on the ball itself. The strand then has no length, and a direction
    // got by dividing by that length would be NaN and spread into the transform.
    for (const RozAva::Vector2& anchor : {RozAva::Vector2(0, 100), RozAva::Vector2(0, 0)}) {
        strand.setEndPoint(anchor, 0.0f);
        g.clear();
        renderer.Render(&g, camera, &strand);
        for (const auto& call : g.calls) {
            if (call.name != "drawImage") continue;
            for (int i = 0; i < 4; ++i)
                for (int k = 0; k < 4; ++k) EXPECT_FALSE(std::isnan(call.transform[i][k]));
            if (anchor.y == 100) {
                // The image is centred halfway between the ball at 0 and the anchor at 100.
                EXPECT_NEAR(camera->screenToWorld(call.toSurface(), 0).y, 50.0f, 0.5f);
            }
        }
    }
}

}  // namespace
