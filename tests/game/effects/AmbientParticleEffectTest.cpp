/*
 * Drives an ambient particle effect through its life inside a scene with finite bounds. The first
 * tick scatters a full set of particles within the scene; after that, a particle that leaves the
 * margin box or expires is replaced by one entering from the side its movement comes from. The
 * fixture owns the clock, the scene and the latest template, and the scene owns the effects added
 * to it. Time moves only when a test updates the environment, so the clock has to advance before a
 * tick that should show its effect.
 */
#include "game/effects/AmbientParticleEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Downcast.h"
#include "engine/scene/Scene.h"
#include "game/effects/AmbientParticleEffectTemplate.h"
#include "game/effects/EffectTestSupport.h"
#include "support/LogCapture.h"

namespace {

using effecttest::definition;

// A scene 0..400 by 0..300 and an ambient effect of particles moving at
// `speed` along `direction` degrees, with a margin of 50.
class AmbientParticleEffectTest : public ::testing::Test {
protected:
    AmbientParticleEffectTest() {
        scene.setBoundsMinX(0);
        scene.setBoundsMaxX(400);
        scene.setBoundsMinY(0);
        scene.setBoundsMaxY(300);
    }

    // Hands the effect to the scene and returns a plain pointer, which is good until the effect is
    // removed. The fixture keeps just the template of the latest call.
    AmbientParticleEffect* add(float direction, float speed, int maxParticles = 20, float lifespan = -1) {
        tpl = std::make_unique<AmbientParticleEffectTemplate>("mist", maxParticles, 50.0f);
        tpl->addParticleDefinition(definition(direction, speed, lifespan));
        std::unique_ptr<AmbientParticleEffect> owned =
            RozAva::downcast<AmbientParticleEffect>(tpl->createInstance("", 0, env.clock()));
        AmbientParticleEffect* fx = owned.get();
        scene.addObject(std::move(owned));
        return fx;
    }
    // The clock goes first because particles move and expire by its reading of the update.
    void tick(AmbientParticleEffect* fx) {
        env.update();
        fx->tick();
    }

