/*
 * Checks the effect that breaks an image into a grid of flying pieces and adds a puff of dust for
 * each. The fixture writes a small effects file, starts the global EffectsFactory from it and
 * builds effects through one helper; the tests then read the particle slots back. Time moves only
 * when a test calls env.update(), and fx->tick() has to follow for the particles to react. The
 * factory has to be running when an effect is built, or the pieces come without dust.
 */
#include "game/effects/ShatterParticleEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Rect.h"
#include "engine/scene/Camera.h"
#include "game/effects/EffectTestSupport.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/ShatterParticle.h"
#include "scene/SceneTestSupport.h"
#include "support/LogCapture.h"

namespace {

using RozAva::Vector2;
using scenetest::SizedImage;

// The dust lives one second.
const char* const kEffects =
    "<effects><particleeffect name='geomExplosionDust' maxparticles='8'>"
    "<particle image='IMAGE_A' speed='1 2' lifespan='1'/></particleeffect></effects>";

class ShatterParticleEffectTest : public ::testing::Test {
protected:
    ShatterParticleEffectTest() {
        env.write("fx.xml", kEffects);
        EffectsFactory::init("fx.xml", env.clock());
    }
    ~ShatterParticleEffectTest() override { EffectsFactory::destroy(); }

    // The effect keeps the image's address, which its draw calls later carry, so the image has to
    // outlive the effect: tests declare it first.
    std::unique_ptr<ShatterParticleEffect> shatter(SizedImage& image, int columns, int rows, float angle = 0.0f,
                                                   Vector2 at = Vector2(0, 0)) {
        return std::make_unique<ShatterParticleEffect>(env.clock(), "", 0.0f, &image, at, angle, 1.0f, 1.0f, columns,
                                                       rows);
    }
    // Slots can hold dust or nothing; the cast gives null for both, so only pieces add 1.
    static int pieces(ShatterParticleEffect& fx) {
        int n = 0;
        for (int i = 0; i < fx.getMaxParticles(); ++i) n += dynamic_cast<ShatterParticle*>(fx.getParticle(i)) != nullptr;
        return n;
    }

    effecttest::EffectEnvironment env;
};

TEST_F(ShatterParticleEffectTest, TheGridGivesAPieceAndAPuffOfDustPerCell) {
    struct Case {
        int width, height, columns, rows;
        int pieces;
    };
    const Case cases[] = {
        {100, 50, 10, 10, 100},
        {100, 50, 5, 5, 25},
        // 101 / 10 summed ten times stays just below 101: an eleventh column.
        {101, 50, 10, 10, 110},
        {0, 50, 10, 10, 0},
        {100, 0, 10, 10, 0},
        // Counts below 1 count as 1 rather than dividing by nothing.
        {100, 50, 0, -3, 1},
    };
    for (const Case& c : cases) {
        SizedImage image("img", c.width, c.height);
        auto fx = shatter(image, c.columns, c.rows);
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(fx->getMaxParticles(), 2 * c.pieces) << what;
        EXPECT_EQ(fx->getParticleCount(), 2 * c.pieces) << what;
        EXPECT_EQ(pieces(*fx), c.pieces) << what;
        // An image with no area makes no cells, so nothing is alive and the first tick already
        // reports the end.
        if (c.pieces == 0) {
            EXPECT_TRUE(fx->tick()) << what;
        }
    }
}

TEST_F(ShatterParticleEffectTest, PiecesCutTheImageIntoItsCellsUpToItsEdges) {
    SizedImage image("img", 101, 50);
    auto fx = shatter(image, 10, 10);
    int slivers = 0;
    for (int i = 0; i < fx->getMaxParticles(); ++i) {
        auto* piece = dynamic_cast<ShatterParticle*>(fx->getParticle(i));
        if (!piece) continue;
        const RozAva::Rect& r = piece->getSource();
        EXPECT_LE(r.right, 101.0f);
        EXPECT_LE(r.bottom, 50.0f);
        EXPECT_NEAR(r.bottom - r.top, 5.0f, 1e-4);
        // Ten columns of 10.1 leave a rounding remainder at the right edge, cut off at 101, so the
        // eleventh column is far narrower than 1. One sliver per row gives 10.
        if (r.right - r.left < 1.0f) ++slivers;
    }
    EXPECT_EQ(slivers, 10);

    // A piece draws only its own cell; the sliver draws nothing wide.
    Dez::Camera camera("");
    env.update();
    fx->tick();
    fx->draw(&env.recording(), &camera);
    int drawnSlivers = 0, pieceDraws = 0;
    for (const auto& call : env.recording().draws()) {
        // Dust is drawn with its own image and has to be left out of the count of 11 x 10 pieces.
        if (call.image != &image) continue;
        ++pieceDraws;
        EXPECT_GE(call.args[2], 0.0);
        // The sliver still makes a draw call, but with a width of exactly 0.
        drawnSlivers += call.args[2] == 0.0;
    }
    EXPECT_EQ(pieceDraws, 110);
    EXPECT_EQ(drawnSlivers, 10);
}

TEST_F(ShatterParticleEffectTest, PiecesStartWhereTheirCellWasTurnedByTheImagesAngle) {
    SizedImage image("img", 100, 50);
    const Vector2 centre(1000, 2000);
    auto fx = shatter(image, 10, 10, float(M_PI / 2), centre);
    // The first piece is the top left cell, at (0, 0) in the image: (-50, -25)
    // from the centre, turned a quarter.
    auto* first = dynamic_cast<ShatterParticle*>(fx->getParticle(0));
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->getInitialRotation(), float(M_PI / 2));
    // The display position follows at the first tick; undo that tick's motion.
    env.update();
    fx->tick();
    const Vector2 moved = first->getPosition();
    // Velocity is counted per fiftieth of a second, so one tick moves a piece by velocity x 50 /
    // rate. Taking that off again gives the starting point: (-50, -25) turned a quarter is (25,
    // -50).
    const float step = 50.0f / float(env.getUpdateRate());
    EXPECT_NEAR(moved.x - first->getVelocity().x * step, centre.x + 25.0f, 0.02f);
    EXPECT_NEAR(moved.y - first->getVelocity().y * step, centre.y - 50.0f, 0.02f);
}

