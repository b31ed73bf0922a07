/*
 * Loads levels through the level factory and checks what the root element, the camera script and
 * the id bookkeeping leave behind. A test puts level text into the test environment, loads it
 * under an id, reads the resulting model and hands it back with unloadLevel, which makes the
 * factory forget the id. The factory finds ids by the address of a model, so some tests keep a
 * bare pointer to ask about a level that is already gone. Log captures start before the load they
 * watch, because the messages are written while the file is read.
 */
#include "game/level/LevelFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/TickableQueue.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "support/GameFlowFixture.h"
#include "support/LogCapture.h"

namespace {

// Adds a shorthand for the singleton to the base fixture, which supplies env, rez and loadLevel.
class LevelFactoryTest : public GameFlowFixture {
protected:
    LevelFactory& factory() { return *LevelFactory::instance(); }
};

TEST_F(LevelFactoryTest, RootAttributesAndTheirDefaults) {
    // Starts at a value other than the default, so that the 0 checked below can only come from the
    // load.
    rez->visualDebug = 1;
    std::unique_ptr<LevelModel> plain = loadLevel("Plain");
    EXPECT_EQ(plain->ballsRequired, 1);
    EXPECT_FLOAT_EQ(plain->snapDistance, 75.0f);
    EXPECT_FLOAT_EQ(plain->getTimeBugProbability(), 0.33f);
    EXPECT_TRUE(plain->allowSkip);
    EXPECT_TRUE(plain->textEffectsEnabled);
    EXPECT_EQ(plain->textColor, 0xFFFFFFFFu);
    const uint32_t defaults[] = {0xFFFFFFFF, 0xFFFF7E00, 0xFF06FF00, 0xFFB700FF};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(plain->getCursorColor(i), defaults[i]) << i;
    EXPECT_FALSE(plain->strandGeom);
    EXPECT_FALSE(plain->isAlwaysLetterboxed());
    EXPECT_EQ(plain->getRetryDelay(), -1.0f);
    EXPECT_EQ(rez->visualDebug, 0);  // every load sets it

    std::unique_ptr<LevelModel> set = loadLevel("Set", "<level timebugprobability='0' allowskip='TRUE' visualdebug='true'"
                                        " ballsrequired='5' snap='40' texteffects='false' textcolor='255,0,0'"
                                        " cursor2color='0 0 255' strandgeom='true' letterboxed='true'"
                                        " retrytime='30' zoomoutlimit='0.5'/>");
    EXPECT_FLOAT_EQ(set->getTimeBugProbability(), 0.0f);
    // The attribute says 'TRUE', and such a value does not fall back to the default of true
    // either.
    EXPECT_FALSE(set->allowSkip);  // only the exact text "true" is true
    EXPECT_EQ(rez->visualDebug, 1);
    EXPECT_EQ(set->ballsRequired, 5);
    EXPECT_FLOAT_EQ(set->snapDistance, 40.0f);
    EXPECT_FALSE(set->textEffectsEnabled);
    // Colours are packed as alpha, red, green, blue with alpha filled in as full: 255,0,0 becomes
    // 0xFFFF0000.
    EXPECT_EQ(set->textColor, 0xFFFF0000u);
    EXPECT_EQ(set->getCursorColor(0), 0xFFFFFFFFu);
    // The attribute names count from one and the getter from zero, so cursor2color is index 1.
    // Cursor 0, not named in the file, keeps its default. Spaces part the numbers here, where the
    // text colour used commas.
    EXPECT_EQ(set->getCursorColor(1), 0xFF0000FFu);
    EXPECT_TRUE(set->strandGeom);
    EXPECT_TRUE(set->isAlwaysLetterboxed());
    EXPECT_FLOAT_EQ(set->getRetryDelay(), 30.0f);

    LogCapture log;
    std::unique_ptr<LevelModel> odd = loadLevel("Odd", "<level timebugprobability='nan' ballsrequired='-3' zoomoutlimit='0'/>");
    // A value that is refused gives way to the default, 0.33 and 1 here, and is not clamped to the
    // nearest legal one: -3 does not become 0.
    EXPECT_FLOAT_EQ(odd->getTimeBugProbability(), 0.33f);
    EXPECT_EQ(odd->ballsRequired, 1);
    EXPECT_TRUE(log.contains("\"nan\" of \"timebugprobability\" is not a finite number"));
    EXPECT_TRUE(log.contains("negative \"ballsrequired\""));
    EXPECT_TRUE(log.contains("\"zoomoutlimit\" is not a zoom above 0"));
    factory().unloadLevel(std::move(plain));
    factory().unloadLevel(std::move(set));
    factory().unloadLevel(std::move(odd));
}

TEST_F(LevelFactoryTest, UnknownLevelsAreLoggedAndADeletedCopyForgetsItsId) {
    std::unique_ptr<LevelModel> level = loadLevel("Known");
    std::unique_ptr<LevelModel> copy = factory().cloneLevel(level.get());
    // Kept only as an address to look up. The model dies on the next line without passing through
    // unloadLevel, so its destruction alone has to remove the id, and getId must not follow the
    // pointer.
    LevelModel* deleted = copy.get();
    copy.reset();  // as the flow model deletes undo copies itself
    EXPECT_EQ(factory().getId(deleted), "unknown");
    EXPECT_EQ(factory().getId(level.get()), "Known");

    LogCapture log;
    // Made directly and not by loadLevel, so the factory holds no id for it. Copying it still
    // works but logs a line, and the copy is as unknown as its source.
    auto stranger = std::make_unique<LevelModel>(Rez::instance()->getLevelHost(), false);
    std::unique_ptr<LevelModel> strangerCopy = factory().cloneLevel(stranger.get());
    EXPECT_TRUE(log.contains("copying a level the level factory did not make"));
    EXPECT_EQ(factory().getId(strangerCopy.get()), "unknown");
    factory().unloadLevel(std::move(stranger));
    EXPECT_TRUE(log.contains("unloading a level the level factory did not make"));
    factory().unloadLevel(std::move(strangerCopy));
    factory().unloadLevel(std::move(level));
}

TEST_F(LevelFactoryTest, DuringAShutdownTheLevelComesBackEmptyAndTheClockRunsOn) {
    env.write("res/levels/Late/Late.level", "<level ballsrequired='4'/>");
    // Has to come before the load, which then stops early: the caller still gets a model and not
    // null, but one with no scene and with 1 ball required where the file says 4.
    env.requestShutdown();
    std::unique_ptr<LevelModel> level = factory().loadLevel("Late", false);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getScene(), nullptr);
    EXPECT_EQ(level->ballsRequired, 1);  // the file was not read
    EXPECT_EQ(factory().getId(level.get()), "unknown");
    // Leaving the load early must not leave the game's time paused.
    EXPECT_FALSE(env.isTimePaused());
    // The factory has no id for this model, so it is simply deleted and not handed to unloadLevel.
    level.reset();
}

