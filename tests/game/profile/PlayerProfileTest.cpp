// Progress rules of a profile: best results, playable levels, harder goals and
// the corporation tower.
#include "game/profile/PlayerProfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/flow/IslandFactory.h"
#include "game/flow/IslandModel.h"
#include "game/profile/PlayerProfileFactory.h"
#include "support/LogCapture.h"
#include "support/StringTableEnvironment.h"
#include "support/BuildPaths.h"

namespace {

using Ids = std::vector<std::string>;

// Two islands: "Open" needs nothing; "Gate" needs "Open" and "Side"; the
// second island starts after "Gate" and has one entry per kind of harder goal.
const char* const kIsland1 = R"(<i>
  <level id="Open" name="N" text="T" ocd="balls,12"/>
  <level id="Side" name="N" text="T" depends="Open" ocd="time,60"/>
  <level id="Gate" name="N" text="T" depends="Open, Side" ocd="moves,5"/>
  <level id="Free" name="N" text="T" depends=" , "/>
</i>)";
// "Next" needs only "Gate" while "Also" needs "Side" too, so counting "Gate" as completed opens
// the first but not the second for a profile without "Side".
const char* const kIsland2 = R"(<i>
  <level id="Next" name="N" text="T" depends="Gate"/>
  <level id="Also" name="N" text="T" depends="Gate, Side"/>
</i>)";

// Profiles save into env.store() under "profile_" plus their slot number, so a test reads a save
// back through that key. Tests that need levels call loadIslands() themselves.
class PlayerProfileTest : public testing::Test {
protected:
    // Runs after the test body but before env is destroyed, so the factories go while the
    // environment still exists. The shown model is static and may point to a local of the finished
    // test; clearing it keeps the next test from following a dangling pointer.
    void TearDown() override {
        PlayerProfile::setShownIslandModel(nullptr);
        PlayerProfileFactory::destroy();
        IslandFactory::destroy();
    }

    // Both files have to be written before init(), which sets up the islands that marker() and the
    // profile rules look in.
    void loadIslands() {
        env.write("res/islands/island1.xml", kIsland1);
        env.write("res/islands/island2.xml", kIsland2);
        IslandFactory::init();
    }
    // Goes through the islands in index order and returns the first marker with this id, or null
    // when no island has it. Needs loadIslands() first, because the factory instance is used
    // unchecked.
    IslandLevelMarker* marker(const char* id) {
        for (int i = 0; i < IslandFactory::ISLAND_COUNT; ++i) {
            if (auto* m = IslandFactory::instance()->getIsland(i)->getLevelMarker(id)) return m;
        }
        return nullptr;
    }
    // A current profile in slot 0, from its record.
    PlayerProfile* currentProfile(const std::string& record) {
        env.store().values()["profile_0"] = record;
        // "mrpp" names the slot of the current profile. Like the record, it is stored before
        // init() so that slot 0 is current from the start.
        env.store().values()["mrpp"] = "0";
        PlayerProfileFactory::init();
        return PlayerProfileFactory::instance()->getPlayerProfile(0);
    }

    StringTableEnvironment env;
};

