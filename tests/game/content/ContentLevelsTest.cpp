// Every level the game can be asked to load, read from our island files and
// the levels the code names: each loads through the level factory with no log
// line, and each island level has a goal and a scripted solution.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/resources/ResourceManager.h"
#include "engine/scene/Scene.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/content/GameDataFixture.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfileFactory.h"
#include "physics/World.h"
#include "support/LogCapture.h"
#include "support/BuildPaths.h"

namespace {

// The level ids are read from the island XML files while the tests are being registered, and each
// id becomes a test case of its own. One suite loads every level through the factory under a log
// capture, then checks its goal and unloads it again. Another loads particular levels and looks up
// the names that have to exist in them. The last needs no game data and just checks that each
// island level has a script file with something in it.
const std::string kSource = BuildPaths::sourceDir();

// The level ids the five island files list, in file order.
std::vector<std::string> islandLevels() {
    std::vector<std::string> ids;
    for (int i = 1; i <= 5; ++i) {
        TiXmlDocument document;
        // A file that can't be read is skipped, so it yields fewer test cases here instead of a
        // failure.
        if (!document.LoadFile(kSource + "/content/res/islands/island" + std::to_string(i) + ".xml")) continue;
        for (const TiXmlElement* entry = document.RootElement()->FirstChildElement(); entry;
             entry = entry->NextSiblingElement()) {
            if (const char* id = entry->Attribute("id")) ids.push_back(id);
        }
    }
    return ids;
}

std::vector<std::string> islandMaps() {
    std::vector<std::string> maps;
    for (int i = 1; i <= 5; ++i) {
        TiXmlDocument document;
        if (!document.LoadFile(kSource + "/content/res/islands/island" + std::to_string(i) + ".xml")) continue;
        if (const char* map = document.RootElement()->Attribute("map")) maps.push_back(map);
    }
    return maps;
}

// The island levels, their maps, and the levels the code loads by name
// (the world map, the corporation levels and the destroyed moon).
std::vector<std::string> everyLevel() {
    // Duplicates are not removed, so the ids, maps and named levels must all differ for the test
    // names to be unique.
    std::vector<std::string> ids = islandLevels();
    for (const std::string& map : islandMaps()) ids.push_back(map);
    for (const char* named : {"MapWorldView", "kezc", "kezc3d", "kezcd", "cotmd"}) ids.push_back(named);
    return ids;
}

std::string nameOf(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name) {
        // Test names may hold just letters, digits and underscores. The cast matters because
        // isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

class LevelLoadTest : public GameDataFixture<testing::TestWithParam<std::string>> {};

TEST_P(LevelLoadTest, LoadsThroughTheLevelFactoryWithNoLogLine) {
    const std::string id = GetParam();
    // The corporation levels build the current player's tower.
    PlayerProfileFactory::instance()->createPlayerProfile(0, "Tester");
    // Capturing starts after the profile is made, so only lines logged from loading onward count.
    LogCapture log;
    std::unique_ptr<LevelModel> level = LevelFactory::instance()->loadLevel(id, true);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->getScene(), nullptr) << id;
    // The message is evaluated only when the check fails, so front is never called on an empty
    // list.
    EXPECT_TRUE(log.lines().empty()) << id << ": " << log.lines().front();
    EXPECT_EQ(id, LevelFactory::instance()->getId(level.get()));

    // Maps and the levels loaded by name may lack a goal, so just the listed island levels are
    // held to this.
    const std::vector<std::string> playable = islandLevels();
    if (std::find(playable.begin(), playable.end(), id) != playable.end()) {
        EXPECT_TRUE(level->getExit() || level->getEndCriteriaCount() > 0) << id << " has no goal";
    }
    LevelFactory::instance()->unloadLevel(std::move(level));
}

INSTANTIATE_TEST_SUITE_P(OurLevels, LevelLoadTest, testing::ValuesIn(everyLevel()), nameOf);

// Names the code looks up inside particular levels.
class LevelNamesTest : public GameDataFixture<> {
protected:
    // Returns a pointer the caller must not delete: the level stays in loaded until TearDown. On
    // failure it reports the id and returns null, so callers assert on the result before using it.
    LevelModel* load(const std::string& id) {
        LogCapture log;
        std::unique_ptr<LevelModel> level = LevelFactory::instance()->loadLevel(id, true);
        EXPECT_TRUE(log.lines().empty()) << id << ": " << (log.lines().empty() ? "" : log.lines().front());
        if (level && level->getScene()) return loaded.emplace_back(std::move(level)).get();
        ADD_FAILURE() << id << " did not load";
        return nullptr;
    }
    void TearDown() override {
        // Levels go back through the factory before the base fixture takes down the game data they
        // were loaded with.
        for (std::unique_ptr<LevelModel>& level : loaded) LevelFactory::instance()->unloadLevel(std::move(level));
        GameDataFixture::TearDown();
    }
    std::vector<std::unique_ptr<LevelModel>> loaded;
};

TEST_F(LevelNamesTest, DeliveranceHasItsFieldsAndTheUndeletePill) {
    LevelModel* level = load("Deliverance");
    ASSERT_NE(level, nullptr);
    ZezuZod::World* world = level->getScene()->getSimulation();
    ASSERT_NE(world, nullptr);
    for (const char* field : {"reversalfield", "skeletonfield"})
        EXPECT_NE(world->getForceFieldById(field), nullptr) << field;
    bool pill = false;
    // Balls are found by the name of their type, not by an id, so all of them are looked through.
    for (int i = 0; i < level->getMubBallCount(); ++i) pill |= level->getMubBall(i)->getTemplate()->name == "UndeletePill";
    EXPECT_TRUE(pill);
}

TEST_F(LevelNamesTest, TheRoadHasItsExitButton) {
    LevelModel* level = load("Route99");
    ASSERT_NE(level, nullptr);
    EXPECT_NE(level->getScene()->getObjectById("exit"), nullptr);
}

// The transition into the moon shows its icons before the moon's own list loads.
TEST_F(LevelNamesTest, TheMapThatListsTheMoonHoldsItsIcons) {
    std::string map;
    // The search ends with the first island that lists the moon; what is kept is that island's
    // map, not the moon level itself.
    for (int i = 1; i <= 5 && map.empty(); ++i) {
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(kSource + "/content/res/islands/island" + std::to_string(i) + ".xml"));
        for (const TiXmlElement* entry = document.RootElement()->FirstChildElement(); entry;
             entry = entry->NextSiblingElement()) {
            if (std::string(entry->Attribute("id")) == "cotm") map = document.RootElement()->Attribute("map");
        }
    }
    ASSERT_FALSE(map.empty());
    // The map has to be loaded before the lookups, since its resources are what should provide the
    // icons. The capture below then sees only lines from the lookups.
    ASSERT_NE(load(map), nullptr);
    LogCapture log;
    for (const char* id : {"IMAGE_SCENE_ISLAND6_COTM_ICON", "IMAGE_SCENE_ISLAND6_COTMD_ICON"})
        EXPECT_NE(env.resources().getImage(id), nullptr) << id;
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

class SolutionScriptTest : public testing::TestWithParam<std::string> {};

TEST_P(SolutionScriptTest, EveryIslandLevelHasItsScriptedSolution) {
    std::ifstream in(kSource + "/tests/solutions/" + GetParam() + ".txt");
    ASSERT_TRUE(in.good()) << "no tests/solutions/" << GetParam() << ".txt";
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A script counts as filled once it holds any digit, so a file of words or blanks alone fails.
    EXPECT_NE(script.find_first_of("0123456789"), std::string::npos) << "an empty script";
}

INSTANTIATE_TEST_SUITE_P(OurLevels, SolutionScriptTest, testing::ValuesIn(islandLevels()), nameOf);

}  // namespace