TEST_F(LevelFactoryTest, ACameraWithoutPointsLeavesTheCameraAloneAndTheEndViewIsKeptEitherWay) {
    env.recording().setSize(1024, 768);
    std::unique_ptr<LevelModel> level = loadLevel("View", "<level><camera aspect='widescreen' endpos='10, 20' endzoom='0.5'>"
                                          "<poi pos='5,5' zoom='2'/></camera></level>");
    // 1024 by 768 is 1.33 to 1, so the script with its point is dropped. The end view belongs to
    // the same element but is stored whatever the aspect.
    EXPECT_EQ(level->getCameraAnim(), nullptr);  // a wide script on a 4:3 screen
    ASSERT_NE(level->getEndView(), nullptr);
    EXPECT_EQ(level->getEndView()->y, 20.0f);
    EXPECT_EQ(level->getEndViewZoom(), 0.5f);
    // No script applied to this level, so this is the zoom a scene starts with by itself, and the
    // level below must show the same.
    const float zoom = level->getScene()->getCamera()->getZoom();
    factory().unloadLevel(std::move(level));

    level = loadLevel("Bare", "<level><camera/></level>");
    // Without an aspect the element applies, and even with no points it yields a script; only the
    // position and zoom have nothing to change them.
    EXPECT_NE(level->getCameraAnim(), nullptr);
    EXPECT_EQ(level->getScene()->getCamera()->getZoom(), zoom);
    EXPECT_EQ(level->getEndView(), nullptr);
    factory().unloadLevel(std::move(level));
}

TEST_F(LevelFactoryTest, IdsAreRememberedUntilUnloadedAndCopiedForUndo) {
    std::unique_ptr<LevelModel> level = loadLevel("Kept");
    std::unique_ptr<LevelModel> copy = factory().cloneLevel(level.get());
    // Taken before the move empties the unique_ptr; afterwards it serves as a key and is not
    // dereferenced.
    LevelModel* unloaded = level.get();
    EXPECT_EQ(factory().getId(level.get()), "Kept");
    EXPECT_EQ(factory().getId(copy.get()), "Kept");
    factory().unloadLevel(std::move(level));
    EXPECT_EQ(factory().getId(unloaded), "unknown");
}

TEST_F(LevelFactoryTest, IdsThatCannotNameAFolderAreRefused) {
    // "." names the levels folder itself, which holds no level.
    for (const char* id : {"../secret", "a/b", "", "..", "."}) {
        // A new capture for each id, so that one refusal cannot satisfy the check of the next.
        LogCapture log;
        // A refused id is answered with null, unlike a file that is missing or damaged, which
        // still gives a model.
        EXPECT_EQ(factory().loadLevel(id, false).get(), nullptr) << id;
        EXPECT_TRUE(log.contains("refused")) << id;
    }
}

