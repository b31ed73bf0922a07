// Ball types read from the small ball files in tests/data/balls.
#include <gtest/gtest.h>

#include <cfloat>

#include "game/animation/SinAnimTemplate.h"
#include "game/animation/SinVarianceTemplate.h"
#include "game/balls/AttenuationFunc.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BallTemplate.h"
#include "support/BallTestSupport.h"
#include "support/LogCapture.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/BuildPaths.h"

namespace {

using Strings = std::vector<std::string>;

// Each test gets a new factory, so no type read by one test is cached for the next. The data
// folder member outlives the factory on both ends.
class BallFactoryTest : public testing::Test {
protected:
    void SetUp() override { BallFactory::init(balltest::stillClock()); }
    void TearDown() override { BallFactory::destroy(); }

    // Uses EXPECT because ASSERT returns without a value and cannot stand in a function that
    // returns one. The template stays with the factory, so the pointer is good only until
    // TearDown().
    BallTemplate* load(const std::string& type) {
        BallTemplate* t = BallFactory::instance()->getTemplate(type);
        EXPECT_NE(t, nullptr) << type;
        return t;
    }
    // Exact comparison works because the factors used here, such as 0.5, 1.5 and 2, have exact
    // float values.
    bool scaled(const BallTemplate& t, int state, float factor) { return t.stateScales[size_t(state)] == factor; }

