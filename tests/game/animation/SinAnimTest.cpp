/*
 * Checks that a sine animation turns a time into one scale or translate call, and that random
 * offsets are added to its numbers. The tests fill a SinAnimTemplate, in one case with a
 * SinVarianceTemplate, then read the resulting SinAnim or let it draw into a RecordingGraphics and
 * compare the recorded call. The random tests rely on the state of rand(), so seeding and the
 * order of draws are part of what they check. The last test covers which part names and states a
 * template matches.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "game/animation/SinAnim.h"
#include "game/animation/SinAnimTemplate.h"
#include "game/animation/SinVarianceTemplate.h"
#include "support/RecordingGraphics.h"

namespace {

const float kPi = 3.14159265f;

SinAnimTemplate makeTemplate(SinAnim::Type type, bool axisY, float freq, float amp, float phase) {
    return SinAnimTemplate({"body"}, {MubBall::walking}, type, axisY, freq, amp, phase);
}

// Repeats the expected mapping of a 31-bit random number onto the range from -max to max: 0 gives
// -max and 2^30 gives 0.
float uniform(int r, float max) {
    return float(r) / 2147483648.0f * 2.0f * max - max;
}

TEST(SinAnimTest, AppliesTheSineAsScaleOrShiftAlongItsAxis) {
    struct Case {
        SinAnim::Type type;
        bool axisY;
        float time;
        const char* call;
        float x, y;
    };
    // frequency 2, amplitude 0.5, phase a quarter cycle: v = 0.5 sin(2 pi (2t + 0.25))
    const Case cases[] = {
        {SinAnim::SCALE, false, 0.0f, "scale", 1.5f, 1.0f},
        {SinAnim::SCALE, true, 0.0f, "scale", 1.0f, 1.5f},
        {SinAnim::SCALE, false, 0.125f, "scale", 1.0f, 1.0f},
        {SinAnim::SCALE, true, 0.25f, "scale", 1.0f, 0.5f},
        {SinAnim::TRANSLATE, false, 0.25f, "translate", -0.5f, 0.0f},
        {SinAnim::TRANSLATE, true, 0.0f, "translate", 0.0f, 0.5f},
        {SinAnim::TRANSLATE, true, 0.0625f, "translate", 0.0f, 0.5f * std::sin(0.5f * 2.0f * kPi * 0.75f)},
    };
    // Scale adds v to 1 on the chosen axis and leaves the other at 1, while translate uses v
    // itself and 0. At time 0.25 the angle is 0.75 of a cycle, so v is -0.5: a scale of 0.5 or a
    // shift of -0.5.
    for (const Case& c : cases) {
        SinAnimTemplate t = makeTemplate(c.type, c.axisY, 2.0f, 0.5f, 0.25f);
        std::unique_ptr<Animation> anim = t.createAnim();
        RecordingGraphics g;
        anim->apply(c.time, &g);
        ASSERT_EQ(g.calls.size(), 1u) << c.time;
        EXPECT_EQ(g.calls[0].name, c.call);
        EXPECT_NEAR(g.calls[0].args[0], c.x, 1e-5) << c.call << " at " << c.time;
        EXPECT_NEAR(g.calls[0].args[1], c.y, 1e-5) << c.call << " at " << c.time;
    }
}

TEST(SinAnimTest, ZeroFrequencyHoldsThePhaseAndOtherTypesDrawNothing) {
    SinAnimTemplate still = makeTemplate(SinAnim::TRANSLATE, false, 0.0f, 2.0f, 0.25f);
    SinAnim anim(&still);
    for (float t : {0.0f, 3.7f, 1000.0f}) EXPECT_NEAR(anim.valueAt(t), 2.0f, 1e-5);

    // 7 is neither SCALE nor TRANSLATE, and such a type must record no call at all.
    SinAnimTemplate odd = makeTemplate(SinAnim::Type(7), false, 1.0f, 1.0f, 0.0f);
    RecordingGraphics g;
    odd.createAnim()->apply(0.3f, &g);
    EXPECT_TRUE(g.calls.empty());
}

TEST(SinAnimTest, AnimationsAddTheirVariancesCurrentOffsets) {
    SinVarianceTemplate variance(0.5f, 0.1f, 0.25f);
    srand(11);
    int r1 = rand(), r2 = rand(), r3 = rand();
    // Seeding again replays the same three numbers, so initVariance() must draw frequency,
    // amplitude and phase in that order.
    srand(11);
    SinAnimTemplate t = makeTemplate(SinAnim::SCALE, false, 2.0f, 0.3f, 0.0f);
    t.variance = &variance;
    t.initVariance();
    EXPECT_FLOAT_EQ(variance.getFrequency(), uniform(r1, 0.5f));
    EXPECT_FLOAT_EQ(variance.getAmplitude(), uniform(r2, 0.1f));
    EXPECT_FLOAT_EQ(variance.getPhase(), uniform(r3, 0.25f));

    SinAnim anim(&t);
    EXPECT_FLOAT_EQ(anim.getFrequency(), 2.0f + variance.getFrequency());
    EXPECT_FLOAT_EQ(anim.getAmplitude(), 0.3f + variance.getAmplitude());
    // The template's own phase is 0, which leaves the offset alone.
    EXPECT_FLOAT_EQ(anim.getPhase(), variance.getPhase());
    // The offsets are drawn once per ball, not per animation.
    SinAnim second(&t);
    EXPECT_EQ(second.getFrequency(), anim.getFrequency());
}

TEST(SinAnimTest, OffsetsStayWithinTheSpreadAndNoVarianceDrawsNothing) {
    SinVarianceTemplate variance(1.0f, 2.0f, 3.0f);
    srand(5);
    for (int i = 0; i < 1000; ++i) {
        variance.randomizeVariance();
        EXPECT_TRUE(variance.getFrequency() >= -1.0f && variance.getFrequency() < 1.0f);
        EXPECT_TRUE(variance.getAmplitude() >= -2.0f && variance.getAmplitude() < 2.0f);
        EXPECT_TRUE(variance.getPhase() >= -3.0f && variance.getPhase() < 3.0f);
    }

    SinAnimTemplate plain = makeTemplate(SinAnim::SCALE, false, 1.0f, 1.0f, 0.5f);
    // If initVariance() used up a random number without a variance, the next rand() would no
    // longer be the first one after this seed.
    srand(9);
    int expected = rand();
    srand(9);
    plain.initVariance();
    EXPECT_EQ(rand(), expected);
    EXPECT_FLOAT_EQ(SinAnim(&plain).getPhase(), 0.5f);
}

TEST(AnimTemplateTest, AppliesToExactPartNamesAndListedStates) {
    SinAnimTemplate t({"body", "eye"}, {MubBall::walking, MubBall::attached}, SinAnim::SCALE, false, 1, 1, 0);
    EXPECT_TRUE(t.appliesTo(std::string("body")));
    EXPECT_TRUE(t.appliesTo(std::string("eye")));
    EXPECT_FALSE(t.appliesTo(std::string("Body")));
    EXPECT_FALSE(t.appliesTo(std::string("eye ")));
    EXPECT_TRUE(t.appliesTo(MubBall::attached));
    EXPECT_FALSE(t.appliesTo(MubBall::falling));

    // Empty lists match nothing; they do not mean "applies everywhere".
    SinAnimTemplate none({}, {}, SinAnim::SCALE, false, 1, 1, 0);
    EXPECT_FALSE(none.appliesTo(std::string("")));
    EXPECT_FALSE(none.appliesTo(std::string("body")));
    EXPECT_FALSE(none.appliesTo(MubBall::walking));
}

}  // namespace
