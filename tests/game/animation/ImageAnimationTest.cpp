#include "game/animation/ImageAnimation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/animation/AnimationTestFiles.h"
#include "support/LogCapture.h"
#include "support/RecordingGraphics.h"

namespace {

// A bound fixture in a buffer of its own (the caller's instance never frees it).
class BoundAnimation {
public:
    explicit BoundAnimation(const std::string& name) : bytes(animationFixture(name)) {
        buffer.reset(new unsigned char[bytes.size()]);
        std::memcpy(buffer.get(), bytes.data(), bytes.size());
        std::string problem;
        EXPECT_TRUE(BinImageAnimation::check(buffer.get(), bytes.size(), problem)) << problem;
        anim = std::make_unique<ImageAnimation>(buffer.get());
    }
    ImageAnimation& operator*() { return *anim; }
    ImageAnimation* operator->() { return anim.get(); }

private:
    std::string bytes;
    std::unique_ptr<unsigned char[]> buffer;
    std::unique_ptr<ImageAnimation> anim;
};

// The scale, rotation and translation one transform query applies.
std::vector<RecordingGraphics::Call> transformAt(ImageAnimation& anim, float t) {
    RecordingGraphics g;
    anim.applyTransform(t, 0.0f, &g);
    return g.calls;
}

// The tour fixture: frames at 0, 0.5, 1, 1.5 and 2 s; scale 0.5 -> 1.5 (held)
// -> 1, rotation 350 -> 10 -> 0 -> 180, translation (0,0) -> (100,-40), alpha
// keys 40 and 255 at frames 1 and 3, colours red -> blue (held) -> green,
// sounds at frames 0, 2 and 3.

TEST(ImageAnimationTest, TracksApplyInOrderWithBlendedAndHeldKeys) {
    BoundAnimation anim("tour");
    std::vector<RecordingGraphics::Call> calls = transformAt(*anim, 0.5f);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "scale");
    EXPECT_FLOAT_EQ(calls[0].args[0], 1.0f);  // halfway from 0.5 to 1.5
    EXPECT_FLOAT_EQ(calls[0].args[1], 0.75f);
    EXPECT_EQ(calls[1].name, "rotateDeg");
    EXPECT_FLOAT_EQ(calls[1].args[0], 10.0f);
    EXPECT_EQ(calls[2].name, "translate");
    EXPECT_FLOAT_EQ(calls[2].args[0], 25.0f);
    EXPECT_FLOAT_EQ(calls[2].args[1], -10.0f);

    calls = transformAt(*anim, 1.4f);  // the held scale key
    EXPECT_FLOAT_EQ(calls[0].args[0], 1.5f);
    EXPECT_FLOAT_EQ(calls[0].args[1], 1.0f);
}

TEST(ImageAnimationTest, RotationTakesTheShortWayAcrossTheSeamOnly) {
    BoundAnimation anim("tour");
    struct Case {
        float t;
        float degrees;
    };
    // 350 -> 10 passes 360; 0 -> 180 (exactly 180 apart) blends directly.
    for (Case c : {Case{0.25f, 360.0f}, Case{0.125f, 355.0f}, Case{1.75f, 90.0f}, Case{2.0f, 180.0f}}) {
        EXPECT_FLOAT_EQ(transformAt(*anim, c.t)[1].args[0], c.degrees) << c.t;
    }
}

