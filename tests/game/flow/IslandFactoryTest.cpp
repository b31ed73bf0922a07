/*
 * Turns small handwritten island files into islands and checks what each attribute, fault and
 * lookup gives. A test writes its XML into the environment's folder, then calls
 * IslandFactory::init, which reads it, so the file has to be there first. The results are read
 * through the singleton, which TearDown destroys so that the next test starts afresh. One sample
 * holds the reading rules and serves most tests, another holds entries the loader refuses, and the
 * last test passes loaded islands on to an IslandModel.
 */
#include "game/flow/IslandFactory.h"

#include <gtest/gtest.h>

#include <string>

#include "game/flow/IslandModel.h"
#include "support/LogCapture.h"
#include "support/StringTableEnvironment.h"

namespace {

// TEXT_B is not in this table, though an entry of the island below asks for it; that entry ends up
// with an empty text.
const char* const kStrings = R"(<strings>
  <string id="NAME_A" text="Alpha"/>
  <string id="TEXT_A" text="The first"/>
</strings>)";

// One entry for each reading rule; every id is distinct unless a case needs a twin.
const char* const kIsland = R"(<chapter name="ISLAND_ONE" map="MapOne" icon="IMAGE_ONE">
  <level id="A" name="NAME_A" text="TEXT_A" depends="X, Y" oncomplete="unlockwhistle" ocd="balls,12"/>
  <level id="B" name="NAME_A" text="TEXT_A" depends=" , ," ocd="time 60"/>
  <anything id="C" name="NAME_A" text="TEXT_A" skipeolsequence="True" ocd="moves,7"/>
  <level id="D" name="NAME_A" text="TEXT_A" skipeolsequence="true" cutscene="in, movie ,out"/>
  <level id="EconomicDivide" name="NAME_A" text="TEXT_A" cutscene="in,movie,out"/>
  <level id="A" name="NAME_A" text="TEXT_B" ocd="speed,3"/>
  <level id="F" name="NAME_A" text="TEXT_A" ocd="balls,many"/>
  <level id="Last" name="NAME_A" text="TEXT_A"/>
</chapter>)";

// Entries that the loader refuses in whole or in part, each with its log line.
const char* const kFaultyIsland = R"(<chapter>
  <level name="NAME_A" text="TEXT_A"/>
  <level id="../x" name="NAME_A" text="TEXT_A"/>
  <level id="Kept" ocd="balls" cutscene="in,movie"/>
</chapter>)";

// The strings are written and loaded before any island, since the levels' names and texts are
// looked up in them. The island file is left to each test.
class IslandFactoryTest : public testing::Test {
protected:
    void SetUp() override {
        env.write("properties/text.xml", kStrings);
        env.loadStrings();
    }
    void TearDown() override { IslandFactory::destroy(); }

    StringTableEnvironment env;
};