// The rows share one profile, so their order matters: a row is judged against the bests left by
// the rows before it. More balls, fewer moves and less time are better. Row two brings 12, 7 and
// 60 against 14, 9 and 53, so just the moves improve; row three only equals the bests and saves
// nothing.
TEST_F(PlayerProfileTest, BestResultsAreKeptPerKindAndEachImprovementSaves) {
    PlayerProfile profile(0, "Player");
    struct Case {
        int balls, moves, time;
        std::vector<std::string> logLines;
        bool saves;
        int bestBalls, bestMoves, bestTime;
    } cases[] = {
        {14, 9, 53, {"balls stat: old=0 new=14", "moves stat: old=0 new=9", "time  stat: old=0 new=53"}, true, 14, 9, 53},
        {12, 7, 60, {"moves stat: old=9 new=7"}, true, 14, 7, 53},
        {14, 7, 53, {}, false, 14, 7, 53},
        {15, 8, 52, {"balls stat: old=14 new=15", "time  stat: old=53 new=52"}, true, 15, 7, 52},
    };
    for (const Case& c : cases) {
        // Removing the record first means that finding it after the call proves this very call
        // saved.
        env.store().values().erase("profile_0");
        LogCapture log;
        profile.updateLevelStats("MOM", c.balls, c.moves, c.time);
        // Comparing the number of lines as well catches a stat that is logged without having
        // improved.
        EXPECT_EQ(c.logLines.size(), log.lines().size()) << c.balls;
        for (const std::string& line : c.logLines) EXPECT_TRUE(log.contains(line)) << line;
        EXPECT_EQ(c.saves, env.store().values().count("profile_0") == 1) << c.balls;
        EXPECT_EQ(c.bestBalls, profile.getLevelStatBalls("MOM"));
        EXPECT_EQ(c.bestMoves, profile.getLevelStatMoves("MOM"));
        EXPECT_EQ(c.bestTime, profile.getLevelStatTime("MOM"));
    }
    // Best results alone do not complete a level, and a level not completed
    // keeps no results in the record.
    EXPECT_FALSE(profile.isLevelComplete("MOM"));
    // The fourth field counts completed levels, each followed by its id and three bests, balls
    // first. The fifth counts skipped levels, followed by their ids. Then come the tower after an
    // underscore and, as the last field, the new ball count.
    EXPECT_EQ("Player,0,0,0,0,_,_,0", profile.toString());
}

TEST_F(PlayerProfileTest, CompletingASkippedLevelTakesItOffTheSkipList) {
    PlayerProfile profile(2, "Player");
    profile.setLevelSkipped("A");
    // Skipping twice must leave one entry: the record below has a skip count of 1 and a single
    // "A".
    profile.setLevelSkipped("A");
    EXPECT_EQ("Player,0,0,0,1,A,_,_,0", env.store().values()["profile_2"]);
    profile.setLevelComplete("A");
    // Skipping and completing once more must neither bring "A" back to the skip list nor add a
    // second completed entry.
    profile.setLevelSkipped("A");
    profile.setLevelComplete("A");
    EXPECT_FALSE(profile.isLevelSkipped("A"));
    // A level completed without results is stored with 0 balls and with 9999 for moves and time,
    // the two kinds where lower is better.
    EXPECT_EQ("Player,0,0,1,A,0,9999,9999,0,_,_,0", env.store().values()["profile_2"]);
}

TEST_F(PlayerProfileTest, PlayableLevelsFollowTheirPrerequisites) {
    loadIslands();
    PlayerProfile fresh(0, "Player");
    // "Open" is completed and "Side" only skipped. A skipped level satisfies a prerequisite too,
    // which is why "Gate" is playable for this profile below.
    PlayerProfile progressed(0, "Player,0,0,1,Open,1,1,1,1,Side,_,_,0");
    struct Case {
        const PlayerProfile* profile;
        const char* id;
        const char* assumed;
        bool playable;
    } cases[] = {
        {&fresh, "Open", "", true},        {&fresh, "Free", "", true},
        {&fresh, "Side", "", false},       {&fresh, "Side", "Open", true},
        {&fresh, "Gate", "Open", false},   {&progressed, "Gate", "", true},
        {&progressed, "Next", "", false},  {&progressed, "Next", "Gate", true},
        {&progressed, "Also", "Gate", true}, {&fresh, "Also", "Gate", false},
    };
    // The assumed id counts as completed for this one question, without changing the profile.
    // "Free" lists only blanks and a comma as prerequisites, which amounts to none.
    for (const Case& c : cases) EXPECT_EQ(c.playable, c.profile->isLevelPlayable(marker(c.id), c.assumed)) << c.id;
    EXPECT_FALSE(fresh.isLevelPlayable(nullptr));

    // A completed level stays playable whatever its prerequisites.
    PlayerProfile odd(0, "Player,0,0,1,Gate,1,1,1,0,_,_,0");
    EXPECT_TRUE(odd.isLevelPlayable(marker("Gate")));

    // "Gate" also names "Open" but is left out because "Side" is still missing. "Free" is playable
    // yet does not depend on "Open", so it is not listed either.
    EXPECT_EQ((Ids{"Side"}), fresh.getLevelsUnlockedByCompleting("Open"));
    EXPECT_EQ((Ids{"Next", "Also"}), progressed.getLevelsUnlockedByCompleting("Gate"));
    // "Gate" is listed although the skipped "Side" already made it playable, so the result is not
    // limited to levels whose state changes.
    EXPECT_EQ((Ids{"Gate"}), progressed.getLevelsUnlockedByCompleting("Side"));
}

