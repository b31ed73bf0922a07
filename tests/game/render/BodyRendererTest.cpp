// The body renderers drawing into the recording graphics: strands stretched
// from ball to ball with their burnt, hilited and inactive looks, the debug
// view of collision shapes, and the plain ball image.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Camera.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/effects/EffectsFactory.h"
#include "game/render/RendererFactory.h"
#include "physics/World.h"
#include "support/BallTestSupport.h"
#include "support/PngWriter.h"
#include "support/RecordingGraphics.h"
#include "support/ResourceFolderEnvironment.h"

namespace {

using RozAva::Vector2;
using Call = RecordingGraphics::Call;

Vector2 minus(const Vector2& a, const Vector2& b) {
    return Vector2(a.x - b.x, a.y - b.y);
}

// How far a drawn image's unit x and y reach on the surface.
float scaleX(const Call& c) {
    // The result is a distance between two mapped points, so a turned or mirrored image gives the
    // same scale as an upright one.
    return length(minus(c.toSurface(1, 0), c.toSurface()));
}

float scaleY(const Call& c) {
    return length(minus(c.toSurface(0, 1), c.toSurface()));
}

// Members are destroyed in reverse order: the strand goes before the balls it points to, the balls
// before their type, and the resources in env last.
class BodyRendererTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(env.data().file("img"));
        // The strand images are 20 wide and 100 high, and the expected scales below rest on that:
        // a thickness of 10 gives 10 / 20 in x, and a strand 100 long gives 1 in y.
        for (const char* name : {"strand", "strand_off", "strand_burnt"})
            PngWriter::writeFilled(env.data().file(std::string("img/") + name + ".png"), 20, 100, 0xffffffff);
        PngWriter::writeFilled(env.data().file("img/ball.png"), 64, 64, 0xffffffff);
        PngWriter::writeFilled(env.data().file("img/circle.png"), 32, 32, 0xffffffff);
        PngWriter::writeFilled(env.data().file("img/rect.png"), 16, 16, 0xffffffff);
        env.write("list.xml", R"(<ResourceManifest><resources id="common">
            <SetDefaults path="img/" idprefix="IMAGE_"/>
            <image id="STRAND" path="strand"/><image id="STRAND_OFF" path="strand_off"/>
            <image id="STRAND_BURNT" path="strand_burnt"/><image id="MUB_BALL" path="ball"/>
            <image id="GLOBAL_CIRCLE_GEOM" path="circle"/><image id="GLOBAL_RECTANGLE_GEOM" path="rect"/>
            </resources></ResourceManifest>)");
        // A failed assertion in SetUp makes gtest skip the test body, so no test runs with images
        // missing. The files have to be on disk before this point.
        ASSERT_TRUE(env.resources().parseResourceFile("list.xml", nullptr));
        ASSERT_TRUE(env.resources().loadResourceGroup("common"));
        balltest::giveStrand(*type, BallTemplate::STRAND_SPRING, 50, 150, 150, 5, 10, 1000);
        type->thickness = 10;
        camera.setPosition(0, 0);
        zoom = camera.getZoom();
    }
    // The factories are shared by the whole test program and outlive the fixture, so what a test
    // left in them is dropped here while env still exists.
    void TearDown() override {
        EffectsFactory::destroy();
        RendererFactory::gInstance.getGeometryRenderer()->forgetImages();  // its images go with this environment
    }

    // Puts the balls at equal distances from the world origin, so the strand's middle is at (0, 0)
    // whatever its length. The fixture owns the strand, and the next call replaces it, which ends
    // the life of a pointer returned earlier unless ownership was moved out.
    MubStrand* strandOfLength(float l) {
        a.setPosition(-l / 2, 0);
        b.setPosition(l / 2, 0);
        strand = std::make_unique<MubStrand>(type.get(), &a, &b);
        return strand.get();
    }
    // Keeps the draws that use one of the three strand images, so fire particles or anything else
    // drawn along with the strand does not upset the counts. The calls are copied and stay valid
    // when the recording is cleared for the next draw.
    std::vector<Call> draw(MubStrand* s) {
        g.clear();
        RendererFactory::gInstance.getMubStrandRenderer()->render(&g, &camera, s);
        std::vector<Call> strandDraws;
        for (const Call& c : g.draws()) {
            if (c.image == image("IMAGE_STRAND") || c.image == image("IMAGE_STRAND_OFF") ||
                c.image == image("IMAGE_STRAND_BURNT"))
                strandDraws.push_back(c);
        }
        return strandDraws;
    }
    Dez::Image* image(const char* id) { return env.resources().getImage(id); }
    Vector2 screen(float x, float y) { return camera.worldToScreen(Vector2(x, y), 0); }

    ResourceFolderEnvironment env;
    std::unique_ptr<BallTemplate> type = balltest::makeType("Plain");
    MubBall a{"", type.get(), balltest::stillClock()};
    MubBall b{"", type.get(), balltest::stillClock()};
    std::unique_ptr<MubStrand> strand;
    Dez::Camera camera{"camera"};
    RecordingGraphics g;
    float zoom = 1;
};

