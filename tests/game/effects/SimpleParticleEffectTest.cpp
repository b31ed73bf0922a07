/*
 * Checks a particle emitter: how many particles each tick adds, which slots they take, when the
 * effect ends, how it draws and what a copy keeps. While emitting, a tick compares int(tick count
 * x rate) with the number emitted so far and adds what is lacking; a burst goes out with the first
 * tick. New particles fill a ring of slots and overwrite the oldest. The effect ends when it isn't
 * emitting and no particle is left.
 */
#include "game/effects/SimpleParticleEffect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Downcast.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/effects/EffectTestSupport.h"
#include "game/effects/SimpleParticleEffectTemplate.h"

namespace {

using effecttest::definition;

class SimpleParticleEffectTest : public ::testing::Test {
protected:
    // An effect from a template with one definition of particles that stay
    // put for `lifespan` seconds.
    std::unique_ptr<SimpleParticleEffect> effect(int maxParticles, float rate, float lifespan = -1) {
        // The template stays in the fixture because some tests compare the effect with it or drop
        // it while the effect runs on.
        tpl = std::make_unique<SimpleParticleEffectTemplate>("test", maxParticles, rate);
        tpl->addParticleDefinition(definition(0, 0, lifespan));
        return RozAva::downcast<SimpleParticleEffect>(tpl->createInstance("fx", 3.0f, env.clock()));
    }
    // Runs `ticks` updates and returns the emitted count after each.
    std::vector<int> emittedPerTick(SimpleParticleEffect& fx, int ticks) {
        std::vector<int> counts;
        for (int i = 0; i < ticks; ++i) {
            env.update();
            fx.tick();
            counts.push_back(fx.getEmittedCount());
        }
        return counts;
    }