    ResourceFolderEnvironment env{std::string(BuildPaths::testDataDir()) + "/balls"};
};

TEST_F(BallFactoryTest, ATypeWithOnlyItsRequiredValuesTakesEveryDefault) {
    LogCapture log;
    BallTemplate& t = *load("Circle30");
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    EXPECT_EQ(t.name, "Circle30");
    EXPECT_EQ(t.shape, MubBall::SHAPE_CIRCLE);
    EXPECT_EQ(t.sizeX, 30);
    EXPECT_EQ(t.sizeY, 30);
    EXPECT_EQ(t.sizeVariation, 0.0f);
    EXPECT_EQ(t.mass, 10);
    // Tower and drag mass follow the mass of 10 when the type gives none of its own.
    EXPECT_EQ(t.towermass, 10);
    EXPECT_EQ(t.dragmass, 10);
    EXPECT_FALSE(t.stickyattached);
    EXPECT_FALSE(t.stickyunattached);
    EXPECT_FALSE(t.isantigravattached);
    EXPECT_EQ(t.strandType, BallTemplate::STRAND_NONE);
    // -1 marks a strand length that was not given; a strand type can have a real minimum of 0, as
    // Rigid does.
    EXPECT_EQ(t.maxlen2, -1);
    EXPECT_EQ(t.minlen, -1);
    EXPECT_EQ(t.maxlen1, -1);
    // With no strand the thickness comes from the ball's size, 30 here. Springy and Rigid have 24
    // and 6 instead.
    EXPECT_EQ(t.thickness, 30.0f);
    // This default is for a type with no marker at all. Rect has a marker without a speed and gets
    // 0, and Springy has 1.5.
    EXPECT_EQ(t.markerRotSpeed, 2.2f);
    EXPECT_EQ(t.popduration, 0.0f);
    EXPECT_TRUE(t.popsound.empty() && t.popparticles.empty() && t.contentsTypes.empty());
    EXPECT_EQ(t.jumpMin, 0.2f);
    EXPECT_EQ(t.jumpMax, 1.8f);
    EXPECT_EQ(t.blinkcolor, 0u);
    // -FLT_MAX is the lowest finite float. FLT_MIN would be wrong here, being a tiny positive
    // number.
    EXPECT_EQ(t.wakedist, -FLT_MAX);
    EXPECT_EQ(t.maxdragforce, FLT_MAX);
    EXPECT_EQ(t.walkforce, 200.0f);
    EXPECT_EQ(t.dragdampeningfactor, 0.6f);
    EXPECT_EQ(t.maxattachspeed, 10.0f);
    EXPECT_EQ(t.decay, -1.0f);
    // The flags are joined into one check, so a single default turned to false fails it, without
    // telling which one.
    EXPECT_TRUE(t.draggable && t.detachable && t.suckable && t.autobounds && t.climber && t.hideeyes &&
                t.distantsounds && t.walkable);
    EXPECT_FALSE(t.isStatic || t.grumpy || t.autoattach || t.stacking || t.canFling());
    for (int state = 0; state < BallTemplate::STATE_COUNT; ++state) EXPECT_TRUE(scaled(t, state, 1.0f)) << state;
    // These are the scale values alone; a curve keeps its duration in a separate field.
    EXPECT_EQ(t.selectScale->values, std::vector<float>({1.6f, 1.35f}));
    EXPECT_TRUE(t.parts.empty() && t.sinAnims.empty() && t.soundIds.empty() && t.particleEffectIds.empty());
}

TEST_F(BallFactoryTest, RootAttributesOfARectangleType) {
    BallTemplate& t = *load("Rect");
    EXPECT_EQ(t.shape, MubBall::SHAPE_RECTANGLE);
    EXPECT_EQ(t.sizeX, 20);
    EXPECT_EQ(t.sizeY, 40);
    EXPECT_EQ(t.sizeVariation, 5.0f);
    // Of the sides 20 and 40 the thickness matches the longer one.
    EXPECT_EQ(t.thickness, 40.0f);
    EXPECT_EQ(t.towermass, 3);
    EXPECT_EQ(t.dragmass, 8);
    EXPECT_TRUE(t.stickyattached);
    EXPECT_FALSE(t.stickyunattached);
    EXPECT_TRUE(t.isantigravattached);
    // Differs from the default of 0.2, while jumpMax equals the default of 1.8.
    EXPECT_EQ(t.jumpMin, 0.5f);
    EXPECT_EQ(t.jumpMax, 1.8f);
    EXPECT_EQ(t.blinkcolor, 0xFFFF8000u);
    EXPECT_TRUE(t.canFling());
    EXPECT_EQ(t.getFlingStrandMaxLength(), 150.0f);
    EXPECT_EQ(t.getFlingForceFactor(), 2.5f);
    EXPECT_TRUE(t.isStatic);
    EXPECT_FALSE(t.draggable);
    EXPECT_EQ(t.wakedist, 80.0f);
    EXPECT_EQ(t.decay, 12.0f);
    EXPECT_EQ(t.material, "rock");
    // Walking is included to show that scales given for other states leave it at the default of 1.
    EXPECT_TRUE(scaled(t, MubBall::attached, 1.5f) && scaled(t, MubBall::tank, 0.5f) &&
                scaled(t, MubBall::falling, 2.0f) && scaled(t, MubBall::walking, 1.0f));
    // A marker without a turning speed does not turn.
    EXPECT_EQ(t.markerRotSpeed, 0.0f);
    EXPECT_EQ(t.markerDragImage, "IMAGE_DRAG");
    EXPECT_EQ(t.markerDetachImage, "IMAGE_DETACH");
    EXPECT_EQ(t.shadowImage, "IMAGE_SHADOW");
    EXPECT_TRUE(t.shadowAdditive);
    EXPECT_EQ(t.getDetachStrandImageId(), "IMAGE_PULL");
    EXPECT_EQ(t.getDetachStrandMaxLength(), 60);
    EXPECT_EQ(t.splatImageIds, Strings({"IMAGE_DROP1", "IMAGE_DROP2"}));
}

// Reads a type with a spring strand, then its scale curves, sounds and particle effects. The log
// must stay empty, so a repeated sound event is accepted without a line.
TEST_F(BallFactoryTest, SpringStrandCurvesSoundsAndParticles) {
    LogCapture log;
    BallTemplate& t = *load("Springy");
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    EXPECT_EQ(t.strandType, BallTemplate::STRAND_SPRING);
    EXPECT_EQ(t.strandImage, "IMAGE_STRAND");
    EXPECT_EQ(t.strandInactiveImage, "IMAGE_STRAND_OFF");
    // Here the burnt image is the same as the strand image, while Rigid has a separate one.
    EXPECT_EQ(t.burntImage, "IMAGE_STRAND");
    EXPECT_EQ(t.maxforce, 400.0f);
    EXPECT_EQ(t.maxlen1, 90);
    EXPECT_TRUE(t.hasMaxlen1);
    EXPECT_EQ(t.maxlen2, 140);
    EXPECT_EQ(t.minlen, 60);
    // Equal to maxlen2 in this type, not to the shorter maxlen1 of 90.
    EXPECT_EQ(t.shrinklen, 140);
    EXPECT_EQ(t.thickness, 24.0f);
    EXPECT_FALSE(t.walkable);
    EXPECT_EQ(t.springconstmin, 6.0f);
    EXPECT_EQ(t.springconstmax, 9.0f);
    EXPECT_EQ(t.dampfac, 0.1f);
    EXPECT_EQ(t.ignitedelay, 0.5f);
    EXPECT_EQ(t.burnspeed, 2.0f);
    EXPECT_EQ(t.fireparticles, "strandFire");
    EXPECT_EQ(t.markerRotSpeed, 1.5f);
    EXPECT_FALSE(t.isantigravattached);
    EXPECT_TRUE(t.isantigravunattached);

    // A curve text starts with its duration and goes on with the values, so "0.5,2,1,3" would give
    // this curve.
    EXPECT_EQ(t.selectScale->duration, 0.5f);
    EXPECT_EQ(t.selectScale->values, std::vector<float>({2.0f, 1.0f, 3.0f}));
    EXPECT_EQ(t.dropScale->values, std::vector<float>({4.0f, 5.0f}));
    EXPECT_EQ(t.deselectScale->duration, 0.24f);

    // The second list of an event replaces the first.
    std::map<MubBall::SoundEvent, Strings> sounds = {{MubBall::SOUND_PICKUP, {"SOUND_C"}},
                                                     {MubBall::SOUND_DROP, {"SOUND_D"}}};
    // Comparing whole maps also fails on an event that should have no sounds, not just on wrong
    // lists.
    EXPECT_EQ(t.soundIds, sounds);

    // Asserted first because the checks below index effects 0 and 1.
    ASSERT_EQ(t.getParticleEffectsCount(), 2);
    EXPECT_EQ(t.getParticleEffectId(0), "glow");
    EXPECT_EQ(t.getParticleEffectDepth(0), 0.0001f);
    EXPECT_TRUE(t.particleEffectAppliesTo(0, MubBall::attached));
    // Sleeping and burning are not among the states, so each has its own query. Effect 1 applies
    // on fire without applying to attached balls.
    EXPECT_TRUE(t.particleEffectAppliesToSleeping(0));
    EXPECT_FALSE(t.particleEffectAppliesToOnFire(0));
    EXPECT_EQ(t.getParticleEffectDepth(1), -0.0001f);
    EXPECT_TRUE(t.particleEffectAppliesToOnFire(1));
    EXPECT_FALSE(t.particleEffectAppliesTo(1, MubBall::attached));
}

// The cut mass is stored as a whole number with its fraction dropped, so a result anywhere from 7
// up to just below 8 becomes 7. Towermass is still 10, so the cut does not carry over to it.
TEST_F(BallFactoryTest, ARigidStrandCutsItsMassTowardZero) {
    BallTemplate& t = *load("Rigid");
    EXPECT_EQ(t.strandType, BallTemplate::STRAND_RIGID);
    EXPECT_EQ(t.mass, 7);
    EXPECT_EQ(t.towermass, 10);
    // A rigid strand has no spring, so its stiffness stays 0.
    EXPECT_EQ(t.springconstmax, 0.0f);
    EXPECT_EQ(t.burntImage, "IMAGE_BAR_BURNT");
    EXPECT_EQ(t.thickness, 6.0f);
    EXPECT_EQ(t.shrinklen, 100);
    EXPECT_EQ(t.minlen, 0);
}

// One getTemplate() call loads three types. The group list is compared in order, so loading the
// spawn type before the contents would fail.
TEST_F(BallFactoryTest, ContentsLoadRightAfterTheirContainerThenTheSpawnType) {
    BallTemplate& t = *load("Popper");
    EXPECT_EQ(t.contentsTypes, Strings({"Filling"}));
    // Counts run parallel to contentsTypes: entry 0 means three balls of type Filling, and the
    // total is the sum over the entries.
    EXPECT_EQ(t.contentsCounts, std::vector<int>({3}));
    EXPECT_EQ(t.getContainsCountTotal(), 3);
    EXPECT_EQ(t.popsound, "SOUND_POP");
    EXPECT_EQ(t.popparticles, "popBurst");
    EXPECT_EQ(t.popduration, 1.0f);
    EXPECT_EQ(t.popdelayMin, 0.5f);
    EXPECT_EQ(t.popdelayMax, 1.5f);
    EXPECT_EQ(t.spawn, "Spawned");
    EXPECT_EQ(env.loadedGroups(), Strings({"ball_Popper", "ball_Filling", "ball_Spawned"}));
}

TEST_F(BallFactoryTest, ATypeAskedTwiceIsReadOnce) {
    BallTemplate* first = load("Circle30");
    EXPECT_EQ(load("Circle30"), first);
    // Equal pointers alone would not rule out a second read of the files; the single group entry
    // does.
    EXPECT_EQ(env.loadedGroups(), Strings({"ball_Circle30"}));
}

TEST_F(BallFactoryTest, PartReaders) {
    BallTemplate& t = *load("Looks");
    // Must stop the test on a wrong count, since the references below would otherwise reach past
    // the end of the vector.
    ASSERT_EQ(t.parts.size(), 4u);
    const BallPartTemplate& body = *t.parts[0];
    const BallPartTemplate& eye = *t.parts[1];
    const BallPartTemplate& snore = *t.parts[2];
    const BallPartTemplate& flag = *t.parts[3];

    EXPECT_EQ(body.name, "body");
    EXPECT_EQ(body.images, Strings({"IMAGE_BODY"}));
    // A fixed position has equal ends, here 5 and 5, while y may lie between -2 and 4.
    EXPECT_EQ(body.xMin, 5);
    EXPECT_EQ(body.xMax, 5);
    EXPECT_EQ(body.yMin, -2);
    EXPECT_EQ(body.yMax, 4);
    EXPECT_EQ(body.layer, 1);
    EXPECT_EQ(body.scale, 1.2f);
    EXPECT_TRUE(body.rotate);
    EXPECT_FALSE(body.isEye);
    EXPECT_EQ(body.stretchMaxSpeed, -1.0f);
    // The bitwise or is 0 only if all four numbers are 0; negative and positive values cannot
    // cancel out as they could in a sum.
    EXPECT_EQ(body.xrangeMin | body.xrangeMax | body.yrangeMin | body.yrangeMax, 0);
    // Without "state" a part shows in every state and while asleep.
    for (int state = 0; state < BallTemplate::STATE_COUNT; ++state) EXPECT_TRUE(body.showsIn(state)) << state;
    EXPECT_TRUE(body.visibleWhenSleeping);

    EXPECT_EQ(eye.images, Strings({"IMAGE_EYE_A", "IMAGE_EYE_B"}));
    EXPECT_TRUE(eye.isEye);
    EXPECT_EQ(eye.pupilImageIds, Strings({"IMAGE_PUPIL"}));
    EXPECT_EQ(eye.getPupilImageId(), "IMAGE_PUPIL");
    EXPECT_EQ(eye.pupilInset, 1.5f);
    // Checks the states that are not listed too: the part must be hidden in each state but walking
    // and attached.
    for (int state = 0; state < BallTemplate::STATE_COUNT; ++state)
        EXPECT_EQ(eye.showsIn(state), state == MubBall::walking || state == MubBall::attached) << state;
    EXPECT_TRUE(eye.visibleWhenSleeping);
    // One range value sets the minimum only; two stretch values leave the third.
    EXPECT_EQ(eye.xrangeMin, -3);
    EXPECT_EQ(eye.xrangeMax, 3);
    // The lone value leaves the minimum at 2 above a maximum of 0, so code reading a range cannot
    // take it as ordered.
    EXPECT_EQ(eye.yrangeMin, 2);
    EXPECT_EQ(eye.yrangeMax, 0);
    EXPECT_EQ(eye.stretchMaxSpeed, 2.0f);
    EXPECT_EQ(eye.stretchParallel, 1.5f);
    EXPECT_EQ(eye.stretchPerpendicular, -1.0f);

    // "sleeping" alone: shown only while asleep.
    EXPECT_FALSE(snore.states.has_value());
    // Neither this part nor the next has a state list, so the sleeping flag is what tells them
    // apart. "sleeping" is not a state name: getStateByName() returns 999 for it.
    EXPECT_TRUE(snore.visibleWhenSleeping);
    // An empty list: never shown.
    EXPECT_FALSE(flag.states.has_value());
    EXPECT_FALSE(flag.visibleWhenSleeping);
    EXPECT_EQ(flag.stretchPerpendicular, 0.8f);
}

// Follows the links made while loading: parts hold plain pointers to the templates in sinAnims,
// and a template holds one to a variance kept by the factory. These pointers are good only while
// their owners live.
TEST_F(BallFactoryTest, SineAnimationsLinkToTheirPartsAndVariances) {
    BallTemplate& t = *load("Looks");
    ASSERT_EQ(t.sinAnims.size(), 3u);
    SinAnimTemplate* breathe = t.sinAnims[0].get();
    SinAnimTemplate* sway = t.sinAnims[1].get();
    SinAnimTemplate* tail = t.sinAnims[2].get();

    EXPECT_EQ(breathe->getType(), SinAnim::SCALE);
    EXPECT_TRUE(breathe->isAxisY());
    EXPECT_EQ(breathe->getFrequency(), 1.5f);
    EXPECT_EQ(breathe->getAmplitude(), 0.05f);
    EXPECT_EQ(breathe->getStates(), std::vector<MubBall::State>({MubBall::walking, MubBall::attached}));
    // A null variance means the animation runs with its own numbers and no random offset.
    EXPECT_EQ(breathe->variance, nullptr);

    EXPECT_EQ(sway->getType(), SinAnim::TRANSLATE);
    EXPECT_FALSE(sway->isAxisY());
    EXPECT_EQ(sway->getPhase(), 0.25f);
    EXPECT_EQ(tail->getType(), SinAnim::SCALE);
    // A frequency of 0 is accepted; such an animation holds the value its phase gives instead of
    // moving.
    EXPECT_EQ(tail->getFrequency(), 0.0f);

    const auto& variances = BallFactory::instance()->getSinVariances();
    ASSERT_EQ(variances.size(), 1u);
    EXPECT_EQ(sway->variance, variances[0].get());
    // Both animations point to the same variance object. Since that object stores the drawn
    // offsets, sway and tail get equal ones.
    EXPECT_EQ(tail->variance, variances[0].get());
    EXPECT_EQ(variances[0]->getMaxFrequency(), 0.2f);
    EXPECT_EQ(variances[0]->getMaxAmplitude(), 0.01f);
    EXPECT_EQ(variances[0]->getMaxPhase(), 0.5f);

    // The lists keep the order of sinAnims. The one sway template serves two parts, so a change to
    // it shows in both.
    EXPECT_EQ(t.parts[0]->anims, std::vector<SinAnimTemplate*>({breathe, sway}));
    EXPECT_EQ(t.parts[1]->anims, std::vector<SinAnimTemplate*>({sway}));
    EXPECT_TRUE(t.parts[2]->anims.empty());
}

// A valid text has a duration above 0 followed by at least two finite values. Blanks and commas
// both separate numbers and a run of them counts as one gap, so " 0.3, 1 2,, 3 " gives 0.3 and
// then 1, 2, 3. Anything else yields null.
TEST_F(BallFactoryTest, CurveTexts) {
    struct Case {
        const char* text;
        bool valid;
        float duration;
        std::vector<float> values;
    } cases[] = {
        {"0.5,1,2", true, 0.5f, {1, 2}},
        {" 0.3, 1 2,, 3 ", true, 0.3f, {1, 2, 3}},
        {"0.5,1", false, 0, {}},
        {"0.5", false, 0, {}},
        {"", false, 0, {}},
        {"0,1,2", false, 0, {}},
        {"-1,1,2", false, 0, {}},
        {"0.3,1,nan", false, 0, {}},
        {"inf,1,2", false, 0, {}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<AttenuationFunc> f = BallFactory::makeAttenuationFunction(c.text);
        // Settles whether null was expected, so the skip below passes over only texts that are
        // meant to be rejected.
        ASSERT_EQ(f != nullptr, c.valid) << c.text;
        if (!f) continue;
        EXPECT_EQ(f->duration, c.duration) << c.text;
        EXPECT_EQ(f->values, c.values) << c.text;
    }
}

TEST_F(BallFactoryTest, StateNames) {
    struct Case {
        const char* name;
        int state;
    } cases[] = {{"walking", 0},        {"climbing", 1},        {"falling", 2},          {"dragging", 3},
                 {"attached", 4},       {"detaching", 5},       {"standing", 7},         {"stuck", 8},
                 {"stuck_attached", 9}, {"stuck_detaching", 10}, {"pipe", 11},           {"tank", 12},
                 {"dragging_attached", 999}, {"dead", 999},     {"Walking", 999},        {"sleeping", 999},
                 {"", 999}};
    // Names must match in full and in case: "Walking" gives 999, the result for any name that is
    // not known. The numbers are not consecutive, going from detaching at 5 to standing at 7.
    for (const Case& c : cases) EXPECT_EQ(BallFactory::getStateByName(c.name), c.state) << c.name;
    // The size is read before the lookups, because operator[] on a standard map adds a missing key
    // and would change the count.
    EXPECT_EQ(BallFactory::gSoundMap.size(), 17u);
    EXPECT_EQ(BallFactory::gSoundMap["throw"], MubBall::SOUND_THROW);
    EXPECT_EQ(BallFactory::gSoundMap["attachcloser"], MubBall::SOUND_ATTACHCLOSER);
    EXPECT_EQ(BallFactory::gSoundMap["collidediff"], MubBall::SOUND_COLLIDEDIFF);
}

}  // namespace