TEST_F(BodyRendererTest, AStrandIsItsImageStretchedFromBallToBallThinnerWhenStretched) {
    // The factor multiplies the width alone. At length 40 the image is scaled by 10 / 20 x 1.2 =
    // 0.6 across and 40 / 100 = 0.4 along; at 160 by 0.4 across and 1.6 along, both times the
    // zoom.
    struct Case {
        float length, factor;
    } cases[] = {{40, 1.2f}, {75, 1.1f}, {100, 1.0f}, {160, 0.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<Call> calls = draw(strandOfLength(c.length));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].image, image("IMAGE_STRAND"));
        EXPECT_FALSE(calls[0].colorization);
        EXPECT_NEAR(scaleX(calls[0]), 10.0f / 20 * zoom * c.factor, 1e-4);
        EXPECT_NEAR(scaleY(calls[0]), c.length / 100 * zoom, 1e-4);
        // The image's length runs along the strand: across the surface.
        const Vector2 along = minus(calls[0].toSurface(0, 1), calls[0].toSurface());
        EXPECT_NEAR(along.y, 0.0f, 1e-4);
        EXPECT_NEAR(calls[0].toSurface().x, screen(0, 0).x, 1e-3);
    }
}

TEST_F(BodyRendererTest, AHilitedStrandGlowsOnTopAndAnInactiveOneIsFaint) {
    MubStrand* s = strandOfLength(100);
    s->hilited = true;
    std::vector<Call> calls = draw(s);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].colorization);
    EXPECT_TRUE(calls[1].colorization);
    // The glow is a second draw over the normal one, with an alpha of 0x66 = 102, which is 0.4 of
    // 255.
    EXPECT_EQ(calls[1].color, 0x66FFFFFFu);
    EXPECT_EQ(calls[1].drawMode, int(Dez::Graphics::DRAWMODE_ADDITIVE));
    EXPECT_EQ(g.calls.back().name, "popTransform");

    s->hilited = false;
    s->setIsActive(false);
    // The vanishing factor scales the alpha but not the width: the product is 31.875, cut down to
    // 31, while the width stays at a quarter of the normal one.
    s->setVanishingFactor(0.5f);
    calls = draw(s);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].image, image("IMAGE_STRAND_OFF"));
    EXPECT_TRUE(calls[0].colorization);
    EXPECT_EQ(calls[0].color, 0x1FFFFFFFu);  // 0.5 x 0.25 x 255 = 31
    EXPECT_EQ(calls[0].drawMode, int(Dez::Graphics::DRAWMODE_ADDITIVE));
    EXPECT_NEAR(scaleX(calls[0]), 10.0f / 20 * zoom * 0.25f, 1e-4);
}

TEST_F(BodyRendererTest, ABurningStrandShowsBurntBehindTheFireAndTheRestByASourceRectangle) {
    balltest::useTestEffects(env, balltest::stillClock());
    type->fireparticles = "flame";
    type->burnspeed = 25;  // a quarter of the strand per update
    ZezuZod::World world;
    // One tick burns 25 of the 100 units. Lit at the first ball (x = -50), the stretch from -25 to
    // 50 is left, with its centre at 12.5; lit at the second, -50 to 25 is left, centred at -12.5.
    // The image's top row belongs to the second ball's end, so the source rectangle starts at 0 in
    // the first case and at 25 in the other.
    struct Case {
        bool fromSecond;
        double top, height;
        float centreX;  // world x of the unburnt stretch's centre
    } cases[] = {{false, 0, 75, 12.5f}, {true, 25, 75, -12.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromSecond);
        MubStrand* s = strandOfLength(100);
        // The world takes ownership and the fixture's pointer becomes null, so from here the
        // strand is reached through s.
        world.add(std::move(strand));
        s->setOnFire(true, c.fromSecond ? &b : &a);
        s->tick();
        std::vector<Call> calls = draw(s);
        ASSERT_EQ(calls.size(), 2u);
        // The burnt image comes first and is centred on the whole strand; the unburnt part is then
        // laid over it.
        EXPECT_EQ(calls[0].image, image("IMAGE_STRAND_BURNT"));
        EXPECT_NEAR(calls[0].toSurface().x, screen(0, 0).x, 1e-3);
        EXPECT_EQ(calls[1].image, image("IMAGE_STRAND"));
        EXPECT_EQ(calls[1].args, (std::vector<double>{0, c.top, 20, c.height}));
        EXPECT_NEAR(calls[1].toSurface().x, screen(c.centreX, 0).x, 1e-3);
        world.remove(s);
    }
}