    effecttest::EffectEnvironment env;
    std::unique_ptr<SimpleParticleEffectTemplate> tpl;
};

TEST_F(SimpleParticleEffectTest, NothingToEmitFinishesOnTheFirstTick) {
    std::unique_ptr<SimpleParticleEffect> fx = effect(10, 0);
    EXPECT_FALSE(fx->emitting);
    EXPECT_TRUE(fx->tick());
    EXPECT_EQ(fx->getParticleCount(), 0);

    // With no slots there is no ring to write into, and a slot index taken modulo 0 would be
    // undefined. The burst of 5 must pass without effect, and emitting alone keeps the effect
    // unfinished.
    SimpleParticleEffect bare(env.clock(), "bare", 0, 0);  // no slots, no definitions
    bare.burstCount = 5;
    bare.emitting = true;
    EXPECT_FALSE(bare.tick());
    bare.emitting = false;
    EXPECT_TRUE(bare.tick());
}

TEST_F(SimpleParticleEffectTest, HalfAParticlePerUpdateEmitsOnEverySecondTick) {
    std::unique_ptr<SimpleParticleEffect> fx = effect(10, 0.5f);
    EXPECT_TRUE(fx->emitting);
    // The tick count is read before it goes up: the third tick sees 2, and int(2 x 0.5) = 1.
    EXPECT_EQ(emittedPerTick(*fx, 7), (std::vector<int>{0, 0, 1, 1, 2, 2, 3}));
}

TEST_F(SimpleParticleEffectTest, TheBurstCountsAgainstTheRate) {
    std::unique_ptr<SimpleParticleEffect> fx = effect(100, 2.0f);
    fx->burstCount = 40;
    // Index 0 holds the burst. The rate then has to catch up with those 40 before it adds more:
    // index 21 wants int(21 x 2) = 42 and emits two.
    std::vector<int> counts = emittedPerTick(*fx, 22);
    EXPECT_EQ(counts[0], 40);
    EXPECT_EQ(counts[20], 40);  // tick 20: 40 wanted, 40 emitted
    EXPECT_EQ(counts[21], 42);
}

TEST_F(SimpleParticleEffectTest, ABurstLargerThanTheRingKeepsItsLastParticles) {
    std::unique_ptr<SimpleParticleEffect> fx = effect(8, 0);
    fx->burstCount = 21;
    fx->tick();
    EXPECT_EQ(fx->getEmittedCount(), 21);
    EXPECT_EQ(fx->getParticleCount(), 8);
    // Particle n goes to slot n % 8, so the last eight, 13 to 20, are left and the next one goes
    // to slot 5.
    EXPECT_EQ(fx->getWriteIndex(), 21 % 8);
}

TEST_F(SimpleParticleEffectTest, StoppingLetsItFinishAndRestartingCatchesUpAtOnce) {
    std::unique_ptr<SimpleParticleEffect> fx = effect(100, 1.0f, 0.1f);  // five-update lives
    emittedPerTick(*fx, 4);
    fx->emitting = false;
    // Four ticks have already run and emitted 3. The tick count keeps rising while emission is
    // off, so it equals this counter when emitting resumes; ending at 9, for example, would make
    // the next tick emit 9 - 3 = 6.
    int ticks = 4;
    bool finished = false;
    while (!finished && ticks < 50) {
        env.update();
        finished = fx->tick();
        ++ticks;
    }
    EXPECT_TRUE(finished);
    EXPECT_LE(ticks, 10);
    EXPECT_EQ(fx->getParticleCount(), 0);

    fx->emitting = true;
    env.update();
    int before = fx->getEmittedCount();
    fx->tick();
    EXPECT_EQ(fx->getEmittedCount() - before, ticks - before);  // int(tick count x rate) - emitted
}

TEST_F(SimpleParticleEffectTest, ADisabledEffectIsFrozenAndInvisible) {
    std::unique_ptr<SimpleParticleEffect> fx = effect(10, 1.0f);
    tpl.reset();
    // The speed makes the particles move, since a resting one could not show that disabling
    // freezes it. Three ticks at rate 1 emit 0, 1 and 1, so slot 1 is filled by the last of them.
    fx->getDefinitions()[0]->speedMin = fx->getDefinitions()[0]->speedMax = 5;
    emittedPerTick(*fx, 3);
    RozAva::Vector2 before = fx->getParticle(1)->getPosition();
    fx->enabled = false;
    emittedPerTick(*fx, 5);
    EXPECT_EQ(fx->getTickCount(), 3);
    EXPECT_EQ(fx->getEmittedCount(), 2);
    EXPECT_EQ(fx->getParticle(1)->getPosition().x, before.x);
    Dez::Camera camera("");
    env.recording().clear();
    fx->draw(&env.recording(), &camera);
    EXPECT_TRUE(env.recording().calls.empty());
}

TEST_F(SimpleParticleEffectTest, ParticlesStartAtTheEffectAndMoveAlongItsRotation) {
    std::unique_ptr<SimpleParticleEffect> fx = effect(10, 0);
    fx->getDefinitions()[0]->speedMin = fx->getDefinitions()[0]->speedMax = 2;
    fx->setPosition(100, -50);
    // A quarter turn points the particle along y, and it moves on the tick that emits it: -50 + 2
    // = -48.
    fx->setRotation(3.1415927f / 2);
    fx->burstCount = 1;
    env.update();
    fx->tick();
    const RozAva::Vector2& p = fx->getParticle(0)->getPosition();
    EXPECT_NEAR(p.x, 100, 1e-4);
    EXPECT_NEAR(p.y, -48, 1e-4);
}

TEST_F(SimpleParticleEffectTest, DefinitionsAreTheEffectsOwnCopies) {
    std::unique_ptr<SimpleParticleEffect> fx = effect(10, 0);
    fx->getDefinitions()[0]->speedMax = 99;
    EXPECT_EQ(tpl->getDefinitions()[0]->speedMax, 0);
}

TEST_F(SimpleParticleEffectTest, DrawingGoesOldestFirstInTheEffectsColourAndRestoresState) {
    std::unique_ptr<SimpleParticleEffect> fx = effect(4, 0);
    fx->burstCount = 6;  // slots 0..3 hold particles 4, 5, 2, 3; the write index is 2
    fx->color = 0x80FF0000u;
    env.update();
    fx->tick();
    RecordingGraphics& g = env.recording();
    // Switched on beforehand so that the draw has something to turn off and put back. Clearing the
    // log afterwards makes the effect's first call the front one.
    g.setAlphaTestEnabled(true);
    g.clear();
    Dez::Camera camera("");
    fx->draw(&g, &camera);

    std::vector<RecordingGraphics::Call> draws = g.draws();
    ASSERT_EQ(draws.size(), 4u);
    // Starting at the write index 2 visits slots 2, 3, 0, 1, which hold particles 2, 3, 4, 5.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(draws[size_t(j)].image, fx->getParticle((j + 2) % 4)->getImage());
    EXPECT_EQ(draws[0].color, 0x80FF0000u);
    EXPECT_TRUE(draws[0].colorization);
    EXPECT_FALSE(draws[0].zTest);
    EXPECT_FALSE(draws[0].alphaTest);
    EXPECT_EQ(g.calls.front().text, "BaseParticleEffect");
    EXPECT_TRUE(g.isZTestEnabled());
    EXPECT_TRUE(g.isAlphaTestEnabled());
    EXPECT_EQ(g.names().back(), "popDebug");
}

TEST_F(SimpleParticleEffectTest, ACopyKeepsCountsFlagsAndParticlesInTheirSlots) {
    std::unique_ptr<SimpleParticleEffect> fx = effect(4, 1.0f);
    fx->burstCount = 2;
    // The burst of 2 covers what rate 1 wants by the third tick, so two slots are filled and two
    // are empty; the copy has to match both kinds.
    emittedPerTick(*fx, 3);
    fx->color = 0xFF00FF00u;
    RozAva::Cloneable::CopyMap map;
    std::unique_ptr<SimpleParticleEffect> copy = RozAva::Cloneable::typedClone(*fx, &map);
    EXPECT_EQ(map[fx.get()], copy.get());
    EXPECT_EQ(copy->getWriteIndex(), fx->getWriteIndex());
    EXPECT_EQ(copy->getTickCount(), 3);
    EXPECT_EQ(copy->getEmittedCount(), fx->getEmittedCount());
    EXPECT_EQ(copy->color, 0xFF00FF00u);
    EXPECT_TRUE(copy->emitting);
    EXPECT_EQ(copy->getId(), "fx");
    EXPECT_EQ(copy->getDepth(), 3.0f);
    EXPECT_EQ(copy->getTemplate(), fx->getTemplate());
    for (int i = 0; i < 4; ++i) {
        Particle* original = fx->getParticle(i);
        Particle* copied = copy->getParticle(i);
        ASSERT_EQ(original == nullptr, copied == nullptr) << i;
        if (!original) continue;
        EXPECT_NE(original, copied);
        EXPECT_EQ(copied->getImage(), original->getImage());
        EXPECT_EQ(copied->getDeathTime(), original->getDeathTime());
    }
    EXPECT_NE(copy->getDefinitions()[0].get(), fx->getDefinitions()[0].get());
}

TEST_F(SimpleParticleEffectTest, AFinishedEffectLeavesItsScene) {
    Dez::Scene scene("s", false);
    std::unique_ptr<SimpleParticleEffect> owned = effect(4, 0, 0.05f);
    // The scene takes ownership, and after the last tick this pointer may no longer be valid, so
    // the final check looks at the object list instead.
    SimpleParticleEffect* fx = owned.get();
    fx->burstCount = 3;
    scene.addObject(std::move(owned));
    // At 50 updates a second the third tick comes 0.04 s after the burst and the fourth 0.06 s
    // after it, so lives of 0.05 s end on the fourth.
    for (int i = 0; i < 3; ++i) {
        env.update();
        scene.tick(env.now(), 1.0f, true);
        ASSERT_TRUE(scene.containsObject(fx)) << i;
    }
    env.update();
    scene.tick(env.now(), 1.0f, true);
    EXPECT_TRUE(scene.getObjects().empty());
}

}  // namespace