TEST_F(PlayerProfileTest, EmptyIslandsLeaveTheRulesWorking) {
    // Island 3 to 5 have no file; the lookups over all islands still run.
    loadIslands();
    PlayerProfile profile(0, "Player,0,0,2,Open,1,1,1,Side,1,1,1,0,_,_,0");
    EXPECT_EQ((Ids{"Gate"}), profile.getLevelsUnlockedByCompleting("Side"));
    // 99 balls would pass the goal of "Open", so the refusal comes from the island: index 2 has no
    // levels, and index 7 lies beyond the last island.
    EXPECT_FALSE(profile.isOcdCriteriaMet(2, "Open", 99, 0, 0));
    EXPECT_FALSE(profile.isOcdCriteriaMet(7, "Open", 99, 0, 0));
}

// Values of the other kinds are set to extremes to show that they have no influence: "Open" is met
// with 12 balls despite 99 moves and 999 seconds. A level without a goal, or an unknown id, is not
// met whatever the numbers.
TEST_F(PlayerProfileTest, HarderGoalIsJudgedByItsKind) {
    loadIslands();
    PlayerProfile profile(0, "Player");
    struct Case {
        const char* id;
        int balls, moves, time;
        bool met;
    } cases[] = {
        {"Open", 12, 99, 999, true}, {"Open", 11, 0, 0, false},   // at least 12 balls
        {"Side", 0, 99, 60, true},   {"Side", 99, 0, 61, false},  // within 60 seconds
        {"Gate", 0, 5, 999, true},   {"Gate", 99, 6, 0, false},   // at most 5 moves
        {"Free", 99, 0, 0, false},   {"Missing", 99, 0, 0, false},
    };
    // Filled from island 0, so asking with index -1 has to give the same answers as asking with
    // index 0.
    IslandModel shown;
    shown.set(*IslandFactory::instance()->getIsland(0));
    for (const Case& c : cases) {
        EXPECT_EQ(c.met, profile.isOcdCriteriaMet(0, c.id, c.balls, c.moves, c.time)) << c.id;
        // A negative index asks the island the flow shows, and without one nothing is met.
        PlayerProfile::setShownIslandModel(nullptr);
        EXPECT_FALSE(profile.isOcdCriteriaMet(-1, c.id, c.balls, c.moves, c.time)) << c.id;
        PlayerProfile::setShownIslandModel(&shown);
        EXPECT_EQ(c.met, profile.isOcdCriteriaMet(-1, c.id, c.balls, c.moves, c.time)) << c.id;
    }
    // The lookup stays within the given island: "Open" is on island 0, so island 1 refuses it even
    // with enough balls.
    EXPECT_FALSE(profile.isOcdCriteriaMet(1, "Open", 12, 0, 0));
}