TEST_F(BodyRendererTest, AStrandWithoutItsImageOrOutOfViewDrawsNothing) {
    // This first draw is the control: the same setup does produce a strand, so the empty results
    // below come from the one thing changed before them.
    EXPECT_TRUE(draw(strandOfLength(100)).size() == 1u);
    a.setPosition(50000, 0);
    b.setPosition(50100, 0);
    // The strand is not rebuilt after the balls move, so its place must be read from them at draw
    // time. The balls are still 100 apart, which leaves the position as the cause.
    EXPECT_TRUE(draw(strand.get()).empty());
    // The new strand is back at the origin, in view, so the unknown image name is what stops the
    // drawing.
    type->strandImage = "IMAGE_NOT_THERE";
    EXPECT_TRUE(draw(strandOfLength(100)).empty());
}

TEST_F(BodyRendererTest, TheBallRendererDrawsTheBallImageTheSizeOfItsCircle) {
    a.setPosition(10, 20);
    a.setRotation(0.5f);
    RendererFactory::gInstance.getMubBallRenderer()->render(&g, &camera, &a);
    ASSERT_EQ(g.draws().size(), 1u);
    const Call c = g.draws()[0];
    EXPECT_EQ(c.image, image("IMAGE_MUB_BALL"));
    // The circle is 30 world units across and the image 64 pixels wide. The rotation of 0.5 does
    // not disturb this, because scaleX measures a length.
    EXPECT_NEAR(scaleX(c), 30.0f / 64 * zoom, 1e-4);
    EXPECT_NEAR(c.toSurface().x, screen(10, 20).x, 1e-3);
    EXPECT_NEAR(c.toSurface().y, screen(10, 20).y, 1e-3);
}

TEST_F(BodyRendererTest, TheDebugViewDrawsEachShapeInTheColourOfItsBodysState) {
    // Three bodies stand for the three states: awake, disabled and static. The world owns them,
    // and the raw pointers stay usable while it lives.
    ZezuZod::World world;
    auto* awake = new ZezuZod::Body("awake", 2);
    awake->addCircleGeom(10, 1, 0, 0, 0);
    awake->addRectangleGeom(40, 20, 1, 1, 30, 0, 0);  // held in a geom transform
    world.add(std::unique_ptr<ZezuZod::Body>(awake));
    auto* asleep = new ZezuZod::Body("asleep", 1);
    asleep->addCircleGeom(5, 1, 0, 0, 0);
    world.add(std::unique_ptr<ZezuZod::Body>(asleep));
    asleep->setDisabled(true);
    auto* ground = new ZezuZod::Body("ground", 1);
    ground->setIsStatic(true);
    ground->addLineGeom(Vector2(0, -100), Vector2(0, 1));
    world.add(std::unique_ptr<ZezuZod::Body>(ground));

    GeometryRenderer* renderer = RendererFactory::gInstance.getGeometryRenderer();
    renderer->render(&g, &camera, awake);
    renderer->render(&g, &camera, asleep);
    renderer->render(&g, &camera, ground);
    std::vector<Call> draws = g.draws();
    // The awake body gives a circle and a rectangle and the sleeping one a circle. The ground's
    // line is recorded as drawLine and is not among these.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].image, image("IMAGE_GLOBAL_CIRCLE_GEOM"));
    EXPECT_EQ(draws[0].color, GeometryRenderer::kAwakeColor);
    EXPECT_TRUE(draws[0].colorization);
    const Vector2 centre = awake->getPosition();
    EXPECT_NEAR(scaleX(draws[0]), 20.0f * zoom / 32, 1e-4);
    EXPECT_EQ(draws[1].image, image("IMAGE_GLOBAL_RECTANGLE_GEOM"));
    EXPECT_NEAR(scaleX(draws[1]), 40.0f * zoom / 16, 1e-4);
    EXPECT_NEAR(scaleY(draws[1]), 20.0f * zoom / 16, 1e-4);
    // A body's position is its mass centre, which the rectangle pulls away from the point the
    // shapes were placed from. The offset has to be taken off the shape's own x of 30 to find
    // where it lands.
    EXPECT_NEAR(draws[1].toSurface().x, screen(centre.x + 30 - awake->getMassCentreOffset().x, 0).x, 1e-2);
    EXPECT_EQ(draws[2].color, GeometryRenderer::kAsleepColor);
    // Without this flag the checks in the loop would pass when no line was drawn at all.
    bool line = false;
    for (const Call& c : g.calls) {
        if (c.name != "drawLine") continue;
        line = true;
        EXPECT_EQ(c.color, GeometryRenderer::kStaticColor);
        // The normal (0, 1) makes the line horizontal, so both of its ends share the height of the
        // point (0, -100).
        EXPECT_NEAR(c.args[1], screen(0, -100).y, 1.0);
        EXPECT_NEAR(c.args[3], screen(0, -100).y, 1.0);
    }
    EXPECT_TRUE(line);
    // The last call switches colorization off, so the tint does not carry over into what is drawn
    // next.
    EXPECT_EQ(g.calls.back().name, "setColorizationEnabled");
    EXPECT_EQ(g.calls.back().args, std::vector<double>{0});
}

}  // namespace
