#include "game/level/LevelFactory.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/TickableQueue.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "support/GameFlowFixture.h"
#include "support/LogCapture.h"

namespace {

class LevelFactoryTest : public GameFlowFixture {
protected:
    LevelFactory& factory() { return *LevelFactory::instance(); }
};

TEST_F(LevelFactoryTest, RootAttributesAndTheirDefaults) {
    rez->visualDebug = 1;
    LevelModel* plain = loadLevel("Plain");
    EXPECT_FLOAT_EQ(plain->getTimeBugProbability(), 0.33f);
    EXPECT_TRUE(plain->allowSkip);
    EXPECT_EQ(rez->visualDebug, 0);

    LevelModel* set = loadLevel("Set", "<level timebugprobability='0' allowskip='TRUE' visualdebug='true'/>");
    EXPECT_FLOAT_EQ(set->getTimeBugProbability(), 0.0f);
    EXPECT_FALSE(set->allowSkip);  // only the exact text "true" is true
    EXPECT_EQ(rez->visualDebug, 1);

    LogCapture log;
    LevelModel* odd = loadLevel("Odd", "<level timebugprobability='nan'/>");
    EXPECT_FLOAT_EQ(odd->getTimeBugProbability(), 0.33f);
    EXPECT_TRUE(log.contains("'timebugprobability' is not a number"));
    for (LevelModel* level : {plain, set, odd}) factory().unloadLevel(level);
}

TEST_F(LevelFactoryTest, IdsAreRememberedUntilUnloadedAndCopiedForUndo) {
    LevelModel* level = loadLevel("Kept");
    LevelModel* copy = factory().cloneLevel(level);
    EXPECT_EQ(factory().getId(level), "Kept");
    EXPECT_EQ(factory().getId(copy), "Kept");
    factory().unloadLevel(level);
    EXPECT_EQ(factory().getId(level), "unknown");
    delete copy;
}

TEST_F(LevelFactoryTest, IdsThatCannotNameAFolderAreRefused) {
    for (const char* id : {"../secret", "a/b", "", ".."}) {
        LogCapture log;
        EXPECT_EQ(factory().loadLevel(id, false), nullptr) << id;
        EXPECT_TRUE(log.contains("refused")) << id;
    }
}

TEST_F(LevelFactoryTest, AMissingOrDamagedFileGivesADefaultLevelAndALogLine) {
    LogCapture log;
    LevelModel* missing = factory().loadLevel("Nowhere", false);
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(log.contains("level file 'res/levels/Nowhere/Nowhere.level' unreadable"));
    LevelModel* damaged = loadLevel("Broken", "<level><music id='x'");
    EXPECT_TRUE(damaged->getMusicId().empty());
    factory().unloadLevel(missing);
    factory().unloadLevel(damaged);
}

TEST_F(LevelFactoryTest, ACameraScriptAppliesToTheShapeOfScreenItNames) {
    struct Case {
        int width, height;
        const char* aspect;
        bool applies;
    };
    const Case cases[] = {
        {1280, 720, "Widescreen", true}, {1024, 768, "Widescreen", false}, {1280, 720, "normal", false},
        {1024, 768, "normal", true},     {1024, 768, "any", true},
    };
    for (const Case& c : cases) {
        env.recording().setSize(c.width, c.height);
        LevelModel* level = loadLevel("Shaped", std::string("<level><camera aspect='") + c.aspect +
                                                    "'><poi pos='5,5'/></camera></level>");
        EXPECT_EQ(level->getCameraAnim() != nullptr, c.applies) << c.width << " " << c.aspect;
        factory().unloadLevel(level);
    }
}

TEST_F(LevelFactoryTest, SkippingTheCameraFlightStartsAtTheLastPoint) {
    env.write("res/levels/Skip/Skip.level",
              "<level><camera><poi pos='0,0' zoom='1' traveltime='2'/><poi pos='40 80' zoom='1.25' "
              "traveltime='2' pause='3'/></camera></level>");
    LevelModel* level = factory().loadLevel("Skip", true);
    EXPECT_FLOAT_EQ(level->getInitialCameraPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(level->getInitialCameraPosition().y, 80.0f);
    // Only the switches are left: the whole script runs at once.
    RozAva::Tickable* script = level->getCameraAnim();
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->tick());
    factory().unloadLevel(level);
}

}  // namespace
