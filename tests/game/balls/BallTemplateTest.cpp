/*
 * Checks the curve that maps time to a value and the setters of the ball template, with both built
 * directly in memory and not from ball files. A curve spreads its samples evenly over its duration
 * and reads between them, and a template starts with its own set of such curves. The template
 * tests then add particle effects, strands, contents and fling values and read the results back.
 * The particle test also starts the ball factory and destroys it at its end.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

#include "game/balls/AttenuationFunc.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BallTemplate.h"
#include "support/BallTestSupport.h"

namespace {

// Four samples over 0.24 lie 0.08 apart. Time 0.04 is halfway between 1.3 and 0.9 and gives 1.1;
// time 0.3 follows the last segment past its end, 1.0 - 1.25 * 0.06 = 0.925, and -0.04 follows the
// first one back to 1.5.
TEST(AttenuationFuncTest, JoinsEvenlySpacedSamplesAndExtendsTheEndSegments) {
    const float two[] = {2.0f, 4.0f};
    AttenuationFunc line(1.0f, 2, two);
    const float four[] = {1.3f, 0.9f, 1.1f, 1.0f};
    AttenuationFunc pulse(0.24f, 4, four);
    struct Case {
        AttenuationFunc* f;
        float t;
        float value;
    } cases[] = {
        {&line, 0.0f, 2.0f},    {&line, 0.5f, 3.0f},   {&line, 1.0f, 4.0f},    {&line, 1.5f, 5.0f},
        {&line, -0.5f, 1.0f},   {&pulse, 0.04f, 1.1f}, {&pulse, 0.08f, 0.9f},  {&pulse, 0.2f, 1.05f},
        {&pulse, 0.3f, 0.925f}, {&pulse, -0.04f, 1.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.f->eval(c.t), c.value, 1e-5) << c.t;

    EXPECT_TRUE(line.canEval(0.0f));
    EXPECT_TRUE(line.canEval(0.999f));
    // The valid range includes 0 and excludes the duration itself, although eval() answers outside
    // it as well.
    EXPECT_FALSE(line.canEval(1.0f));
    EXPECT_FALSE(line.canEval(-0.001f));
    EXPECT_FLOAT_EQ(pulse.getEndValue(), 1.0f);
    // A time this large does not fit an int, so finding the segment must not depend on such a
    // conversion.
    EXPECT_TRUE(std::isfinite(pulse.eval(1e30f)));
}

TEST(AttenuationFuncTest, KeepsItsOwnCopyOfTheSamples) {
    float samples[] = {1.0f, 2.0f};
    AttenuationFunc f(1.0f, 2, samples);
    samples[1] = 100.0f;
    EXPECT_FLOAT_EQ(f.getEndValue(), 2.0f);
}

TEST(BallTemplateTest, EachTemplateOwnsItsDefaultCurves) {
    BallTemplate a("A", MubBall::SHAPE_CIRCLE, 30, 30, 0.0f, 10);
    BallTemplate b("B", MubBall::SHAPE_CIRCLE, 30, 30, 0.0f, 10);
    EXPECT_NE(a.selectScale.get(), b.selectScale.get());
    struct Case {
        AttenuationFunc* f;
        float duration;
        std::vector<float> values;
    } cases[] = {
        {a.deselectScale.get(), 0.24f, {1.3f, 0.9f, 1.1f, 1.0f}},
        {a.selectScale.get(), 0.2f, {1.6f, 1.35f}},
        {a.dropScale.get(), 0.3f, {1.5f, 1.2f, 1.1f, 1.0f}},
        {a.dragScale.get(), 0.2f, {1.85f, 1.25f, 1.0f}},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.f->duration, c.duration);
        EXPECT_EQ(c.f->values, c.values);
        EXPECT_EQ(c.f->count, int(c.values.size()));
    }
}

TEST(BallTemplateTest, ParticleEffectsFlagStatesSleepingAndFire) {
    BallFactory::init(balltest::stillClock());
    BallTemplate t("T", MubBall::SHAPE_CIRCLE, 30, 30, 0.0f, 10);
    int glow = t.addParticleEffectId("glow");
    int smoke = t.addParticleEffectId("smoke");
    EXPECT_EQ(glow, 0);
    EXPECT_EQ(smoke, 1);
    EXPECT_FLOAT_EQ(t.getParticleEffectDepth(smoke), -0.00001f);
    EXPECT_TRUE(t.addParticleEffectState(glow, "attached"));
    EXPECT_TRUE(t.addParticleEffectState(glow, "sleeping"));
    EXPECT_TRUE(t.addParticleEffectState(smoke, "onfire"));
    // A false return marks a state an effect cannot have, an unknown name or an index that no
    // effect was given.
    EXPECT_FALSE(t.addParticleEffectState(smoke, "dead"));
    EXPECT_FALSE(t.addParticleEffectState(smoke, "bogus"));
    EXPECT_FALSE(t.addParticleEffectState(7, "attached"));

    EXPECT_TRUE(t.particleEffectAppliesTo(glow, MubBall::attached));
    EXPECT_FALSE(t.particleEffectAppliesTo(glow, MubBall::walking));
    EXPECT_FALSE(t.particleEffectAppliesTo(glow, BallFactory::NO_STATE));
    EXPECT_FALSE(t.particleEffectAppliesTo(glow, 14));
    // Sleeping and onfire are flags beside the states and are asked for by their own methods.
    EXPECT_TRUE(t.particleEffectAppliesToSleeping(glow));
    EXPECT_FALSE(t.particleEffectAppliesToOnFire(glow));
    EXPECT_TRUE(t.particleEffectAppliesToOnFire(smoke));
    EXPECT_FALSE(t.particleEffectAppliesToSleeping(smoke));
    EXPECT_FALSE(t.particleEffectAppliesTo(5, MubBall::attached));
    BallFactory::destroy();
}

TEST(BallTemplateTest, StrandSettersChooseTheKindAndTheSecondLimit) {
    BallTemplate t("T", MubBall::SHAPE_CIRCLE, 30, 30, 0.0f, 10);
    BallTemplate::StrandSettings s;
    s.image = "S";
    s.maxlen1 = 80;
    s.maxlen2 = 120;
    t.setSpringStrandProperties(s, 4.0f, 6.0f, 0.2f);
    EXPECT_EQ(t.strandType, BallTemplate::STRAND_SPRING);
    EXPECT_TRUE(t.hasMaxlen1);
    EXPECT_FLOAT_EQ(t.springconstmax, 6.0f);

    s.maxlen1 = -1;
    t.setRopeStrandProperties(s, 1.0f, 2.0f, 0.1f);
    EXPECT_EQ(t.strandType, BallTemplate::STRAND_ROPE);
    EXPECT_FALSE(t.hasMaxlen1);

    // A rigid strand keeps the spring values and replaces the mass only with
    // a whole mass of at least 1.
    struct Case {
        float strandMass;
        int mass;
    } cases[] = {{7.9f, 7}, {1.0f, 1}, {0.9f, 10}, {0.0f, 10}, {-3.0f, 10}, {3e9f, 10}};
    for (const Case& c : cases) {
        // A new template for each case starts again from mass 10. The fraction is cut off, so 7.9
        // gives 7; below 1, or at 3e9, which is beyond INT_MAX, the 10 remains.
        BallTemplate r("R", MubBall::SHAPE_CIRCLE, 30, 30, 0.0f, 10);
        r.springconstmax = 6.0f;
        r.setRigidStrandProperties(s, c.strandMass);
        EXPECT_EQ(r.strandType, BallTemplate::STRAND_RIGID);
        EXPECT_EQ(r.mass, c.mass) << c.strandMass;
        EXPECT_FLOAT_EQ(r.springconstmax, 6.0f);
    }
}

TEST(BallTemplateTest, ContentsCountAndFling) {
    BallTemplate t("T", MubBall::SHAPE_CIRCLE, 30, 30, 0.0f, 10);
    EXPECT_EQ(t.getContainsCountTotal(), 0);
    t.addContents("A", 3);
    t.addContents("B", 2);
    EXPECT_EQ(t.getContainsCountTotal(), 5);
    // The total was 5, so adding INT_MAX would overflow an int; the sum stops at INT_MAX instead.
    t.addContents("C", INT_MAX);
    EXPECT_EQ(t.getContainsCountTotal(), INT_MAX);

    EXPECT_FALSE(t.canFling());
    // The second value must be above 0 as well; a length alone does not let the type fling.
    t.setFlingParams(200.0f, 0.0f);
    EXPECT_FALSE(t.canFling());
    t.setFlingParams(200.0f, 1.5f);
    EXPECT_TRUE(t.canFling());
    EXPECT_FLOAT_EQ(t.getFlingStrandMaxLength(), 200.0f);
}

}  // namespace