TEST(ImageAnimationTest, TimeWrapsJustAfterTheLengthAndHoldsWhenNotLooping) {
    BoundAnimation anim("tour");
    EXPECT_FLOAT_EQ(anim->getLength(), 2.0f);
    EXPECT_FLOAT_EQ(anim->getRelTime(2.0f, 0.0f), 2.0f);  // exactly the length: not wrapped
    EXPECT_EQ(anim->getKeyFrameIndex(2.0f), 4);
    EXPECT_NEAR(anim->getRelTime(2.1f, 0.0f), 0.1f, 1e-6);
    EXPECT_NEAR(anim->getRelTime(7.25f, 1.0f), 0.25f, 1e-6);
    EXPECT_EQ(anim->getKeyFrameIndex(0.1f), 0);
    EXPECT_FALSE(anim->isOver(100.0f));

    anim->setIsLooping(false);
    EXPECT_FLOAT_EQ(anim->getRelTime(9.0f, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(transformAt(*anim, 9.0f)[2].args[0], 100.0f);
    EXPECT_FALSE(anim->isOver(2.0f));
    EXPECT_TRUE(anim->isOver(2.001f));
}

TEST(ImageAnimationTest, SpeedAndDelayShapeTheAnimationTime) {
    BoundAnimation anim("tour");
    anim->setSpeed(2.0f);
    anim->setDelay(0.25f);
    EXPECT_FLOAT_EQ(anim->getLength(), 4.25f);
    EXPECT_FLOAT_EQ(anim->getRelTime(10.5f, 10.0f), 1.25f);
    anim->setDelay(-1.0f);
    EXPECT_FLOAT_EQ(anim->getRelTime(0.0f, 0.0f), -1.0f);  // before the first frame: not clamped
    EXPECT_EQ(anim->getKeyFrameIndex(-1.0f), 0);
}

TEST(ImageAnimationTest, AlphaBeforeItsFirstKeyIsThatKeyUnchanged) {
    BoundAnimation anim("tour");
    EXPECT_EQ(anim->getAlpha(0.2f, 0.0f), 40);
    EXPECT_EQ(anim->getAlpha(1.0f, 0.0f), 147);  // 40 + 215 / 2, truncated
    EXPECT_EQ(anim->getAlpha(1.9f, 0.0f), 255);
}

TEST(ImageAnimationTest, ABlendedColourHasAnEmptyTopByteAndAHeldOneIsExact) {
    BoundAnimation anim("tour");
    EXPECT_EQ(anim->getColor(0.0f, 0.0f), 0xFF0000u);
    EXPECT_EQ(anim->getColor(0.5f, 0.0f), 0x7F007Fu);
    EXPECT_EQ(anim->getColor(1.2f, 0.0f), 0x0000FFu);
    EXPECT_EQ(anim->getColor(2.0f, 0.0f), 0x00FF00u);
}

TEST(ImageAnimationTest, EachSoundFrameIsReportedOnceAndOnlyTheFirstOfAnInterval) {
    BoundAnimation anim("tour");
    std::string name;
    struct Case {
        float from;
        float to;
        const char* sound;
    };
    const Case cases[] = {
        {0.0f, 0.02f, "SOUND_GLOBAL_FIRST"},
        {0.02f, 0.04f, nullptr},
        {0.9f, 1.6f, "SOUND_GLOBAL_SECOND"},  // the third frame's sound is lost
        {1.6f, 1.7f, nullptr},
        {1.9f, 2.05f, nullptr},  // wraps past the end
        {2.0f, 2.02f, nullptr},
        {1.45f, 1.5f, nullptr},  // the interval ends on the frame: not passed yet
        {1.5f, 1.55f, "SOUND_GLOBAL_THIRD"},
    };
    for (const Case& c : cases) {
        std::string* found = anim->getSoundId(c.from, c.to, 0.0f, &name);
        if (c.sound) {
            ASSERT_EQ(found, &name) << c.from;
            EXPECT_EQ(name, c.sound);
        } else {
            EXPECT_EQ(found, nullptr) << c.from << " gave " << name;
        }
    }
}

TEST(ImageAnimationTest, AOneFrameAnimationShowsItsFrameForEver) {
    BoundAnimation anim("one_frame");
    EXPECT_FLOAT_EQ(anim->getLength(), 0.0f);
    for (float t : {0.0f, 0.5f, 1000.0f}) {
        EXPECT_FLOAT_EQ(anim->getRelTime(t, 0.0f), 0.0f) << t;
        std::vector<RecordingGraphics::Call> calls = transformAt(*anim, t);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_FLOAT_EQ(calls[0].args[0], 2.0f);
        EXPECT_FLOAT_EQ(calls[0].args[1], 3.0f);
        EXPECT_EQ(anim->getAlpha(t, 0.0f), 99);
    }
    // Every later time is clamped onto the one frame, so the clock never
    // passes it: its sound is never reported, and nothing is read past it.
    std::string name;
    for (float from : {-0.02f, 0.0f, 0.02f}) EXPECT_EQ(anim->getSoundId(from, from + 0.02f, 0.0f, &name), nullptr);
}

TEST(ImageAnimationTest, ACopySharesTheRecordAndStartsFromTheSameSettings) {
    BoundAnimation anim("tour");
    anim->setIsLooping(false);
    anim->setSpeed(0.5f);
    anim->getKeyFrameIndex(1.6f);
    ImageAnimation copy(*anim);
    EXPECT_EQ(copy.getRecord(), anim->getRecord());
    EXPECT_FLOAT_EQ(copy.getLength(), 1.0f);
    EXPECT_TRUE(copy.isOver(2.5f));
    EXPECT_EQ(copy.getAlpha(2.0f, 0.0f), 147);  // going back from the copied index
}

TEST(ImageAnimationTest, DumpListsTracksKeysAndTables) {
    BoundAnimation anim("tour");
    LogCapture log;
    anim->dump();
    const std::vector<std::string> expected = {
        "transforms (3)",
        "  SCALE",
        "  ROTATE",
        "  TRANSLATE",
        "frames (5)",
        " [0] 2 . 4 . # ",
        " [1] 1 3 . 4 # ",
        " [2] 4 . . . # ",
        "xforms",
        " [0 S](0.50,0.50) (-) (1.50,1.00) (-) (1.00,1.00) ",
        " [1 R](350.00) (10.00) (-) (0.00) (180.00) ",
        " [2 T](0.00,0.00) (-) (-) (-) (100.00,-40.00) ",
        " color: # . # . # ",
        " alpha: . # . # . ",
        " sound: # . # # . ",
    };
    EXPECT_EQ(log.lines(), expected);
}

}  // namespace
