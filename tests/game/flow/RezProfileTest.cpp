// The game object's profiles and islands: made in init, looked up through the
// game object, and the profiles' last accounting when the game object goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/IslandFactory.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelHost.h"
#include "game/level/SignPost.h"
#include "game/profile/PlayerProfileFactory.h"
#include "support/DataFolderEnvironment.h"
#include "support/LogCapture.h"

namespace {

// A record with a tower of the given number of balls and 250 balls collected
// in "Big", which requires 10.
std::string recordWithTower(const std::string& name, int balls) {
    // The balls all sit at one spot, since only their number matters to the recount. The colon
    // goes between balls, not after the last.
    std::string tower;
    for (int i = 0; i < balls; ++i) tower += (tower.empty() ? "" : ":") + std::string("b:Drained:0:100:0:0");
    return name + ",0,100,1,Big,250,1,1,0,_" + tower + ",_,0";
}

// Init's pause before loading only slows the tests down.
class WakefulEnvironment : public DataFolderEnvironment {
public:
    void sleep(int) override {}
};

// Each test starts from a complete init of the game object over a small set of island files and
// three stored values, and ends by destroying it.
class RezProfileTest : public testing::Test {
protected:
    // Files, stored values and clock come before init, which reads them. "Twice" is listed on
    // islands 1 and 3 to test which one wins, and the harder goal of "Big" asks for 200 balls,
    // which a record of 250 meets.
    void SetUp() override {
        env.write("res/islands/island1.xml",
                  "<i><level id='Big' name='N' text='T' ocd='balls,200'/><level id='Twice' name='N' text='T'/></i>");
        env.write("res/islands/island2.xml", "<i><level id='Second' name='N' text='T' depends='Twice'/></i>");
        env.write("res/islands/island3.xml", "<i><level id='Twice' name='N' text='T'/></i>");
        env.write("res/islands/island4.xml", "<i><level id='HelloWorld' name='N' text='T'/></i>");
        env.write("res/levels/Big/Big.level", "<level ballsrequired='10'/>");
        env.store().values() = {{"profile_0", recordWithTower("Ann", 200)},
                                {"profile_1", recordWithTower("Bob", 199)},
                                {"mrpp", "0"}};
        // Play time is counted from here, which the last accounting depends on.
        env.setTime(2.0f);
        // The capture ends with SetUp, so recountLog holds the lines of init alone.
        LogCapture log;
        Rez::instance()->init();
        recountLog = log.lines();
    }
    // Runs before the environment member is destroyed, so the game object can still write to the
    // store while it goes. It also runs after the test that has already destroyed the game object.
    void TearDown() override { Rez::destroy(); }

