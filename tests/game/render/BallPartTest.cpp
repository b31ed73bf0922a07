/*
 * Checks a single BallPart built from a BallPartTemplate, without a ball or level. The fixture
 * writes small images of known size and loads them as a resource group, since a part looks up its
 * images and derives its pupil range from their size. The tests then cover the random choices made
 * at construction, the pupil range, leaning toward range edges, temporary stretching and copying.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "game/animation/SinAnimTemplate.h"
#include "game/balls/BallPartTemplate.h"
#include "game/render/BallPart.h"
#include "support/LogCapture.h"
#include "support/PngWriter.h"
#include "support/ResourceFolderEnvironment.h"

namespace {

class BallPartTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder has to exist before the images are written. Their sizes matter: the smaller
        // sides of 12 and 30 lead to the pupil ranges expected below.
        std::filesystem::create_directories(env.data().file("img"));
        PngWriter::writeFilled(env.data().file("img/eye.png"), 20, 12, 0xffffffff);
        PngWriter::writeFilled(env.data().file("img/wide.png"), 40, 30, 0xff0000ff);
        PngWriter::writeFilled(env.data().file("img/pupil.png"), 4, 4, 0xff000000);
        env.write("parts.xml", R"(<ResourceManifest><resources id="parts">
            <SetDefaults path="img/" idprefix="IMAGE_"/>
            <image id="EYE" path="eye"/><image id="WIDE" path="wide"/><image id="PUPIL" path="pupil"/>
            </resources></ResourceManifest>)");
        // Parsing only makes the group known, so it has to precede loading. Asserting both stops a
        // test early instead of letting it fail later on absent images.
        ASSERT_TRUE(env.resources().parseResourceFile("parts.xml", nullptr));
        ASSERT_TRUE(env.resources().loadResourceGroup("parts"));
    }

    // An eye with x from -4 to 4, y fixed at 2, and room to lean from -3 to 3 across and -1 to 5
    // in height.
    static BallPartTemplate eye(const std::string& image, float inset) {
        BallPartTemplate t("eye", {image}, 0, -4, 4, 2, 2, -3, 3, -1, 5);
        t.isEye = true;
        t.setPupilImageIds({"IMAGE_PUPIL"});
        t.setPupilInset(inset);
        return t;
    }

    ResourceFolderEnvironment env;
};

TEST_F(BallPartTest, PicksTheImageThenYThenXFromItsRanges) {
    BallPartTemplate t("body", {"IMAGE_EYE", "IMAGE_WIDE"}, 0, 10, 20, -5, 5, 0, 0, 0, 0);
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        srand(seed);
        // Repeats the draws the constructor must make, in the same order: image, y, x. Both spans
        // hold 11 values, since 20 - 10 + 1 = 11 and 5 - (-5) + 1 = 11. Swapping two draws would
        // change the look of a seeded ball.
        int image = rand() % 2, y = rand() % 11, x = rand() % 11;
        srand(seed);
        BallPart part(&t);
        EXPECT_EQ(part.image, env.resources().getImage(image ? "IMAGE_WIDE" : "IMAGE_EYE")) << seed;
        EXPECT_EQ(part.baseOffset.y, float(-5 + y)) << seed;
        EXPECT_EQ(part.baseOffset.x, float(10 + x)) << seed;
        EXPECT_EQ(part.currentOffset.x, 0.0f);
        EXPECT_FALSE(part.hasRange);
        EXPECT_EQ(part.pupilImage, nullptr);
    }
    // The widest range an int offers takes no remainder by zero or a negative.
    BallPartTemplate huge("body", {"IMAGE_EYE"}, 0, INT_MIN, INT_MAX, INT_MIN, INT_MAX, 0, 0, 0, 0);
    // From INT_MIN to INT_MAX there are 2 to the power of 32 values, a count that would wrap to 0
    // in 32 bits.
    BallPart wide(&huge);
    EXPECT_GE(wide.baseOffset.x, float(INT_MIN));
}

// The 20 by 12 eye gives 12 / 2 = 6, or 4.5 after an inset of 1.5; the 40 by 30 image gives 15 - 5
// = 10. An inset of 20 would make the range negative, so it is held at 1, as it is for an unknown
// image.
TEST_F(BallPartTest, PupilRangeIsHalfTheSmallerSideLessTheInsetAndAtLeastOne) {
    struct Case {
        const char* image;
        float inset;
        float range;
    } cases[] = {
        {"IMAGE_EYE", 0.0f, 6.0f},   {"IMAGE_EYE", 1.5f, 4.5f}, {"IMAGE_WIDE", 5.0f, 10.0f},
        {"IMAGE_EYE", 20.0f, 1.0f},  {"IMAGE_NO_SUCH_EYE", 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        BallPartTemplate t = eye(c.image, c.inset);
        LogCapture log;
        BallPart part(&t);
        EXPECT_FLOAT_EQ(part.pupilRange, c.range) << c.image << " " << c.inset;
        EXPECT_EQ(part.pupilImage, env.resources().getImage("IMAGE_PUPIL"));
        EXPECT_TRUE(part.hasRange);
        // The direction is multiplied by the range as it stands, without being scaled to length 1
        // first.
        part.setPupilDirection(RozAva::Vector2(0.5f, -1.0f));
        EXPECT_FLOAT_EQ(part.pupilOffset.x, 0.5f * c.range);
        EXPECT_FLOAT_EQ(part.pupilOffset.y, -c.range);
    }
}

TEST_F(BallPartTest, LeaningHeadsTowardTheRangeEdges) {
    BallPartTemplate t("tuft", {"IMAGE_EYE"}, 0, 2, 2, 1, 1, -6, 4, -2, 9);
    BallPart part(&t);
    struct Case {
        float nx, ny;
        float x, y;
    } cases[] = {
        {0, 0, 2, 1}, {1, 1, 4, 9}, {-1, -1, -6, -2}, {0.5f, -0.5f, 3, -0.5f}, {-0.25f, 0.25f, 0, 3},
    };
    for (const Case& c : cases) {
        part.setNormalizedTargetPosition(RozAva::Vector2(c.nx, c.ny));
        EXPECT_FLOAT_EQ(part.getTargetPosition().x, c.x) << c.nx;
        EXPECT_FLOAT_EQ(part.getTargetPosition().y, c.y) << c.ny;
        EXPECT_EQ(part.normalizedTarget.x, c.nx);
    }
    // A part whose only range value is its left edge still moves.
    BallPartTemplate left("tuft", {"IMAGE_EYE"}, 0, 0, 0, 0, 0, -5, 0, 0, 0);
    BallPart leaning(&left);
    EXPECT_TRUE(leaning.hasRange);
    leaning.setNormalizedTargetPosition(RozAva::Vector2(-1, 0));
    EXPECT_FLOAT_EQ(leaning.getTargetPosition().x, -5.0f);
}

TEST_F(BallPartTest, TemporaryStretchOverridesTheTemplateWhileSet) {
    BallPartTemplate t("body", {"IMAGE_EYE"}, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    t.stretchMaxSpeed = 3.0f;
    t.stretchParallel = 1.4f;
    t.stretchPerpendicular = 0.8f;
    BallPart part(&t);
    // While set, these three values replace the template's in the getters; the template itself
    // stays unchanged and applies again after the reset.
    part.setTemporaryStretchParams(1.0f, 22.0f / 30.0f, 12.0f / 30.0f);
    EXPECT_FLOAT_EQ(part.getStretchMaxSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(part.getStretchParallel(), 22.0f / 30.0f);
    EXPECT_FLOAT_EQ(part.getStretchPerpendicular(), 12.0f / 30.0f);
    part.unsetTemporaryStretchParams();
    // -1 as maximum speed marks the temporary values as not set.
    EXPECT_EQ(part.tempStretchMaxSpeed, -1.0f);
    EXPECT_FLOAT_EQ(part.getStretchMaxSpeed(), 3.0f);
    EXPECT_FLOAT_EQ(part.getStretchParallel(), 1.4f);
    EXPECT_FLOAT_EQ(part.getStretchPerpendicular(), 0.8f);
}

TEST_F(BallPartTest, ACopyTakesEveryFieldAndMakesItsOwnAnimations) {
    SinAnimTemplate bob({"eye"}, {MubBall::walking}, SinAnim::TRANSLATE, true, 1.0f, 2.0f, 0.0f);
    SinAnimTemplate other({"body"}, {MubBall::walking}, SinAnim::SCALE, false, 1.0f, 2.0f, 0.0f);
    BallPartTemplate t = eye("IMAGE_EYE", 0.0f);
    // The template stores plain pointers, so both animation templates must outlive it and the
    // parts made from it.
    t.anims = {&bob, &other};
    BallPart part(&t);
    // Only the animations of the part's own name are made.
    ASSERT_EQ(part.animations.size(), 1u);
    EXPECT_EQ(part.animations[0]->getTemplate(), &bob);

    // Moves the part away from its starting values, so that equal fields in the copy prove
    // copying. A part built afresh from the template would have zero offsets and might draw
    // another base position.
    part.setNormalizedTargetPosition(RozAva::Vector2(1, 1));
    part.setPupilDirection(RozAva::Vector2(1, 0));
    part.currentOffset = RozAva::Vector2(7, 8);
    part.setTemporaryStretchParams(1, 2, 3);
    BallPart copy(part);
    EXPECT_EQ(copy.image, part.image);
    EXPECT_EQ(copy.pupilImage, part.pupilImage);
    EXPECT_EQ(copy.partTemplate, &t);
    EXPECT_EQ(copy.baseOffset.x, part.baseOffset.x);
    EXPECT_EQ(copy.targetOffset.y, part.targetOffset.y);
    EXPECT_EQ(copy.pupilOffset.x, part.pupilOffset.x);
    EXPECT_EQ(copy.currentOffset.y, 8.0f);
    EXPECT_EQ(copy.pupilRange, part.pupilRange);
    EXPECT_EQ(copy.getStretchPerpendicular(), 3.0f);
    ASSERT_EQ(copy.animations.size(), 1u);
    // The copy needs animation objects of its own, so that the two parts do not share one
    // animation's state.
    EXPECT_NE(copy.animations[0].get(), part.animations[0].get());
}

}  // namespace
