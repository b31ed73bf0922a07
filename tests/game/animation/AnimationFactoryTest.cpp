#include "game/animation/AnimationFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/animation/AnimationTestFiles.h"
#include "game/animation/ImageAnimation.h"
#include "support/DataFolderEnvironment.h"
#include "support/LogCapture.h"
#include "support/BuildPaths.h"

namespace {

class AnimationFactoryTest : public ::testing::Test {
protected:
    AnimationFactoryTest() { AnimationFactory::init(); }
    ~AnimationFactoryTest() override { AnimationFactory::destroy(); }

    AnimationFactory& factory() { return *AnimationFactory::instance(); }
    std::unique_ptr<ImageAnimation> get(const std::string& name) {
        return factory().getAnim(name);
    }

    DataFolderEnvironment env;
    const std::string tour = animationFixture("tour");
    const std::string oneFrame = animationFixture("one_frame");
};

TEST_F(AnimationFactoryTest, TheSceneFolderWinsAndTheDefaultFolderIsTriedOnlyWhenAllowed) {
    env.write("res/anim/popup.anim.binuni", oneFrame);
    env.write("res/scenes/Intro/popup.anim.binuni", tour);

    ASSERT_TRUE(factory().loadAnim("popup", "res/scenes/Intro", true));
    EXPECT_FLOAT_EQ(get("popup")->getLength(), 2.0f);

    EXPECT_FALSE(factory().loadAnim("popup", "res/scenes/Other", false));
    EXPECT_FLOAT_EQ(get("popup")->getLength(), 2.0f);  // a failed load changes nothing
    ASSERT_TRUE(factory().loadAnim("popup", "res/scenes/Other", true));
    EXPECT_FLOAT_EQ(get("popup")->getLength(), 0.0f);
    ASSERT_TRUE(factory().loadAnim("popup", nullptr, true));

    LogCapture log;
    EXPECT_FALSE(factory().loadAnim("absent", nullptr, true));
    EXPECT_EQ(get("absent"), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AnimationFactoryTest, CopiesFromAReplacedEntryKeepWorking) {
    env.write("res/anim/a.anim.binuni", tour);
    ASSERT_TRUE(factory().loadAnim("a", nullptr, true));
    std::unique_ptr<ImageAnimation> first = get("a");
    env.write("res/anim/a.anim.binuni", oneFrame);
    ASSERT_TRUE(factory().loadAnim("a", nullptr, true));
    std::unique_ptr<ImageAnimation> second = get("a");

    EXPECT_NE(first->getRecord(), second->getRecord());
    EXPECT_EQ(first->getAlpha(1.0f, 0.0f), 147);
    EXPECT_EQ(second->getAlpha(1.0f, 0.0f), 99);
    first.reset();
    second.reset();
    factory().unloadAnim("a");
    factory().unloadAnim("never");
    EXPECT_EQ(get("a"), nullptr);
}

TEST_F(AnimationFactoryTest, NamesThatCouldLeaveTheFolderAreRefused) {
    env.write("res/anim/a.anim.binuni", tour);
    LogCapture log;
    for (const char* name : {"../anim/a", "sub/a", "", "a.b"}) {
        EXPECT_FALSE(factory().loadAnim(name, nullptr, true)) << name;
    }
    EXPECT_EQ(log.count("animation name"), 4);
}

// Offsets inside the tour fixture's header and its first transform key.
constexpr size_t kTransformCount = 0x18, kFrameCount = 0x1C, kTimes = 0x28, kTransformKeys = 0x30,
                 kAlphaKeys = 0x38, kColorKeys = 0x40, kSoundKeys = 0x48;

size_t firstScaleKey(const std::string& bytes) {
    int64_t track0 = int64In(bytes, size_t(int64In(bytes, kTransformKeys)));
    return size_t(int64In(bytes, size_t(track0)));
}

size_t firstSoundKey(const std::string& bytes) {
    return size_t(int64In(bytes, size_t(int64In(bytes, kSoundKeys))));
}

TEST_F(AnimationFactoryTest, DamagedFilesAreRefusedWithALogLine) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    auto damaged = [&](const char* what, auto change) {
        std::string bytes = tour;
        change(bytes);
        cases.push_back({what, bytes});
    };
    damaged("empty", [](std::string& b) { b.clear(); });
    damaged("shorter than the header", [](std::string& b) { b.resize(87); });
    damaged("truncated inside the keys", [](std::string& b) { b.resize(b.size() / 2); });
    damaged("truncated before the string table", [](std::string& b) { b.resize(size_t(int64In(b, 0x50))); });
    damaged("frame times past the end", [](std::string& b) { patch<int64_t>(b, kTimes, int64_t(b.size())); });
    damaged("a negative offset", [](std::string& b) { patch<int64_t>(b, kTransformKeys, -8); });
    damaged("a huge offset", [](std::string& b) { patch<int64_t>(b, kAlphaKeys, INT64_MAX - 4); });
    damaged("a key past the end", [](std::string& b) {
        patch<int64_t>(b, size_t(int64In(b, kColorKeys)), int64_t(b.size()) - 16);
    });
    damaged("an unaligned table", [](std::string& b) { patch<int64_t>(b, kSoundKeys, int64In(b, kSoundKeys) + 4); });
    damaged("an unused offset past the end", [](std::string& b) {
        patch<int32_t>(b, kTransformCount, 0);
        patch<int64_t>(b, 0x20, INT64_MAX - 7);
    });
    damaged("too many frames", [](std::string& b) { patch<int32_t>(b, kFrameCount, 100000); });
    damaged("the largest frame count", [](std::string& b) { patch<int32_t>(b, kFrameCount, INT32_MAX); });
    damaged("too many tracks", [](std::string& b) { patch<int32_t>(b, kTransformCount, 40); });
    damaged("no frames", [](std::string& b) { patch<int32_t>(b, kFrameCount, 0); });
    damaged("a negative track count", [](std::string& b) { patch<int32_t>(b, kTransformCount, -1); });
    damaged("two tracks on one table", [](std::string& b) { patch<int64_t>(b, kColorKeys, int64In(b, kAlphaKeys)); });
    damaged("a table over the header", [](std::string& b) { patch<int64_t>(b, kAlphaKeys, 0x20); });
    damaged("a next key past the frames", [](std::string& b) { patch<int32_t>(b, firstScaleKey(b) + 0x14, 5); });
    damaged("a next key on an empty frame", [](std::string& b) { patch<int32_t>(b, firstScaleKey(b) + 0x14, 1); });
    damaged("a track not keyed at frame 0", [](std::string& b) {
        patch<int64_t>(b, size_t(int64In(b, size_t(int64In(b, kTransformKeys)))), 0);
    });
    damaged("a sound name past the end", [](std::string& b) { patch<int32_t>(b, firstSoundKey(b) + 0x18, 4096); });
    damaged("a sound name without an end", [](std::string& b) {
        int64_t name = int64In(b, 0x50);
        b.resize(size_t(name) + 4);
        std::fill(b.begin() + name, b.end(), 'x');
    });
    damaged("decreasing frame times", [](std::string& b) { patch<float>(b, size_t(int64In(b, kTimes)) + 4, -1.0f); });
    damaged("a frame time that is not a number", [](std::string& b) {
        patch<float>(b, size_t(int64In(b, kTimes)) + 8, std::numeric_limits<float>::quiet_NaN());
    });
    damaged("an infinite scale", [](std::string& b) {
        patch<float>(b, firstScaleKey(b), std::numeric_limits<float>::infinity());
    });

    for (const Case& c : cases) {
        env.write("res/anim/bad.anim.binuni", c.bytes);
        LogCapture log;
        EXPECT_FALSE(factory().loadAnim("bad", nullptr, true)) << c.what;
        EXPECT_TRUE(log.contains("animation res/anim/bad.anim.binuni refused")) << c.what;
        EXPECT_EQ(get("bad"), nullptr) << c.what;
    }
    env.write("res/anim/bad.anim.binuni", tour);
    EXPECT_TRUE(factory().loadAnim("bad", nullptr, true));
}

TEST_F(AnimationFactoryTest, TheGamesOwnAnimationsLoadAndPlay) {
    DataFolderEnvironment game(BuildPaths::gameDir());
    for (const char* name : {"level_name_popup", "closer", "ball_counter", "ball_counter_ocd", "discovery",
                             "island_name_in", "island_name_loop", "island_name_out"}) {
        ASSERT_TRUE(factory().loadAnim(name, nullptr, true)) << name;
        std::unique_ptr<ImageAnimation> anim = get(name);
        EXPECT_GT(anim->getLength(), 0.0f) << name;
        EXPECT_GE(anim->getAlpha(anim->getLength(), 0.0f), 0) << name;
    }
}

}  // namespace