TEST_F(PlayerProfileTest, StoredBestsMeetTheHarderGoalOnlyForACompletedLevel) {
    loadIslands();
    // The stored 12 balls just reach the goal of "Open". The short form of isOcdCriteriaMet()
    // judges stored bests instead of numbers passed in.
    PlayerProfile* current = currentProfile("Player,0,0,1,Open,12,50,500,0,_,_,0");
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->isOcdCriteriaMet(0, "Open"));
    // Bests of a level that is not complete do not count.
    current->updateLevelStats("Side", 0, 0, 10);
    // 10 seconds is well within the limit of 60, so only the missing completion can cause the
    // refusal.
    EXPECT_FALSE(current->isOcdCriteriaMet(0, "Side"));

    // The current slot is consulted at the time of the call, not just at init(): once it is 2, the
    // same question about "Open" fails.
    env.store().values()["mrpp"] = "2";
    EXPECT_FALSE(current->isOcdCriteriaMet(0, "Open"));
}

// A ball record counts as one, and so does a strand whose last field is 1. The first row has two
// balls and one such strand, giving 3; with a last field of 0, or none, the strand adds nothing.
// Unknown leading fields are passed over, and a cut-off ball record still counts.
TEST_F(PlayerProfileTest, TowerBallCountRule) {
    struct Case {
        const char* tower;
        int balls;
    } cases[] = {
        {"b:Drained:1:2:0:0:s:Drained:0:1:0.1000:120.0000:1:b:Drained:5:6:0:0", 3},
        {"b:Drained:1:2:0:0:s:Drained:0:1:0.1000:120.0000:0", 1},
        {"b:Drained:1:2:0:0:s:Drained:0:1:0.1000:120.0000", 1},
        {"s:x:0:1:0.1:120:1.0", 1},
        {"b:x", 1},
        {"b::::b:1", 1},
        {"x:y:b:T:0:0:0:0:b:T:0:0:0:0", 2},
        {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.balls, PlayerProfile::countTowerBalls(c.tower)) << c.tower;
        // Loading a record has to arrive at the same count as the static function does for the
        // bare tower text.
        PlayerProfile profile(0, std::string("P,0,0,0,0,_") + c.tower + ",_,0");
        EXPECT_EQ(c.balls, profile.getRezCorpBallCount()) << c.tower;
    }
}

TEST_F(PlayerProfileTest, RandomTowerBallsDrawTwoNumbersEvenAtTheCap) {
    // Notes the first four numbers of the seed; seeding again below makes the profile draw the
    // same ones.
    std::srand(1234);
    int draws[4];
    for (int& d : draws) d = std::rand();
    // The divisor is 2 to the power of 31, so this expects a RAND_MAX of 2147483647. Float
    // rounding can lift the top values to exactly 1, hence the inclusive upper bounds of 100 and
    // 900 below.
    auto unit = [](int r) { return float(r) * (1.0f / 2147483648.0f); };
    // The height is drawn first and the x position second, so x uses draws[1] and y uses draws[0].
    const int x = int(unit(draws[1]) * 200.0f - 100.0f);
    const int y = int(unit(draws[0]) * 300.0f + 600.0f);

    std::srand(1234);
    PlayerProfile profile(0, "Player");
    profile.addBallToRezCorp("Drained");
    EXPECT_EQ("b:Drained:" + std::to_string(x) + ":" + std::to_string(y) + ":0:0", profile.getTower());
    EXPECT_GE(x, -100);
    EXPECT_LE(x, 100);
    EXPECT_GE(y, 600);
    EXPECT_LE(y, 900);
    EXPECT_EQ(1, profile.getRezCorpBallCount());

    // Starts at 1 because one ball is already there. Coordinates are cut toward zero: 1.9 becomes
    // 1 and -2.9 becomes -2.
    for (int i = 1; i < PlayerProfile::MAX_TOWER_BALLS; ++i) profile.addBallToRezCorp("Drained", 1.9f, -2.9f, 0, 0);
    EXPECT_EQ(300, profile.getRezCorpBallCount());
    const std::string full = profile.getTower();
    EXPECT_NE(std::string::npos, full.rfind(":b:Drained:1:-2:0:0"));

    // At the cap the random form still draws its two numbers and the form with coordinates draws
    // none, so the next number must be draws[2]. Returning early before drawing would shift later
    // random results.
    std::srand(1234);
    profile.addBallToRezCorp("Drained");
    profile.addBallToRezCorp("Drained", 0, 0, 0, 0);
    EXPECT_EQ(full, profile.getTower());
    EXPECT_EQ(300, profile.getRezCorpBallCount());
    EXPECT_EQ(draws[2], std::rand());
}

