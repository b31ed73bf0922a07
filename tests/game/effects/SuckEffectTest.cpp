/*
 * Checks an effect that draws particles from a ring around a level's exit into its centre, in a
 * normal and an intense state. The state sets the emission rate and the pull, and entering or
 * leaving the intense one starts or stops a looping sound. The fixture registers three sounds so
 * that the recorded sound calls can be compared as text. Particle motion is tested on its own,
 * without an effect, by ticking single particles until they arrive.
 */
#include "game/effects/SuckEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/effects/EffectTestSupport.h"
#include "game/effects/SuckEffectParticle.h"
#include "game/level/LevelExit.h"

namespace {

using RozAva::Vector2;
using Lines = std::vector<std::string>;

class SuckEffectTest : public ::testing::Test {
protected:
    SuckEffectTest() {
        env.write("sounds.xml",
                  "<list><resources id='suck'><SetDefaults path='snd/' idprefix='SOUND_GLOBAL_'/>"
                  "<sound id='SUCK_BEGIN' path='begin'/><sound id='SUCK_LOOP' path='loop'/>"
                  "<sound id='SUCK_END' path='end'/></resources></list>");
        env.getResourceManager()->parseResourceFile("sounds.xml", nullptr);
    }
    Lines& sounds() { return env.sounds().calls; }
    // Runs one update and returns how many particles the tick emitted.
    int emittedByTick(SuckEffect& fx) {
        const int before = fx.getEmittedCount();
        env.update();
        fx.tick();
        return fx.getEmittedCount() - before;
    }

