// The game's own island files, read from the built game data.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/XmlFileLoader.h"
#include "engine/resources/ResourceManager.h"
#include "game/animation/Actor.h"
#include "game/animation/LabelGizmo.h"
#include "game/animation/Movie.h"
#include "game/animation/MovieFactory.h"
#include "game/content/AttributeParsers.h"
#include "game/content/SafeName.h"
#include "game/flow/IslandFactory.h"
#include "game/profile/PlayerProfile.h"
#include "support/LogCapture.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/StringTableEnvironment.h"
#include "support/BuildPaths.h"

namespace {

// Each test gets the islands parsed anew from the built game's folder. The string table is a
// member, so it stands before SetUp builds the factory and is still there when TearDown destroys
// it. The factory pointer is borrowed from the singleton and holds only between those two calls.
class IslandContentTest : public testing::Test {
protected:
    void SetUp() override {
        // The capture spans the loading alone. The loader logs a line for an entry it skips or
        // cuts back, so a silent start means that no entry was refused. The first line is read
        // only when the check fails, when there is one.
        LogCapture log;
        IslandFactory::init();
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        factory = IslandFactory::instance();
    }
    void TearDown() override { IslandFactory::destroy(); }

    StringTableEnvironment env{BuildPaths::gameDir()};
    IslandFactory* factory = nullptr;
};

// Islands are asked for by an index from 0 while their keys count from 1: index 0 must give
// CHAPTER1_NAME and IMAGE_GLOBAL_ISLAND_1_ICON.
TEST_F(IslandContentTest, EveryIslandAndLevelHasItsTextsMapAndIcon) {
    std::set<std::string> maps;
    for (int i = 0; i < IslandFactory::ISLAND_COUNT; ++i) {
        Island* island = factory->getIsland(i);
        const std::string chapter = "CHAPTER" + std::to_string(i + 1);
        // An island's name is the string's key, so the text behind it is looked up separately. A
        // level's name and text, further down, come back as the text itself.
        EXPECT_EQ(chapter + "_NAME", island->getName());
        EXPECT_TRUE(env.strings().hasString(chapter + "_NAME"));
        EXPECT_TRUE(env.strings().hasString(chapter + "_DESCRIPTION"));
        EXPECT_EQ("IMAGE_GLOBAL_ISLAND_" + std::to_string(i + 1) + "_ICON", island->getIcon());
        EXPECT_TRUE(isSafeLevelId(island->getMap())) << island->getMap();
        maps.insert(island->getMap());
        EXPECT_GE(island->getLevelMarkerCount(), 3) << i;
        for (int m = 0; m < island->getLevelMarkerCount(); ++m) {
            IslandLevelMarker* level = island->getLevelMarker(m);
            EXPECT_GT(level->getName().length(), 0) << level->getId();
            EXPECT_GT(level->getText().length(), 0) << level->getId();
        }
    }
    // The set drops repeats, so two islands sharing a map would leave fewer than five.
    EXPECT_EQ(5u, maps.size());
    for (const char* key : {"OCD_TEXT_EFFECT", "CENTER_OF_MOON_D_NAME", "CENTER_OF_MOON_D_TEXT"})
        EXPECT_TRUE(env.strings().hasString(key)) << key;
    // The chapter of the inside-the-machine look is told by its first level.
    EXPECT_EQ("HelloWorld", factory->getFirstLevelId(3));
}

// First the lists are checked for repeats and broken links, then a fresh player completes whatever
// is open until nothing more opens.
TEST_F(IslandContentTest, EveryLevelIsReachedFromTheFirstOneAlone) {
    std::map<std::string, IslandLevelMarker*> levels;
    for (int i = 0; i < IslandFactory::ISLAND_COUNT; ++i) {
        Island* island = factory->getIsland(i);
        for (int m = 0; m < island->getLevelMarkerCount(); ++m) {
            IslandLevelMarker* level = island->getLevelMarker(m);
            // Ids must be unique across all islands, not just within one. For an id already in the
            // map, emplace inserts nothing and reports false.
            EXPECT_TRUE(levels.emplace(level->getId(), level).second) << "listed twice: " << level->getId();
        }
        // The islands form a chain: the first level of each later island waits for the last level
        // of the one before. The first island has none before it.
        if (i > 0) {
            Island* previous = factory->getIsland(i - 1);
            const std::string last = previous->getLevelMarker(previous->getLevelMarkerCount() - 1)->getId();
            EXPECT_TRUE(island->getLevelMarker(0)->dependsOn(last)) << "island " << i + 1;
        }
    }
    for (const auto& [id, level] : levels) {
        // A misspelt prerequisite would name a level that the loop below never completes.
        for (int p = 0; p < level->getPrerequisiteCount(); ++p)
            EXPECT_EQ(1u, levels.count(level->getPrerequisite(p))) << id << " depends on " << level->getPrerequisite(p);
    }

    PlayerProfile player(0, "Tester");
    std::set<std::string> openAtStart;
    for (const auto& [id, level] : levels) {
        if (player.isLevelPlayable(level)) openAtStart.insert(id);
    }
    // Comparing whole sets catches both a closed first level and a second one open too early.
    EXPECT_EQ(std::set<std::string>{factory->getFirstLevelId(0)}, openAtStart);
    // The map runs in the order of the ids, not of play, so one pass may not be enough. If "B"
    // needs "C", the first pass leaves B closed and completes C, and the second completes B. The
    // loop ends after a pass that completes nothing.
    for (bool progress = true; progress;) {
        progress = false;
        for (const auto& [id, level] : levels) {
            // Without passing over completed levels, every pass would count as progress and the
            // loop would not end.
            if (player.isLevelComplete(id) || !player.isLevelPlayable(level)) continue;
            player.setLevelComplete(id);
            progress = true;
        }
    }
    for (const auto& [id, level] : levels) EXPECT_TRUE(player.isLevelComplete(id)) << "unreachable: " << id;
}

TEST_F(IslandContentTest, GoalsCutscenesAndMessagesAreWellFormed) {
    const std::set<std::string> messages = {"unlockkezcorp", "unlockwhistle", "destroycotm"};
    std::set<std::string> sent;
    int skippers = 0;
    for (int i = 0; i < IslandFactory::ISLAND_COUNT; ++i) {
        Island* island = factory->getIsland(i);
        EXPECT_TRUE(island->getLevelMarker(island->getLevelMarkerCount() - 1)->hasCutscene()) << "island " << i + 1;
        for (int m = 0; m < island->getLevelMarkerCount(); ++m) {
            IslandLevelMarker* level = island->getLevelMarker(m);
            // Each comparison adds 0 or 1. A goal of 12 balls with time and moves at -1 gives one
            // goal and two unset. The two counts together also rule out a goal of 0, which is what
            // a number that can't be read turns into.
            const int goals = (level->getOcdBalls() > 0) + (level->getOcdTime() > 0) + (level->getOcdMoves() > 0);
            const int unset = (level->getOcdBalls() == -1) + (level->getOcdTime() == -1) + (level->getOcdMoves() == -1);
            EXPECT_EQ(1, goals) << level->getId();
            EXPECT_EQ(2, unset) << level->getId();
            if (!level->getOnComplete().empty()) {
                EXPECT_EQ(1u, messages.count(level->getOnComplete())) << level->getId();
                sent.insert(level->getOnComplete());
            }
            skippers += level->getSkipEolSequence();
        }
    }
    // The check in the loop refuses unknown messages; this one also demands that each known
    // message is sent by some level.
    EXPECT_EQ(messages, sent);
    EXPECT_EQ(1, skippers);

    // Every "cutscene" attribute names exactly three movies, the dropped one included.
    for (int i = 1; i <= IslandFactory::ISLAND_COUNT; ++i) {
        // The XML is read directly because the factory drops the cutscene of one level id, so its
        // markers can't show that attribute. These files are numbered from 1. A failed load ends
        // the test before the root element is used.
        TiXmlDocument document;
        ASSERT_TRUE(Dez::XmlFileLoader::load(document, "res/islands/island" + std::to_string(i) + ".xml"));
        for (TiXmlElement* entry = document.RootElement()->FirstChildElement(); entry;
             entry = entry->NextSiblingElement()) {
            const char* cutscene = entry->Attribute("cutscene");
            if (!cutscene) continue;
            std::vector<std::string> movies;
            tokenize(cutscene, ", ", movies);
            EXPECT_EQ(3u, movies.size()) << cutscene;
            for (const std::string& movie : movies) EXPECT_TRUE(isSafeName(movie)) << movie;
        }
    }
}

// The movies of every cutscene are in the built game data, with their art,
// fonts and texts.
TEST(IslandCutsceneMoviesTest, EveryMovieACutsceneNamesLoadsWithItsArtAndTexts) {
    // The resources are parsed and their groups loaded before a movie is built, so that its actors
    // can find their images and fonts.
    ResourceFolderEnvironment env(BuildPaths::gameDir());
    ASSERT_TRUE(env.resources().parseResourceFile("properties/resources.xml", nullptr));
    ASSERT_TRUE(env.resources().loadResourceGroup("init"));
    env.resources().loadResourceGroup("common");  // its sounds need an audio device; the fonts load
    IslandFactory::init();
    MovieFactory::init();
    std::set<std::string> movies;
    for (int i = 0; i < IslandFactory::ISLAND_COUNT; ++i) {
        Island* island = IslandFactory::instance()->getIsland(i);
        for (int m = 0; m < island->getLevelMarkerCount(); ++m) {
            IslandLevelMarker* level = island->getLevelMarker(m);
            if (!level->hasCutscene()) continue;
            // The three pointers may be followed only after hasCutscene, as they are null without
            // a cutscene. The set keeps a movie shared by several levels once.
            movies.insert({*level->getCutsceneIntro(), *level->getCutsceneMovie(), *level->getCutsceneOutro()});
        }
    }
    // Guards against the loop below passing because it had nothing to load.
    EXPECT_GE(movies.size(), 6u);
    for (const std::string& name : movies) {
        // A capture for each movie ties a logged line to the movie that caused it.
        LogCapture log;
        // The test owns the movie, which is deleted at the end of each round, before the factory
        // is destroyed.
        std::unique_ptr<Movie> movie(MovieFactory::instance()->getMovie(name.c_str(), nullptr));
        ASSERT_NE(movie, nullptr) << name;
        EXPECT_GT(movie->getLength(), 0.0f) << name;
        for (int i = 0; i < movie->getActorCount(); ++i) {
            Actor* actor = movie->getActor(i);
            if (LabelGizmo* label = actor->getLabel()) {
                EXPECT_NE(label->getFont(), nullptr) << name << " actor " << i;
                EXPECT_NE(label->getText().toUtf8()[0], '$') << name << " actor " << i;
            } else {
                EXPECT_NE(actor->getImage(), nullptr) << name << " actor " << i << " " << actor->getImageId();
            }
        }
        EXPECT_TRUE(log.lines().empty()) << name << ": " << (log.lines().empty() ? "" : log.lines()[0]);
    }
    MovieFactory::destroy();
    IslandFactory::destroy();
}

}  // namespace