TEST_F(PlayerProfileTest, StrandRecordsCarryTheirOwnSeparator) {
    PlayerProfile profile(0, "Player");
    profile.addBallToRezCorp("Drained", 1, 2, 0, 0);
    // -3.7 is cut to -3 and 0.5 to 0. 1e30 does not fit an int and is recorded as 0.
    profile.addBallToRezCorp("Drained", -3.7f, 4, 0.5f, 1e30f);
    profile.addStrandToRezCorp("Drained", 0, 1, 0.1f, 120.0f, true);
    profile.addStrandToRezCorp("Drained", 1, 0, 0.05f, 99.5f, false);
    EXPECT_EQ("b:Drained:1:2:0:0:b:Drained:-3:4:0:0:s:Drained:0:1:0.1000:120.0000:1:s:Drained:1:0:0.0500:99.5000:0",
              profile.getTower());
    EXPECT_EQ(2, profile.getRezCorpBallCount());
    // The text count includes the strand added with true, while the running count follows added
    // balls only. Reloading this tower would therefore start from 3.
    EXPECT_EQ(3, PlayerProfile::countTowerBalls(profile.getTower()));
}

TEST_F(PlayerProfileTest, ResetGivesAThreeBallTriangleEvenFromAFullTower) {
    const std::string triangle =
        "b:Drained:-57:100:0:0:b:Drained:57:100:0:0:s:Drained:0:1:0.0500:120.0000:0:"
        "b:Drained:0:203:0:0:s:Drained:1:2:0.0500:120.0000:0:s:Drained:2:0:0.0500:120.0000:0";
    PlayerProfile profile(0, "Player");
    profile.resetKEZCBalls();
    EXPECT_EQ(triangle, profile.getTower());
    EXPECT_EQ(3, profile.getRezCorpBallCount());

    // Refilling to the cap shows that the reset has to clear the count before it adds; otherwise
    // its three balls would be refused.
    for (int i = 0; i < PlayerProfile::MAX_TOWER_BALLS; ++i) profile.addBallToRezCorp("Drained", 0, 0, 0, 0);
    profile.resetKEZCBalls();
    EXPECT_EQ(triangle, profile.getTower());
    EXPECT_EQ(3, profile.getRezCorpBallCount());
}

TEST_F(PlayerProfileTest, PerfectTowerKeepsEveryBallUpToTheCap) {
    struct Case {
        int balls;
        int kept;
    } cases[] = {{2, 2}, {6, 6}, {200, 200}, {310, 300}};
    for (const Case& c : cases) {
        std::string tower;
        for (int i = 0; i < c.balls; ++i) tower += (i ? ":" : "") + std::string("b:Drained:0:0:0:0");
        PlayerProfile profile(0, "P,0,0,0,0,_" + tower + ",_,0");
        profile.buildPerfectKEZCTower();
        EXPECT_EQ(c.kept, profile.getRezCorpBallCount()) << c.balls;
        // The two counts agree only if the strands of the rebuilt tower end in 0, since one ending
        // in 1 would count as a ball.
        EXPECT_EQ(c.kept, PlayerProfile::countTowerBalls(profile.getTower())) << c.balls;
        EXPECT_TRUE(PlayerProfile::checkIntegrity(profile.toString()));
    }

    // Six balls stand in rows of 3, 2 and 1, each tied to its neighbours.
    PlayerProfile six(0, "P,0,0,0,0,_b:D:0:0:0:0:b:D:0:0:0:0:b:D:0:0:0:0:b:D:0:0:0:0:b:D:0:0:0:0:b:D:0:0:0:0,_,0");
    // The input balls are of type "D" and the result holds "Drained", so the tower is built anew
    // from the number of balls rather than by moving the old records.
    six.buildPerfectKEZCTower();
    const std::string& built = six.getTower();
    // Strands name balls by their place in build order: 0 to 2 at the bottom, 3 and 4 above, 5 on
    // top. "5:3" thus ties the top to the left ball of the middle row.
    for (const char* record : {"b:Drained:-115:100:0:0", "b:Drained:0:100:0:0", "b:Drained:115:100:0:0",
                               "b:Drained:-57:203:0:0", "b:Drained:57:203:0:0", "b:Drained:0:307:0:0",
                               ":s:Drained:4:5:", ":s:Drained:5:3:", ":s:Drained:3:0:", ":s:Drained:2:4:"})
        EXPECT_NE(std::string::npos, built.find(record)) << record;
}