    effecttest::EffectEnvironment env;
    LevelExit exit{300.0f, 400.0f, 100.0f};
};

const Lines kStartSounds = {"chain snd/begin,snd/loop loop"};
const Lines kEndSounds = {"stop snd/loop", "play snd/end 1.00"};

TEST_F(SuckEffectTest, TheLoopSoundPlaysExactlyWhileTheSuctionIsIntense) {
    SuckEffect fx(env.clock(), 0.01f, false, &exit);
    // Asking for the state the effect is already in changes nothing, so neither this call nor the
    // second true one below touches the sound.
    fx.setIntense(false);
    EXPECT_TRUE(sounds().empty());
    fx.setIntense(true);
    fx.setIntense(true);
    EXPECT_EQ(sounds(), kStartSounds);
    sounds().clear();
    fx.setIntense(false);
    EXPECT_EQ(sounds(), kEndSounds);

    sounds().clear();
    SuckEffect intense(env.clock(), 0.01f, true, &exit);
    EXPECT_EQ(sounds(), kStartSounds);
    sounds().clear();
    std::unique_ptr<SuckEffect> copy = RozAva::Cloneable::typedClone(intense, nullptr);
    EXPECT_TRUE(copy->isIntense());
    EXPECT_FLOAT_EQ(copy->getPull(), intense.getPull());
    EXPECT_TRUE(sounds().empty());  // a copy starts no sound
    // Being static, it needs no effect; it stops the loop and plays the ending just as leaving the
    // intense state does.
    SuckEffect::stopLoopingSound();
    EXPECT_EQ(sounds(), kEndSounds);
}

TEST_F(SuckEffectTest, SwitchingStartsTheRateAfreshWithoutACatchUpBurst) {
    SuckEffect fx(env.clock(), 0.01f, false, &exit);
    EXPECT_FLOAT_EQ(fx.getRate(), 0.03f);
    EXPECT_FLOAT_EQ(fx.getPull(), 0.0005f);
    for (int i = 0; i < 200; ++i) emittedByTick(fx);
    // With the old counts kept, the next tick would want int(200 x 1.8) = 360 particles in all and
    // burst. The switch restarts the counts, so that tick works out int(1 x 1.8) - 1 = 0.
    fx.setIntense(true);
    EXPECT_FLOAT_EQ(fx.getRate(), 1.8f);
    EXPECT_FLOAT_EQ(fx.getPull(), 0.006f);
    EXPECT_EQ(emittedByTick(fx), 0);
    EXPECT_EQ(emittedByTick(fx), 2);  // int(2 x 1.8) - 1
    fx.setIntense(false);
    EXPECT_NEAR(fx.getRate(), 0.03f, 1e-6);
    EXPECT_NEAR(fx.getPull(), 0.0005f, 1e-7);
    EXPECT_FALSE(fx.tick());  // it never finishes by itself
}

TEST_F(SuckEffectTest, ParticlesStartOnARingAroundTheExitAndHeadForItsCentre) {
    for (bool intense : {false, true}) {
        SuckEffect fx(env.clock(), 0.01f, intense, &exit);
        EXPECT_EQ(fx.getMaxParticles(), 32);
        EXPECT_EQ(fx.getDefinitions().size(), 2u);
        EXPECT_EQ(fx.getPosition().x, 300.0f);
        EXPECT_EQ(fx.getPosition().y, 400.0f);
        // Start points and pull are random, hence 200 samples. The ring reaches from 0.7 to 1.1
        // times the exit's 100, the pull from 0.8 to 1.2 times the effect's.
        for (int i = 0; i < 200; ++i) {
            std::unique_ptr<Particle> made = fx.createParticle();
            auto* p = dynamic_cast<SuckEffectParticle*>(made.get());
            ASSERT_NE(p, nullptr);
            const Vector2 offset(p->getStart().x - 300.0f, p->getStart().y - 400.0f);
            const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
            EXPECT_GE(distance, 70.0f - 1e-3f);
            EXPECT_LE(distance, 110.0f + 1e-3f);
            EXPECT_EQ(p->getTarget().x, 300.0f);
            EXPECT_EQ(p->getTarget().y, 400.0f);
            EXPECT_GE(p->getProgressAcceleration(), 0.8f * fx.getPull() - 1e-9f);
            EXPECT_LE(p->getProgressAcceleration(), 1.2f * fx.getPull() + 1e-9f);
        }
    }
    // Without a level the effect runs on the ring it was given.
    SuckEffect loose(env.clock(), 0.01f, false);
    loose.setSuction(Vector2(-5, 7), 10.0f);
    std::unique_ptr<Particle> made = loose.createParticle();
    EXPECT_EQ(static_cast<SuckEffectParticle*>(made.get())->getTarget().x, -5.0f);
    env.update();
    for (int i = 0; i < 100; ++i) loose.tick();
}

TEST_F(SuckEffectTest, AParticleFadesInAndSpeedsUpUntilItReachesTheExit) {
    struct Case {
        float acceleration;
        int updates;  // the update at which it arrives
    };
    // The slowest and quickest of a normal pull (0.8 and 1.2 x 0.0005), and of an intense one.
    const Case cases[] = {{0.0004f, 71}, {0.0006f, 58}, {0.0048f, 20}, {0.0072f, 17}};
    std::unique_ptr<ParticleTemplate> tpl = effecttest::definition();
    for (const Case& c : cases) {
        SuckEffectParticle p(env.clock(), tpl.get(), 0.0f, 0.0f, Vector2(100.0f, -50.0f), c.acceleration);
        int n = 0;
        // Each tick adds the acceleration to the speed and the speed to the progress, which makes
        // acceleration x n(n + 1) / 2 after n ticks. For 0.0004 that is 0.994 at 70 and 1.022 at
        // 71, so the particle arrives on tick 71. The motion counts ticks, so the clock can stand
        // still here.
        while (!p.tick()) {
            ++n;
            ASSERT_LT(n, 1000);
            const float progress = c.acceleration * float(n * (n + 1)) / 2.0f;
            EXPECT_NEAR(p.getPosition().x, 100.0f * progress, 1e-3) << c.acceleration;
            EXPECT_NEAR(p.getPosition().y, -50.0f * progress, 1e-3) << c.acceleration;
        }
        // The arriving tick ends the loop before n is raised, hence the + 1.
        EXPECT_EQ(n + 1, c.updates) << c.acceleration;
    }
    // So small an acceleration keeps the particle on its way through all 201 ticks, leaving the
    // fade to be seen alone: 0.01 a tick, held at 1.
    SuckEffectParticle slow(env.clock(), tpl.get(), 0.0f, 0.0f, Vector2(1.0f, 0.0f), 1e-9f);
    EXPECT_FLOAT_EQ(slow.getAlpha(), 0.0f);
    slow.tick();
    EXPECT_FLOAT_EQ(slow.getAlpha(), 0.01f);
    for (int i = 0; i < 200; ++i) slow.tick();
    EXPECT_FLOAT_EQ(slow.getAlpha(), 1.0f);
    std::unique_ptr<Particle> copy(slow.clone());
    EXPECT_FLOAT_EQ(copy->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(static_cast<SuckEffectParticle*>(copy.get())->getProgress(), slow.getProgress());
}

}  // namespace
