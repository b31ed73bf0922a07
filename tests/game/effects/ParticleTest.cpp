/*
 * Checks single particles without an effect around them: how values are drawn from a definition,
 * how a tick moves a particle, when it expires, and how scale, alpha and angle follow from the
 * clock. The environment supplies the clock and a fixed random sequence. Most tests build a
 * definition with fixed values, change the fields that matter, construct the particle and then
 * update the clock before ticking or reading it. The last two tests record the graphics calls and
 * compare their order and arguments.
 */
#include "game/effects/Particle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/graphics/Image.h"
#include "engine/scene/Camera.h"
#include "game/effects/EffectTestSupport.h"

namespace {

using effecttest::definition;
const float kParticlePi = 3.1415927f;

class ParticleTest : public ::testing::Test {
protected:
    effecttest::EffectEnvironment env;
};

TEST_F(ParticleTest, ValuesAreDrawnFromTheDefinitionsRanges) {
    // Speed, rotation speed and rotation get separate ranges, 1 to 2, 3 to 4 and 5 to 6, so
    // arguments taken in the wrong order show up.
    ParticleTemplate tpl({"IMAGE_A", "IMAGE_B"}, 0, 0, 1, 2, 3, 4, 5, 6, 0.5f, 1.5f, true, true, 0.25f, true, 0.9f,
                         0.1f, -0.2f, 2, 3);
    // The values are random, so a single particle would prove little about the limits.
    for (int i = 0; i < 50; ++i) {
        Particle p(env.clock(), &tpl, 0.0f);
        ASSERT_NE(p.getImage(), nullptr);
        EXPECT_GE(p.getLifespan(), 2);
        EXPECT_LE(p.getLifespan(), 3);
        EXPECT_FLOAT_EQ(p.getDeathTime(), env.now() + p.getLifespan());
        EXPECT_GE(p.getRotationSpeed(), 3);
        EXPECT_LE(p.getRotationSpeed(), 4);
        EXPECT_GE(p.getInitialRotation(), 5);
        EXPECT_LE(p.getInitialRotation(), 6);
        EXPECT_GE(p.getInitialScale(), 0.5f);
        EXPECT_LE(p.getInitialScale(), 1.5f);
        EXPECT_GE(p.getVelocity().x, 1);
        EXPECT_LE(p.getVelocity().x, 2);
        // Direction and variance are both 0, so all of the speed lies along x.
        EXPECT_FLOAT_EQ(p.getVelocity().y, 0);
        EXPECT_FLOAT_EQ(p.getAcceleration().y, -0.2f);
        EXPECT_TRUE(p.isAdditive());
    }
}

TEST_F(ParticleTest, TheAngleTurnsVelocityAndAcceleration) {
    std::unique_ptr<ParticleTemplate> tpl = definition(0, 3);
    tpl->acceleration = RozAva::Vector2(1, 0);
    // The constructor's angle is in radians, while the definition's direction is in degrees. A
    // quarter turn takes the velocity (3, 0) to (0, 3) and the acceleration (1, 0) to (0, 1).
    Particle turned(env.clock(), tpl.get(), kParticlePi / 2);
    EXPECT_NEAR(turned.getVelocity().x, 0, 1e-5);
    EXPECT_NEAR(turned.getVelocity().y, 3, 1e-5);
    EXPECT_NEAR(turned.getAcceleration().x, 0, 1e-5);
    EXPECT_NEAR(turned.getAcceleration().y, 1, 1e-5);

    tpl->direction = 90;
    Particle up(env.clock(), tpl.get(), 0.0f);
    EXPECT_NEAR(up.getVelocity().x, 0, 1e-5);
    EXPECT_NEAR(up.getVelocity().y, 3, 1e-5);
}

TEST_F(ParticleTest, ATickAcceleratesDampensMovesAndScalesWithTheTimeFactor) {
    std::unique_ptr<ParticleTemplate> tpl = definition(0, 2);
    tpl->acceleration = RozAva::Vector2(0, -1);
    tpl->dampening = 0.5f;
    Particle p(env.clock(), tpl.get(), 0.0f);
    p.SetPos(10, 20);
    env.update();
    EXPECT_FALSE(p.tick());
    // v = ((2, 0) + (0, -1)) * 0.5
    EXPECT_FLOAT_EQ(p.getVelocity().x, 1.0f);
    EXPECT_FLOAT_EQ(p.getVelocity().y, -0.5f);
    EXPECT_FLOAT_EQ(p.getPosition().x, 11.0f);
    EXPECT_FLOAT_EQ(p.getPosition().y, 19.5f);

    env.rez->setTimeFactor(2.0f);
    env.update();
    EXPECT_FALSE(p.tick());
    // v = ((1, -0.5) + (0, -2)) * 0.5, moved twice as far
    EXPECT_FLOAT_EQ(p.getVelocity().y, -1.25f);
    // The time factor scales the acceleration and the step but not the dampening. The velocity
    // becomes (0.5, -1.25), and twice that moves the particle from (11, 19.5) to (12, 17).
    EXPECT_FLOAT_EQ(p.getPosition().x, 12.0f);
    EXPECT_FLOAT_EQ(p.getPosition().y, 17.0f);

    env.setUpdateRate(100);
    env.update();
    p.tick();
    // vx is damped to 0.25; at 100 updates per second a step goes half as far
    EXPECT_FLOAT_EQ(p.getPosition().x, 12.25f);
}

TEST_F(ParticleTest, ATickGoesByTheClockAsTheUpdateBeganWhateverChangesWithinIt) {
    std::unique_ptr<ParticleTemplate> tpl = definition(0, 2);
    tpl->addAxialSinOffset(4, 4, 2, 2, 0, 0, true);
    Particle p(env.clock(), tpl.get(), 0.0f);
    p.SetPos(10, 20);
    env.rez->pushGameTime();
    env.update(10);
    const float updateTime = env.now();
    // Within the update the undo flash slows time and the undo winds it back.
    env.rez->setTimeFactor(0.25f);
    env.rez->popGameTime();
    // Makes sure that the game time really moved; otherwise the expectations below could not tell
    // the live clock from the reading.
    ASSERT_NE(env.now(), updateTime);
    EXPECT_FALSE(p.tick());
    // A full step of 2, where the live time factor of 0.25 would have given 10.5.
    EXPECT_FLOAT_EQ(p.getPosition().x, 12.0f);
    EXPECT_NEAR(p.getPosition().y, 20 + 4 * std::sin(updateTime * 2), 1e-4);
}

TEST_F(ParticleTest, AParticleExpiresAtItsDeathTimeOrNeverWithoutALife) {
    // The temporary definition is destroyed at the end of this statement while the particle is
    // ticked later, so a particle must not need its definition after construction.
    Particle mortal(env.clock(), definition(0, 0, 0.1f).get(), 0.0f);  // five updates
    // A lifespan of 0 counts as no life at all, just like a negative one, and not as instant
    // death.
    Particle immortal(env.clock(), definition(0, 0, 0.0f).get(), 0.0f);
    for (int i = 1; i < 5; ++i) {
        env.update();
        EXPECT_FALSE(mortal.tick()) << i;
    }
    env.update();
    EXPECT_TRUE(mortal.tick());
    env.update(500);
    EXPECT_FALSE(immortal.tick());
}

TEST_F(ParticleTest, SineOffsetsRunOnTheGameClockAlongTheirAxis) {
    std::unique_ptr<ParticleTemplate> tpl = definition();
    tpl->addAxialSinOffset(4, 4, 2, 2, 0, 0, true);
    tpl->addAxialSinOffset(3, 3, 1, 1, 0.25f, 0.25f, false);
    Particle p(env.clock(), tpl.get(), 0.0f);
    p.SetPos(100, 100);
    env.update(10);
    p.tick();
    float t = env.clock().getGameTime();
    // The phase shift is a fraction of a full turn and is added to the time before the frequency
    // multiplies it: 0.25 becomes a quarter of 2 * pi.
    EXPECT_NEAR(p.getPosition().x, 100 + 3 * std::sin((t + 0.25f * 2 * kParticlePi) * 1), 1e-4);
    EXPECT_NEAR(p.getPosition().y, 100 + 4 * std::sin(t * 2), 1e-4);

    // The clone brings its own offsets. It ticks on the same clock reading and lands at the same
    // height, which also shows that the offset is applied to a base position and does not build up
    // from tick to tick.
    std::unique_ptr<Particle> copy(p.clone());
    copy->tick();
    EXPECT_NEAR(copy->getPosition().y, p.getPosition().y, 1e-4);
}

TEST_F(ParticleTest, ScaleAndAlphaFollowTheLife) {
    struct Case {
        const char* what;
        float lifespan;
        float initialScale;
        float finalScale;
        bool fade;
        float scaleAtHalf;
        float alphaAtHalf;
    };
    const Case cases[] = {
        {"no life: initial scale and opaque", -1, 0.5f, 0.0f, true, 0.5f, 1.0f},
        {"a life of 0 never expires either", 0, 0.5f, 0.0f, true, 0.5f, 1.0f},
        {"final scale exactly 1 keeps the initial scale", 1, 0.5f, 1.0f, false, 0.5f, 1.0f},
        {"final scale 0 shrinks linearly", 1, 0.5f, 0.0f, true, 0.25f, 0.5f},
        {"grows towards the final scale", 1, 1.0f, 3.0f, false, 2.0f, 1.0f},
    };
    // A final scale of exactly 1 means no change, so 0.5 stays 0.5 and does not grow towards 1.
    // Other values are approached linearly: from 1 to 3 the scale at half life is 2.
    for (const Case& c : cases) {
        std::unique_ptr<ParticleTemplate> tpl = definition(0, 0, c.lifespan);
        tpl->scaleMin = tpl->scaleMax = c.initialScale;
        tpl->finalScale = c.finalScale;
        tpl->fade = c.fade;
        Particle p(env.clock(), tpl.get(), 0.0f);
        // 25 updates are half a second, the middle of a one-second life. The 50 that follow take
        // the particle well past its end.
        env.update(25);
        EXPECT_NEAR(p.getScale(), c.scaleAtHalf, 1e-5) << c.what;
        EXPECT_NEAR(p.getAlpha(), c.alphaAtHalf, 1e-5) << c.what;
        env.update(50);
        // Past its death time a particle reads as it did at birth and not as at its end: the row
        // that grows to 3 is back at 1.
        EXPECT_NEAR(p.getScale(), c.initialScale, 1e-5) << c.what << " after its death";
        EXPECT_NEAR(p.getAlpha(), 1.0f, 1e-5) << c.what << " after its death";
    }
}

TEST_F(ParticleTest, AWoundBackClockNeverGivesMoreThanTheWholeLife) {
    env.update(100);
    env.rez->pushGameTime();
    env.update(100);
    std::unique_ptr<ParticleTemplate> tpl = definition(0, 0, 1);
    tpl->fade = true;
    tpl->finalScale = 0;
    // Born 100 updates after the saved time. Winding back leaves more time until its death than
    // its whole life, and without a cap alpha and scale would exceed their starting values.
    Particle p(env.clock(), tpl.get(), 0.0f);
    env.rez->popGameTime();
    env.rez->setTimeFactor(0);  // undo puts the clock back before the particle's birth
    EXPECT_FLOAT_EQ(p.getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(p.getScale(), 1.0f);
}

TEST_F(ParticleTest, TheAngleFacesTheVelocityOrSpinsOnlyWithASpeed) {
    std::unique_ptr<ParticleTemplate> spinning = definition(0, 1);
    spinning->rotationMin = spinning->rotationMax = 1.0f;
    // No spin: the rotation is not applied.
    EXPECT_FLOAT_EQ(Particle(env.clock(), spinning.get(), 0).getAngle(), 0.0f);
    spinning->rotSpeedMin = spinning->rotSpeedMax = 2.0f;
    env.update(25);
    // The spin goes by the game time and not by the particle's age, so a particle made this
    // instant already has an angle of time * 2 plus its rotation of 1.
    EXPECT_FLOAT_EQ(Particle(env.clock(), spinning.get(), 0).getAngle(), env.now() * 2 + 1);

    // The velocity comes from one tick of acceleration, so vx can be exactly 0.
    struct Case {
        float vx;
        float vy;
        float angle;
    };
    // The angle is the slope's arc tangent minus a quarter turn when vx is positive and plus a
    // quarter turn when it is negative: (-1, 1) gives -45 + 90 = 45 degrees. With vx exactly 0 the
    // result is a quarter turn whether the particle moves up or down.
    for (Case c : {Case{0, 1, kParticlePi / 2}, Case{0, -1, kParticlePi / 2}, Case{1, 1, kParticlePi / 4 - kParticlePi / 2},
                   Case{-1, 1, -kParticlePi / 4 + kParticlePi / 2}, Case{1, 0, -kParticlePi / 2}}) {
        std::unique_ptr<ParticleTemplate> directed = definition();
        directed->directed = true;
        directed->acceleration = RozAva::Vector2(c.vx, c.vy);
        Particle p(env.clock(), directed.get(), 0);
        p.tick();
        EXPECT_NEAR(p.getAngle(), c.angle, 1e-5) << c.vx << ", " << c.vy;
    }
}

TEST_F(ParticleTest, DrawingRotatesScalesFadesAndMovesTheImageOntoItsScreenPoint) {
    std::unique_ptr<ParticleTemplate> tpl = definition(45, 1, 1);
    tpl->directed = true;
    tpl->fade = true;
    tpl->additive = true;
    tpl->scaleMin = tpl->scaleMax = 2;
    Particle p(env.clock(), tpl.get(), 0);
    p.SetPos(100, 50);
    env.update(25);
    Dez::Camera camera("");
    camera.setZoom(1);
    RecordingGraphics& g = env.recording();
    RozAva::Rect source(2.7f, 3.2f, 8.2f, 17.3f, false);  // right 10.9, bottom 20.5
    p.draw(&g, &camera, 0, &source);

    // The order matters: the image is turned and scaled before it is moved to its screen point,
    // and colorization and draw mode are switched back before the transform is popped.
    std::vector<std::string> expected = {"pushDebug", "pushTransform", "rotateDeg", "scale",
                                         "setColorizationEnabled", "setAlpha", "setDrawMode", "translate",
                                         "drawImage", "setColorizationEnabled", "setDrawMode", "popTransform",
                                         "popDebug"};
    // Fatal on a mismatch, because the checks below pick calls by their place in this list.
    ASSERT_EQ(g.names(), expected);
    EXPECT_EQ(g.calls[0].text, "Particle");
    // The velocity points along 45 degrees and the angle is that minus 90.
    EXPECT_NEAR(g.calls[2].args[0], -45, 1e-3);  // turned to face its velocity
    EXPECT_FLOAT_EQ(g.calls[3].args[0], 2.0f * camera.getZoom());
    // Half of the one-second life has passed, so fading leaves half of the opacity.
    EXPECT_NEAR(g.calls[5].args[0], 0.5, 1e-5);
    EXPECT_EQ(g.calls[6].args[0], Dez::Graphics::DRAWMODE_ADDITIVE);
    RozAva::Vector2 screen = camera.worldToScreen(p.getPosition(), 0);
    EXPECT_FLOAT_EQ(g.calls[7].args[0], screen.x);
    EXPECT_FLOAT_EQ(g.calls[7].args[1], screen.y);
    // The fractional source rectangle reaches the draw call in whole pixels.
    EXPECT_EQ(g.calls[8].args, (std::vector<double>{2, 3, 8, 17}));
    EXPECT_EQ(g.calls[8].image, p.getImage());
    // The picture is centred on the screen point whatever the turn and scale.
    EXPECT_NEAR(g.calls[8].toSurface().x, screen.x, 1e-3);
    EXPECT_NEAR(g.calls[8].toSurface().y, screen.y, 1e-3);
}

TEST_F(ParticleTest, APlainParticleDrawsOnlyItsPlacementAndImage) {
    Particle p(env.clock(), definition().get(), 0);
    env.recording().setSize(800, 600);  // a new camera then shows one pixel per world unit
    Dez::Camera camera("");
    p.draw(&env.recording(), &camera, 0);
    // With no turn, a scale of 1, full opacity and no additive mode, the calls for those are left
    // out altogether and not made with neutral values.
    std::vector<std::string> expected = {"pushDebug", "pushTransform", "translate", "drawImage", "popTransform",
                                         "popDebug"};
    EXPECT_EQ(env.recording().names(), expected);
    // Without a source rectangle the image is drawn with no extra arguments.
    EXPECT_TRUE(env.recording().calls[3].args.empty());
}

}  // namespace