    bool logged(const std::string& text) const {
        for (const std::string& line : recountLog) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    WakefulEnvironment env;
    std::vector<std::string> recountLog;
};

// Ann's tower has exactly 200 balls, so it is recounted: 250 - 10 = 240, of which 240 - 200 = 40
// are new. Bob's 199 stay as they are, although his level results are the same.
TEST_F(RezProfileTest, InitLoadsTheSlotsAndRecountsOnlyATowerOfExactly200Balls) {
    PlayerProfileFactory* profiles = PlayerProfileFactory::instance();
    ASSERT_NE(profiles, nullptr);
    ASSERT_NE(IslandFactory::instance(), nullptr);
    EXPECT_TRUE(logged("Recalculating RezC balls for profile 'Ann'..."));
    EXPECT_TRUE(logged("  Level 'Big': 250 collected - 10 required = 240 extra"));
    EXPECT_TRUE(logged("Total balls at RezC is 200; should be 240."));
    EXPECT_FALSE(logged("'Bob'"));
    EXPECT_EQ(profiles->getPlayerProfile(0)->getRezCorpBallCount(), 240);
    EXPECT_EQ(profiles->getPlayerProfile(0)->getNewBallCount(), 40);
    EXPECT_EQ(profiles->getPlayerProfile(1)->getRezCorpBallCount(), 199);

    Rez* rez = Rez::instance();
    EXPECT_EQ(rez->getCurrentProfile(), profiles->getPlayerProfile(0));
    // The current profile is looked up from the stored value on each call, so changing the value
    // is enough to switch players.
    env.store().values()["mrpp"] = "1";
    EXPECT_EQ(rez->getCurrentProfile(), profiles->getPlayerProfile(1));
    rez->setOnlinePlayEnabled(true);
    EXPECT_TRUE(profiles->getPlayerProfile(1)->isOnlinePlayEnabled());
    // No profile sits in slot 7, so the lookup gives null rather than falling back to another
    // player.
    env.store().values()["mrpp"] = "7";
    EXPECT_EQ(rez->getCurrentProfile(), nullptr);
    rez->setOnlinePlayEnabled(false);  // no profile: nothing to set
    EXPECT_TRUE(profiles->getPlayerProfile(1)->isOnlinePlayEnabled());
}

// "Twice" is expected on island index 0, not 2. An unknown or empty id gives null for both the
// island and the marker.
TEST_F(RezProfileTest, LevelsAreFoundOnTheFirstIslandThatListsThem) {
    Rez* rez = Rez::instance();
    IslandFactory* islands = IslandFactory::instance();
    struct Case {
        const char* id;
        int island;  // -1: none
    } cases[] = {{"Big", 0}, {"Second", 1}, {"Twice", 0}, {"HelloWorld", 3}, {"Nowhere", -1}, {"", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Island* expected = c.island < 0 ? nullptr : islands->getIsland(c.island);
        EXPECT_EQ(rez->getIslandOfLevel(c.id), expected);
        EXPECT_EQ(rez->getIslandLevelMarker(c.id), expected ? expected->getLevelMarker(std::string(c.id)) : nullptr);
    }
}

// The harder goals are looked up on the island being shown, so the same player and level give
// different answers as the shown island changes: met on index 0, which lists "Big", and not met on
// index 3, which does not.
TEST_F(RezProfileTest, TheShownIslandDecidesTheFourthIslandCaseAndTheCurrentHarderGoals) {
    Rez* rez = Rez::instance();
    IslandModel& shown = rez->model->getIslandModel();
    PlayerProfile* ann = rez->getCurrentProfile();
    ann->setLevelComplete("Big");
    EXPECT_FALSE(rez->island4loaded());
    EXPECT_FALSE(ann->isOcdCriteriaMet(-1, "Big"));  // no island shown yet

    shown.set(*IslandFactory::instance()->getIsland(0));
    EXPECT_FALSE(rez->island4loaded());
    EXPECT_TRUE(ann->isOcdCriteriaMet(-1, "Big"));
    shown.set(*IslandFactory::instance()->getIsland(3));
    EXPECT_TRUE(rez->island4loaded());
    EXPECT_FALSE(ann->isOcdCriteriaMet(-1, "Big"));
    shown.set(*IslandFactory::instance()->getIsland(4));  // an empty island
    EXPECT_FALSE(rez->island4loaded());
}

// Two things decide the prefix: the shown island and the level's id. Even with index 3 shown,
// "kezcd" keeps the plain one.
TEST_F(RezProfileTest, SignsTakeTheLaterIslandsLookOnlyWhileTheFourthIslandIsShownAndOpenToThePlayer) {
    Rez* rez = Rez::instance();
    const LevelHost& host = *rez->getLevelHost();
    IslandModel& shown = rez->model->getIslandModel();
    EXPECT_EQ(SignPost::dialoguePrefix("Field", host), "signpostDlg");  // no island shown
    shown.set(*IslandFactory::instance()->getIsland(0));
    EXPECT_EQ(SignPost::dialoguePrefix("Field", host), "signpostDlg");
    shown.set(*IslandFactory::instance()->getIsland(3));
    EXPECT_EQ(SignPost::dialoguePrefix("Field", host), "signpostDlgIsh");
    EXPECT_EQ(SignPost::dialoguePrefix("kezcd", host), "signpostDlg");
}

TEST_F(RezProfileTest, TheLastAccountingWritesThePlayTimeWhenTheGameObjectGoes) {
    // Init may have saved already. Resetting the counter leaves only the writes made during
    // destruction.
    env.store().persistCount = 0;
    env.setTime(32.5f);
    Rez::destroy();
    EXPECT_EQ(PlayerProfileFactory::instance(), nullptr);
    EXPECT_EQ(IslandFactory::instance(), nullptr);
    EXPECT_EQ(PlayerProfile::getShownIslandModel(), nullptr);
    // Ann played from 2.0 s to 32.5 s; her recounted tower is saved with it.
    const std::string saved = env.store().values()["profile_0"];
    // The 30.5 seconds are added to the 100 already on record, and the fraction is dropped: 130.
    // The 14 characters reach just past the play time.
    EXPECT_EQ(saved.substr(0, 14), "Ann,0,130,1,Bi");
    // Reading the saved text back shows that the recounted tower itself was written, not just its
    // number.
    EXPECT_EQ(PlayerProfile(0, saved).getRezCorpBallCount(), 240);
    EXPECT_EQ(env.store().values()["profile_1"], recordWithTower("Bob", 199));
    // Both profiles are covered by one write to storage, and Bob, who did not play, keeps his
    // record unchanged.
    EXPECT_EQ(env.store().persistCount, 1);
}

}  // namespace