class PlayerProfileRecountTest : public PlayerProfileTest {
protected:
    StringTableEnvironment levels{std::string(BuildPaths::testDataDir()) + "/recount"};
};

TEST_F(PlayerProfileRecountTest, RecountOwesOnlyBallsBeyondEachRequirement) {
    // Only "Twenty" owes balls, 30 - 20 = 10. The shortfall of "Ten" is raised to 0 instead of
    // reducing the total, and a requirement of -1 means there is none, so 50 collected balls yield
    // nothing.
    PlayerProfile profile(
        0, "Player,0,0,6,Twenty,30,1,1,Ten,5,1,1,NoRequirement,50,1,1,Broken,50,1,1,Missing,50,1,1,../x,100,1,1,0,_,_,0");
    LogCapture log;
    profile.recalculateKEZCBalls();
    for (const char* line :
         {"Recalculating RezC balls for profile 'Player'...", "  Level 'Twenty': 30 collected - 20 required = 10 extra",
          "  Level 'Ten': 5 collected - 10 required = 0 extra",
          "  Level 'NoRequirement': 50 collected - -1 required = 0 extra",
          "  Level 'Broken': 50 collected - -1 required = 0 extra", "A saved level id is not a valid level id",
          "Total balls at RezC is 0; should be 10."})
        EXPECT_TRUE(log.contains(line)) << line;
    // The refused id must not appear quoted in the log as the accepted ids do.
    EXPECT_FALSE(log.contains("'../x'"));
    EXPECT_EQ(10, profile.getRezCorpBallCount());
    EXPECT_EQ(10, profile.getNewBallCount());
    EXPECT_EQ(10, PlayerProfile::countTowerBalls(profile.getTower()));

    // A tower that holds the total already gets nothing.
    log.clear();
    // The log was cleared, so the line checked next can come only from this second run.
    profile.recalculateKEZCBalls();
    EXPECT_TRUE(log.contains("Total balls at RezC is 10; should be 10."));
    EXPECT_EQ(10, profile.getRezCorpBallCount());
    EXPECT_EQ(10, profile.getNewBallCount());
}

TEST_F(PlayerProfileRecountTest, RecountStopsAtTheCapWithoutOverflow) {
    // The two surpluses together exceed the int range, so the sum has to be limited before it
    // wraps. The last field starts the new ball count at the largest int, where adding anything
    // more must leave it unchanged.
    PlayerProfile profile(0, "Player,0,0,2,Twenty,2147483647,1,1,Ten,2147483647,1,1,0,_,_,2147483647");
    LogCapture log;
    profile.recalculateKEZCBalls();
    EXPECT_TRUE(log.contains("should be 300."));
    EXPECT_EQ(300, profile.getRezCorpBallCount());
    EXPECT_EQ(2147483647, profile.getNewBallCount());
}

}  // namespace