TEST_F(IslandFactoryTest, ReadsEveryAttributeOfALevelEntry) {
    env.write("res/islands/island1.xml", kIsland);
    IslandFactory::init();
    Island* island = IslandFactory::instance()->getIsland(0);
    ASSERT_NE(island, nullptr);
    EXPECT_EQ("ISLAND_ONE", island->getName());
    EXPECT_EQ("MapOne", island->getMap());
    EXPECT_EQ("IMAGE_ONE", island->getIcon());
    // All eight entries count: the second "A" is kept, and so is the one whose element is called
    // "anything", as the element's name does not matter.
    EXPECT_EQ(8, island->getLevelMarkerCount());
    EXPECT_EQ("A", IslandFactory::instance()->getFirstLevelId(0));

    IslandLevelMarker* a = island->getLevelMarker("A");
    EXPECT_EQ(Dez::UString("Alpha"), a->getName());
    EXPECT_EQ(Dez::UString("The first"), a->getText());
    ASSERT_EQ(2, a->getPrerequisiteCount());
    EXPECT_EQ("X", a->getPrerequisite(0));
    EXPECT_EQ("Y", a->getPrerequisite(1));
    // An index past the end gives an empty string instead of failing.
    EXPECT_EQ("", a->getPrerequisite(2));
    EXPECT_TRUE(a->dependsOn("Y"));
    EXPECT_FALSE(a->dependsOn("B"));
    EXPECT_EQ("unlockwhistle", a->getOnComplete());
    EXPECT_FALSE(a->hasCutscene());
    EXPECT_EQ(nullptr, a->getCutsceneIntro());

    // A list of nothing but separators yields no prerequisites, not empty ones, so the level does
    // not depend on "" either.
    EXPECT_EQ(0, island->getLevelMarker("B")->getPrerequisiteCount());
    EXPECT_FALSE(island->getLevelMarker("B")->dependsOn(""));
    // Only the exact spelling "true" switches this on; the "True" of entry C is taken as false.
    EXPECT_FALSE(island->getLevelMarker("C")->getSkipEolSequence());
    EXPECT_TRUE(island->getLevelMarker("D")->getSkipEolSequence());

    IslandLevelMarker* d = island->getLevelMarker("D");
    // Stops the test before the pointers below are followed, as they are null without a cutscene.
    ASSERT_TRUE(d->hasCutscene());
    EXPECT_EQ("in", *d->getCutsceneIntro());
    EXPECT_EQ("movie", *d->getCutsceneMovie());
    EXPECT_EQ("out", *d->getCutsceneOutro());
    // This entry lists three movies just as D does, yet gets no cutscene: the factory drops it for
    // this id.
    EXPECT_FALSE(island->getLevelMarker("EconomicDivide")->hasCutscene());
}

TEST_F(IslandFactoryTest, HarderGoalsSetOnlyTheirOwnKind) {
    env.write("res/islands/island1.xml", kIsland);
    IslandFactory::init();
    Island* island = IslandFactory::instance()->getIsland(0);
    // A kind that was not given stays at -1. "balls,12" gives 12, -1, -1, and "time 60" shows that
    // a blank separates as well as a comma. "balls,many" sets its kind with an unreadable number,
    // giving 0 and not -1.
    struct Case {
        const char* id;
        int balls, time, moves;
    } cases[] = {
        {"A", 12, -1, -1}, {"B", -1, 60, -1}, {"C", -1, -1, 7},
        {"D", -1, -1, -1}, {"F", 0, -1, -1},
    };
    for (const Case& c : cases) {
        IslandLevelMarker* m = island->getLevelMarker(c.id);
        EXPECT_EQ(c.balls, m->getOcdBalls()) << c.id;
        EXPECT_EQ(c.time, m->getOcdTime()) << c.id;
        EXPECT_EQ(c.moves, m->getOcdMoves()) << c.id;
    }
    // The second "A" has an unknown kind, but lookups find the first one anyway.
    EXPECT_EQ(12, island->getLevelMarker("A")->getOcdBalls());
    // Index 5 is the second "A", which only an index can reach; its TEXT_B has no string.
    EXPECT_EQ(Dez::UString(""), island->getLevelMarker(5)->getText());
}

TEST_F(IslandFactoryTest, NextEntryFollowsTheFirstWithTheIdAndStopsAtTheEnd) {
    env.write("res/islands/island1.xml", kIsland);
    IslandFactory::init();
    Island* island = IslandFactory::instance()->getIsland(0);
    // "A" stands at indices 0 and 5. The search starts from the first, so B at 1 follows, not F at
    // 6.
    EXPECT_EQ("B", island->getNextLevelMarker("A")->getId());
    EXPECT_EQ("Last", island->getNextLevelMarker("F")->getId());
    EXPECT_EQ(nullptr, island->getNextLevelMarker("Last"));
    EXPECT_EQ(nullptr, island->getNextLevelMarker("Nowhere"));
    EXPECT_EQ(nullptr, island->getLevelMarker("Nowhere"));
    // The eight entries have the indices 0 to 7, so 8 is the first one outside.
    EXPECT_EQ(nullptr, island->getLevelMarker(8));
    EXPECT_EQ(nullptr, island->getLevelMarker(-1));
}