TEST_F(ShatterParticleEffectTest, PiecesFlyShrinkAndAreGoneFourSecondsLater) {
    SizedImage image("img", 100, 50);
    auto fx = shatter(image, 10, 10);
    const int rate = env.getUpdateRate();
    for (int i = 0; i < fx->getMaxParticles(); ++i) {
        auto* piece = dynamic_cast<ShatterParticle*>(fx->getParticle(i));
        if (!piece) continue;
        EXPECT_GE(piece->getVelocity().x, -8.0f);
        EXPECT_LT(piece->getVelocity().x, 8.0f);
        EXPECT_GE(piece->getVelocity().y, -3.0f);
        EXPECT_LT(piece->getVelocity().y, 24.0f);
        EXPECT_GE(piece->getRotationSpeed(), 1.0f);
        EXPECT_LT(piece->getRotationSpeed(), 4.0f);
        EXPECT_GE(piece->getInitialScale(), 1.0f);
        EXPECT_LT(piece->getInitialScale(), 3.0f);
        EXPECT_FLOAT_EQ(piece->getDeathTime(), env.now() + 4.0f);
    }
    ShatterParticle* piece = dynamic_cast<ShatterParticle*>(fx->getParticle(0));
    for (int i = 0; i < 2 * rate; ++i) {
        env.update();
        ASSERT_FALSE(fx->tick());
    }
    // Half of the four seconds are gone, and so is half of the scale.
    EXPECT_NEAR(piece->getScale(), piece->getInitialScale() / 2.0f, 1e-3);
    EXPECT_EQ(pieces(*fx), 100);
    EXPECT_EQ(fx->getParticleCount(), 100);  // the dust lived one second
    // This stops one update short of four seconds; the tick after the loop is the one that must
    // report the end.
    for (int i = 2 * rate; i < 4 * rate - 1; ++i) {
        env.update();
        ASSERT_FALSE(fx->tick());
    }
    env.update();
    EXPECT_TRUE(fx->tick());
}

TEST_F(ShatterParticleEffectTest, AShatterIsNeverCopiedNorEmitsAndDustIsOptional) {
    SizedImage image("img", 100, 50);
    auto fx = shatter(image, 5, 5);
    EXPECT_EQ(fx->clone(nullptr), nullptr);
    EXPECT_EQ(fx->getParticle(0)->clone(), nullptr);
    // All 50 slots, 25 pieces and 25 puffs, are filled at construction; emit adds nothing to them.
    fx->emit(10);
    EXPECT_EQ(fx->getParticleCount(), 50);

    // Without a factory the dust definition can't be found. The effect still builds its 25 pieces
    // and logs the name once, not once per cell. The fixture's destructor calls destroy() again,
    // so a second call has to be allowed.
    EffectsFactory::destroy();
    LogCapture log;
    auto bare = shatter(image, 5, 5);
    EXPECT_EQ(pieces(*bare), 25);
    EXPECT_EQ(bare->getParticleCount(), 25);
    EXPECT_EQ(log.count("geomExplosionDust"), 1);
}

}  // namespace