    // Declared first and so destroyed last, because the effects still held by the scene were given
    // its clock.
    effecttest::EffectEnvironment env;
    Dez::Scene scene{"s", false};
    std::unique_ptr<AmbientParticleEffectTemplate> tpl;
};

TEST_F(AmbientParticleEffectTest, TheFirstTickScattersAFullRingInsideTheScene) {
    AmbientParticleEffect* fx = add(30, 2);
    EXPECT_EQ(fx->getParticleCount(), 0);
    EXPECT_FALSE(fx->tick());
    EXPECT_EQ(fx->getParticleCount(), 20);
    // The scatter covers the scene itself, 0 to 400 by 0 to 300, and not the wider margin box.
    for (int i = 0; i < 20; ++i) {
        const RozAva::Vector2& p = fx->getParticle(i)->getPosition();
        EXPECT_TRUE(p.x >= 0 && p.x <= 400 && p.y >= 0 && p.y <= 300) << p.x << ", " << p.y;
    }
}

TEST_F(AmbientParticleEffectTest, ReplacementsEnterOneUnitInsideTheMarginBoxOnTheSideTheyComeFrom) {
    struct Case {
        float direction;
        bool fromLeft, fromRight, fromBottom, fromTop;
    };
    // World y points up: moving up (90 degrees) enters at the bottom.
    const Case cases[] = {
        {0, true, false, false, false},
        {180, false, true, false, false},
        {90, false, false, true, false},
        {-90, false, false, false, true},
        {45, true, false, true, false},
        {-135, false, true, false, true},
    };
    for (const Case& c : cases) {
        AmbientParticleEffect* fx = add(c.direction, 3);
        // Uses up the first tick, so that the particles made below are newcomers at an edge and
        // not part of the opening scatter.
        fx->tick();
        for (int n = 0; n < 20; ++n) {
            std::unique_ptr<Particle> p = fx->createParticle();
            const RozAva::Vector2& at = p->getPosition();
            // The margin box runs from -50 to 450 across and from -50 to 350 up, so one unit
            // inside it is -49 or 449 in x and -49 or 349 in y.
            bool onLeft = std::fabs(at.x - (-49)) < 1e-3, onRight = std::fabs(at.x - 449) < 1e-3;
            bool onBottom = std::fabs(at.y - (-49)) < 1e-3, onTop = std::fabs(at.y - 349) < 1e-3;
            // Diagonal movement has two possible entry sides, and a particle needs to lie on just
            // one of them. At 45 degrees both x = -49 and y = -49 are accepted.
            EXPECT_TRUE((onLeft && c.fromLeft) || (onRight && c.fromRight) || (onBottom && c.fromBottom) ||
                        (onTop && c.fromTop))
                << c.direction << ": " << at.x << ", " << at.y;
            EXPECT_TRUE(at.x >= -50 && at.x <= 450 && at.y >= -50 && at.y <= 350) << c.direction;
        }
        // Removing hands back ownership and the reset destroys the effect, so the next direction
        // starts with an empty scene.
        scene.removeObject(fx).reset();
    }
}

TEST_F(AmbientParticleEffectTest, AParticleOnTheMarginStaysAndOneBeyondIsReplacedAtOnce) {
    AmbientParticleEffect* fx = add(180, 1, 2);  // one unit to the left per update
    fx->tick();
    // The limit is inclusive: 451 moves to 450 and stays, while 451.5 moves to 450.5 and is
    // replaced. The newcomer sits at exactly 449, so it has not moved yet in the tick that made
    // it.
    fx->getParticle(0)->SetPos(451, 100);  // moves onto maxX + margin
    fx->getParticle(1)->SetPos(451.5f, 100);  // half a unit beyond it
    tick(fx);
    EXPECT_FLOAT_EQ(fx->getParticle(0)->getPosition().x, 450);
    EXPECT_FLOAT_EQ(fx->getParticle(1)->getPosition().x, 449);  // a newcomer from the right edge
    EXPECT_EQ(fx->getParticleCount(), 2);
}

TEST_F(AmbientParticleEffectTest, ExpiredParticlesAreReplacedAndTheEffectNeverFinishes) {
    // The life of 0.1 seconds lasts five updates, and the tiny speed keeps a newcomer within the
    // tolerance of its entry point at x = -49.
    AmbientParticleEffect* fx = add(0, 0.001f, 5, 0.1f);
    fx->tick();
    const float firstDeath = fx->getParticle(0)->getDeathTime();
    for (int i = 0; i < 5; ++i) {
        tick(fx);
        // The count holds on the fifth tick too, when the first particles expire, so replacement
        // happens within the same tick.
        EXPECT_EQ(fx->getParticleCount(), 5);
    }
    EXPECT_GT(fx->getParticle(0)->getDeathTime(), firstDeath);
    EXPECT_NEAR(fx->getParticle(0)->getPosition().x, -49, 0.01);
}

TEST_F(AmbientParticleEffectTest, WithoutFiniteBoundsItWaitsInsteadOfPlacingParticlesAtNaN) {
    Dez::Scene open("open", false);  // bounds are the largest floats
    tpl = std::make_unique<AmbientParticleEffectTemplate>("mist", 4, 150.0f);
    tpl->addParticleDefinition(definition(0, 1));
    std::unique_ptr<AmbientParticleEffect> owned =
        RozAva::downcast<AmbientParticleEffect>(tpl->createInstance("mist", 0, env.clock()));
    AmbientParticleEffect* fx = owned.get();
    LogCapture log;
    EXPECT_FALSE(fx->tick());  // outside any scene
    open.addObject(std::move(owned));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(fx->tick());
    EXPECT_EQ(fx->getParticleCount(), 0);
    // The flag must survive the waiting ticks, or the effect would skip its opening scatter once
    // the bounds are set.
    EXPECT_TRUE(fx->isFirstTick());
    // One line for all the waiting ticks: the message must not repeat on every update.
    EXPECT_EQ(log.count("waits for finite scene bounds"), 1);

    open.setBoundsMinX(-10);
    open.setBoundsMaxX(10);
    open.setBoundsMinY(-10);
    open.setBoundsMaxY(10);
    fx->tick();
    ASSERT_EQ(fx->getParticleCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(fx->getParticle(i)->getPosition().x));
}

TEST_F(AmbientParticleEffectTest, NoDefinitionsOrNoSlotsMeanNothingToKeepFilled) {
    AmbientParticleEffect* fx = add(0, 1, 3);
    fx->getDefinitions().clear();
    fx->tick();
    EXPECT_EQ(fx->getParticleCount(), 0);
    AmbientParticleEffect* none = add(0, 1, 0);
    EXPECT_FALSE(none->tick());
}

TEST_F(AmbientParticleEffectTest, ACopyKeepsTheFirstTickFlagAndMargin) {
    AmbientParticleEffect* fx = add(0, 1, 3);
    // One copy is taken on each side of the first tick, to show that the flag is copied as it
    // stands and not reset.
    std::unique_ptr<AmbientParticleEffect> before = RozAva::Cloneable::typedClone(*fx, nullptr);
    fx->tick();
    std::unique_ptr<AmbientParticleEffect> after = RozAva::Cloneable::typedClone(*fx, nullptr);
    EXPECT_TRUE(before->isFirstTick());
    EXPECT_FALSE(after->isFirstTick());
    EXPECT_EQ(after->getMargin(), 50.0f);
    EXPECT_EQ(after->getParticleCount(), 3);
}

}  // namespace