TEST_F(IslandFactoryTest, FaultyEntriesAreSkippedOrCutBackWithALogLine) {
    env.write("res/islands/island1.xml", kFaultyIsland);
    // Opened before init, so that it hears what the loading logs.
    LogCapture log;
    IslandFactory::init();
    Island* island = IslandFactory::instance()->getIsland(0);
    // Of three entries only the last stays: one has no id, and "../x" is not a valid id.
    ASSERT_EQ(1, island->getLevelMarkerCount());
    IslandLevelMarker* kept = island->getLevelMarker(0);
    EXPECT_EQ("Kept", kept->getId());
    EXPECT_EQ(0, kept->getName().length());
    EXPECT_EQ(0, kept->getText().length());
    // Faulty attributes cost the entry only themselves. Two movies out of three give no cutscene
    // at all, and "balls" without a number leaves the goal at -1, unlike the 0 of an unreadable
    // number.
    EXPECT_FALSE(kept->hasCutscene());
    EXPECT_EQ(-1, kept->getOcdBalls());
    for (const char* line : {"level entry skipped: no id", "level entry skipped: its id is not a valid level id",
                             "level 'Kept' has no \"name\"", "level 'Kept' has no \"text\"",
                             "a cutscene needs three movies", "an ocd goal needs a kind and a number"})
        EXPECT_TRUE(log.contains(line)) << line;
}

TEST_F(IslandFactoryTest, MissingOrBrokenFilesGiveEmptyIslandsAndOutsideIndicesNone) {
    env.write("res/islands/island1.xml", kIsland);
    // The level tag is never closed, so the whole file fails to parse and not even its "A" is
    // kept.
    env.write("res/islands/island2.xml", "<chapter><level id=\"A\"</chapter>");
    LogCapture log;
    IslandFactory::init();
    IslandFactory* factory = IslandFactory::instance();
    // Index 1 is the broken file and 2 to 4 have no file. Each still gives an island object, an
    // empty one, so only an index outside 0 to 4 gives null.
    for (int i = 1; i < 5; ++i) {
        ASSERT_NE(nullptr, factory->getIsland(i)) << i;
        EXPECT_EQ(0, factory->getIsland(i)->getLevelMarkerCount()) << i;
        EXPECT_EQ("", factory->getIsland(i)->getMap()) << i;
        EXPECT_EQ("", factory->getFirstLevelId(i)) << i;
    }
    EXPECT_TRUE(log.contains("res/islands/island2.xml: cannot be read"));
    EXPECT_TRUE(log.contains("res/islands/island3.xml: cannot be read"));
    EXPECT_EQ(nullptr, factory->getIsland(-1));
    EXPECT_EQ(nullptr, factory->getIsland(5));
    EXPECT_EQ("", factory->getFirstLevelId(5));
    EXPECT_EQ(nullptr, factory->loadIsland(5));
}

TEST_F(IslandFactoryTest, IslandModelViewsTheShownIslandsEntries) {
    env.write("res/islands/island1.xml", kIsland);
    IslandFactory::init();
    Island* island = IslandFactory::instance()->getIsland(0);
    IslandModel model;
    EXPECT_EQ(nullptr, model.getLevel("A"));
    model.set(*island);
    EXPECT_EQ("IMAGE_ONE", model.getIcon());
    ASSERT_EQ(8u, model.getMarkers().size());
    // The model hands out the island's own markers, as the equal addresses show, so they are valid
    // only as long as that island is.
    EXPECT_EQ(island->getLevelMarker(0), model.getMarkers()[0]);
    EXPECT_EQ(island->getLevelMarker(0), model.getLevel("A"));
    EXPECT_EQ(nullptr, model.getLevel("Nowhere"));

    // A second set replaces the earlier entries instead of adding to them. The temporary island is
    // gone by the time the getters run, so the icon has to come from what the model kept.
    model.set(Island("", "", "other"));
    EXPECT_TRUE(model.getMarkers().empty());
    EXPECT_EQ("other", model.getIcon());
}

}  // namespace