TEST_F(LevelFactoryTest, AMissingOrDamagedFileGivesADefaultLevelAndALogLine) {
    LogCapture log;
    std::unique_ptr<LevelModel> missing = factory().loadLevel("Nowhere", false);
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(log.contains("level file 'res/levels/Nowhere/Nowhere.level' unreadable"));
    // The text breaks off inside the music tag. Nothing of the part before the break is used, so
    // even the complete id attribute does not reach the level.
    std::unique_ptr<LevelModel> damaged = loadLevel("Broken", "<level><music id='x'");
    EXPECT_TRUE(damaged->getMusicId().empty());
    factory().unloadLevel(std::move(missing));
    factory().unloadLevel(std::move(damaged));
}

TEST_F(LevelFactoryTest, ACameraScriptAppliesToTheShapeOfScreenItNames) {
    struct Case {
        int width, height;
        const char* aspect;
        bool applies;
    };
    // 1280 by 720 is 1.78 to 1 and counts as wide; 1024 by 768 is 1.33 to 1 and counts as normal.
    const Case cases[] = {
        {1280, 720, "Widescreen", true}, {1024, 768, "Widescreen", false}, {1280, 720, "normal", false},
        {1024, 768, "normal", true},     {1024, 768, "any", true},
    };
    for (const Case& c : cases) {
        // The shape is judged during the load, so the size must be set first.
        env.recording().setSize(c.width, c.height);
        std::unique_ptr<LevelModel> level = loadLevel("Shaped", std::string("<level><camera aspect='") + c.aspect +
                                                    "'><poi pos='5,5'/></camera></level>");
        EXPECT_EQ(level->getCameraAnim() != nullptr, c.applies) << c.width << " " << c.aspect;
        factory().unloadLevel(std::move(level));
    }
}

TEST_F(LevelFactoryTest, CameraTimesAreHeldBetweenNoTimeAndTenMinutesWithALogLine) {
    env.write("res/levels/Long/Long.level",
              "<level><camera><poi pos='0,0' traveltime='1e9' pause='1e12'/><poi pos='40,80' traveltime='-5'"
              " pause='-1e30'/></camera></level>");
    LogCapture log;
    std::unique_ptr<LevelModel> level = factory().loadLevel("Long", false);
    // Exactly one line for each value. The two attributes differ below zero: a travel time of -5
    // becomes 0, while a negative pause is kept down to -600.
    EXPECT_EQ(log.count("\"traveltime\" of 1e+09 is cut to 600"), 1);
    EXPECT_EQ(log.count("\"pause\" of 1e+12 is cut to 600"), 1);
    EXPECT_EQ(log.count("\"traveltime\" below 0 is read as 0"), 1);
    EXPECT_EQ(log.count("\"pause\" of -1e+30 is cut to -600"), 1);
    // Ten minutes of flight and ten of pause at 50 updates a second, then the
    // switches: the script ends, and the player gets the buttons back.
    RozAva::Tickable* script = level->getCameraAnim();
    ASSERT_NE(script, nullptr);
    // A tick returns true once the script is over. The cap turns a script that never ends into a
    // failed check below instead of a hang.
    int ticks = 0;
    while (ticks < 100000 && !script->tick()) ++ticks;
    // 600 + 600 seconds at 50 updates each make 60000. The second point's pause of -600 takes
    // nothing back from that, and the switches must fit into the remaining hundred.
    EXPECT_GE(ticks, 60000);
    EXPECT_LT(ticks, 60100);
    factory().unloadLevel(std::move(level));
}

TEST_F(LevelFactoryTest, SkippingTheCameraFlightStartsAtTheLastPoint) {
    env.write("res/levels/Skip/Skip.level",
              "<level><camera><poi pos='0,0' zoom='1' traveltime='2'/><poi pos='40 80' zoom='1.25' "
              "traveltime='2' pause='3'/></camera></level>");
    // The second argument asks for the flight to be skipped; the tests above pass false.
    std::unique_ptr<LevelModel> level = factory().loadLevel("Skip", true);
    EXPECT_FLOAT_EQ(level->getInitialCameraPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(level->getInitialCameraPosition().y, 80.0f);
    // Only the switches are left: the whole script runs at once.
    RozAva::Tickable* script = level->getCameraAnim();
    ASSERT_NE(script, nullptr);
    // Played in full, the 2, 2 and 3 seconds of the file would take some 350 updates.
    EXPECT_TRUE(script->tick());
    factory().unloadLevel(std::move(level));
}

}  // namespace
