// The three profile slots in the persistent store, the current profile and
// the accounting of play time.
#include "game/profile/PlayerProfileFactory.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/platform/SDL2PersistenceLayer.h"
#include "engine/platform/SDL2Storage.h"
#include "support/HeadlessEnvironment.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using Values = std::map<std::string, std::string>;

// Checks how the factory turns the values of the persistent store into three profile slots and
// writes changes back. A test fills the store, starts the factory through the fixture, acts on it
// or on one of its profiles, then compares the raw record text and the number of times the store
// was told to persist. Time is set by hand, so each credited second can be worked out. The last
// test replaces the in-memory store with the real persistence layer and follows one profile into a
// save file and back.
class PlayerProfileFactoryTest : public testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the factory goes while the store it
    // writes to still exists. Some tests have already destroyed the factory by then, so a second
    // call must be harmless.
    void TearDown() override { PlayerProfileFactory::destroy(); }

    // Replaces the whole store before init, because the slots are loaded there. The counter is
    // cleared afterwards, so persistCount covers only what the test itself causes.
    PlayerProfileFactory* start(const Values& values) {
        env.store().values() = values;
        PlayerProfileFactory::init();
        env.store().persistCount = 0;
        return PlayerProfileFactory::instance();
    }
    // A live reference: what a test writes through it is what the factory reads next.
    Values& store() { return env.store().values(); }

    HeadlessEnvironment env;
};

// Slot 1 holds a name and one further piece, too few for a record, so its entry is erased. The
// entry profile_3 lies outside slots 0 to 2 and is left alone.
TEST_F(PlayerProfileFactoryTest, LoadingDropsDamagedRecordsFromTheStore) {
    // Must exist before start(), since the damaged record is reported during init.
    LogCapture log;
    PlayerProfileFactory* factory =
        start({{"profile_0", "Ann,8,10,0,0,_,_,0"}, {"profile_1", "Bob,10"}, {"profile_3", "Cy"}, {"mrpp", "0"}});
    EXPECT_EQ(1, factory->getPlayerProfileCount());
    EXPECT_EQ(Dez::UString("Ann"), factory->getPlayerProfile(0)->getName());
    EXPECT_EQ(nullptr, factory->getPlayerProfile(1));
    EXPECT_EQ(0u, store().count("profile_1"));
    EXPECT_EQ(1u, store().count("profile_3"));
    EXPECT_TRUE(log.contains("profile slot 1 holds a damaged record"));
    // The log names the slot but must not repeat the record's contents.
    EXPECT_FALSE(log.contains("Bob"));
    EXPECT_EQ(0, env.store().persistCount);
    // The save as loaded is kept aside before the record leaves it.
    EXPECT_EQ(std::vector<std::string>{"a player's profile in it cannot be read"}, env.store().damageReports);

    // Lookup by name gives the same object as lookup by slot and is case sensitive. The index goes
    // by object identity: a separate profile with the same slot and name yields -1.
    EXPECT_EQ(factory->getPlayerProfile(0), factory->getPlayerProfile(Dez::UString("Ann")));
    EXPECT_EQ(nullptr, factory->getPlayerProfile(Dez::UString("ann")));
    EXPECT_EQ(0, factory->getPlayerProfileIndex(factory->getPlayerProfile(0)));
    PlayerProfile stranger(0, "Ann");
    EXPECT_EQ(-1, factory->getPlayerProfileIndex(&stranger));
    EXPECT_EQ(nullptr, factory->getPlayerProfile(3));
    EXPECT_EQ(nullptr, factory->getPlayerProfile(-1));
}

// The mrpp entry is changed behind the factory's back, so a slot number cached by the factory
// would fail here.
TEST_F(PlayerProfileFactoryTest, MostRecentSlotIsReadAtEveryCall) {
    PlayerProfileFactory* factory = start({{"profile_0", "Ann"}, {"profile_2", "Cy"}});
    struct Case {
        const char* mrpp;  // null: no entry
        int slot;          // -1: no current profile
    } cases[] = {
        {nullptr, -1}, {"0", 0}, {"2", 2}, {"1", -1}, {"7", -1}, {"abc", 0},
        {"-1", -1},    {"2x", 2}, {"", -1}, {"4294967296", -1},
    };
    // Slot -1 makes getPlayerProfile return null, so one comparison covers both outcomes. Leading
    // digits count ("2x" gives 2) and text without any gives 0, but an empty entry gives no
    // profile. 4294967296 is 2^32, which cut to 32 bits would wrongly select slot 0.
    for (const Case& c : cases) {
        if (c.mrpp) {
            store()["mrpp"] = c.mrpp;
        } else {
            store().erase("mrpp");
        }
        EXPECT_EQ(factory->getPlayerProfile(c.slot), factory->getMostRecentPlayerProfile()) << (c.mrpp ? c.mrpp : "none");
    }
    factory->setMostRecentPlayerProfile(2);
    EXPECT_EQ("2", store()["mrpp"]);
    factory->unsetMostRecentPlayerProfile();
    EXPECT_EQ(0u, store().count("mrpp"));
    // Choosing or clearing the current profile changes the stored value without asking for a write
    // of the save.
    EXPECT_EQ(0, env.store().persistCount);
}

// With slots 0 and 2 taken and 0 current, deleting 0 moves mrpp to 2, while deleting 2 leaves it
// at 0. When no profile remains the entry is removed, even if it named an empty slot, as in the
// last case.
TEST_F(PlayerProfileFactoryTest, DeletingMovesTheCurrentProfileToTheLowestSlotLeft) {
    struct Case {
        std::set<int> occupied;
        const char* mrpp;  // null: none recorded
        int deleted;
        const char* mrppAfter;  // null: removed
    } cases[] = {
        {{0, 2}, "0", 0, "2"},  {{0, 2}, "0", 2, "0"},   {{0}, "0", 0, nullptr},
        {{1, 2}, nullptr, 2, "1"}, {{0, 1, 2}, "1", 1, "0"}, {{0}, "2", 0, nullptr},
    };
    for (const Case& c : cases) {
        Values values;
        for (int slot : c.occupied) values["profile_" + std::to_string(slot)] = "P" + std::to_string(slot);
        if (c.mrpp) values["mrpp"] = c.mrpp;
        PlayerProfileFactory* factory = start(values);
        factory->deletePlayerProfile(c.deleted);
        EXPECT_EQ(nullptr, factory->getPlayerProfile(c.deleted));
        EXPECT_EQ(0u, store().count("profile_" + std::to_string(c.deleted)));
        // Presence is checked first, because reading store()["mrpp"] below would insert an empty
        // entry if there were none.
        EXPECT_EQ(c.mrppAfter != nullptr, store().count("mrpp") == 1) << c.deleted;
        if (c.mrppAfter) {
            EXPECT_EQ(c.mrppAfter, store()["mrpp"]) << c.deleted;
        }
        EXPECT_EQ(1, env.store().persistCount);
        // The next round's init needs to load a new set of slots. This comes after the count is
        // checked, since shutting down can persist as well.
        PlayerProfileFactory::destroy();
    }
}

// Slot 1 exists but is empty and slot 9 does not exist; neither may cause a write or disturb the
// current profile.
TEST_F(PlayerProfileFactoryTest, DeletingAnEmptySlotChangesNothing) {
    PlayerProfileFactory* factory = start({{"profile_0", "Ann"}, {"mrpp", "0"}});
    factory->deletePlayerProfile(1);
    factory->deletePlayerProfile(9);
    EXPECT_EQ(1, factory->getPlayerProfileCount());
    EXPECT_EQ("0", store()["mrpp"]);
    EXPECT_EQ(0, env.store().persistCount);
}

// A refused creation leaves the records and mrpp as they were, here even an mrpp of 7 that names
// no slot.
TEST_F(PlayerProfileFactoryTest, CreatingTakesOnlyAnEmptySlotAndAUsableName) {
    PlayerProfileFactory* factory = start({{"profile_0", "Ann,8,10,0,0,_,_,0"}, {"mrpp", "7"}});
    LogCapture log;
    EXPECT_EQ(nullptr, factory->createPlayerProfile(0, "Bob"));
    EXPECT_EQ(nullptr, factory->createPlayerProfile(3, "Bob"));
    // Commas and tabs are dropped from names, so nothing is left of this one.
    EXPECT_EQ(nullptr, factory->createPlayerProfile(1, ",\t,"));
    EXPECT_TRUE(log.contains("no new profile in slot 0: it is taken"));
    EXPECT_TRUE(log.contains("no new profile in slot 3: no such slot"));
    EXPECT_TRUE(log.contains("no new profile in slot 1: the name is empty"));
    EXPECT_EQ("Ann,8,10,0,0,_,_,0", store()["profile_0"]);
    EXPECT_EQ("7", store()["mrpp"]);
    EXPECT_EQ(0, env.store().persistCount);

    // The comma is removed, giving "Bobby". Success also makes the new profile current and
    // persists once.
    PlayerProfile* bob = factory->createPlayerProfile(1, "Bob,by");
    ASSERT_NE(nullptr, bob);
    EXPECT_EQ(bob, factory->getPlayerProfile(1));
    EXPECT_EQ("Bobby,0,0,0,0,_,_,0", store()["profile_1"]);
    EXPECT_EQ("1", store()["mrpp"]);
    EXPECT_EQ(bob, factory->getMostRecentPlayerProfile());
    EXPECT_EQ(1, env.store().persistCount);
}

// The cases build on one another, so flags holds the running sum: 1, then 9 with 8 added, 11 with
// 2, 15 with 4, 31 with 16, 63 with 32, and 62 once bit 1 is cleared. Each change reaches the
// stored record at once, but only online play and the whistle persist it, and repeating a switch
// does not persist again.
TEST_F(PlayerProfileFactoryTest, OnlySomeSwitchesWriteTheSaveFile) {
    PlayerProfile* profile = start({{"profile_0", "Ann"}, {"mrpp", "0"}})->getPlayerProfile(0);
    struct Case {
        const char* name;
        void (*change)(PlayerProfile&);
        int flags;
        int writes;
    } cases[] = {
        {"online on", [](PlayerProfile& p) { p.setOnlinePlayEnabled(true); }, 1, 1},
        {"online on again", [](PlayerProfile& p) { p.setOnlinePlayEnabled(true); }, 1, 0},
        {"whistle", [](PlayerProfile& p) { p.unlockWhistle(); }, 9, 1},
        {"whistle again", [](PlayerProfile& p) { p.unlockWhistle(); }, 9, 0},
        {"corporation", [](PlayerProfile& p) { p.unlockRezCorp(); }, 11, 0},
        {"tower destroyed", [](PlayerProfile& p) { p.destroyRezCorp(); }, 15, 0},
        {"terms", [](PlayerProfile& p) { p.termsAndConditionsAccepted(); }, 31, 0},
        {"moon destroyed", [](PlayerProfile& p) { p.destroyCotm(); }, 63, 0},
        {"online off", [](PlayerProfile& p) { p.setOnlinePlayEnabled(false); }, 62, 1},
    };
    for (const Case& c : cases) {
        env.store().persistCount = 0;
        c.change(*profile);
        EXPECT_EQ("Ann," + std::to_string(c.flags) + ",0,0,0,_,_,0", store()["profile_0"]) << c.name;
        EXPECT_EQ(c.writes, env.store().persistCount) << c.name;
    }
}

// Time 10 is the starting point, so nothing before it counts. Saving at 15 credits 5 seconds to
// the stored 100, and the step at 25 credits 10 more.
TEST_F(PlayerProfileFactoryTest, PlayTimeIsCreditedOnceToTheCurrentProfile) {
    env.setTime(10.0f);
    PlayerProfileFactory* factory = start({{"profile_0", "Ann,0,100,0,0,_,_,0"}, {"profile_1", "Bob"}, {"mrpp", "0"}});
    PlayerProfile* ann = factory->getPlayerProfile(0);
    PlayerProfile* bob = factory->getPlayerProfile(1);

    env.setTime(15.0f);
    ann->save();
    EXPECT_EQ("Ann,0,105,0,0,_,_,0", store()["profile_0"]);
    // The span credited inside the step is not counted again by the nested save.
    env.setTime(25.0f);
    factory->addPlayTime(true);
    EXPECT_EQ(115.0f, ann->getPlayTime());
    EXPECT_EQ("Ann,0,115,0,0,_,_,0", store()["profile_0"]);
    EXPECT_EQ(1, env.store().persistCount);

    // Changing profile credits the time so far to the one that was current.
    env.setTime(27.0f);
    factory->setMostRecentPlayerProfile(1);
    EXPECT_EQ(117.0f, ann->getPlayTime());
    EXPECT_EQ("Ann,0,117,0,0,_,_,0", store()["profile_0"]);
    env.setTime(40.0f);
    factory->addPlayTime(false);
    // Bob's time runs from the change at 27 to 40, which makes 13.
    EXPECT_EQ(13.0f, bob->getPlayTime());
    EXPECT_EQ(117.0f, ann->getPlayTime());

    // The span since the last accounting reaches the store once, at shutdown.
    env.setTime(70.5f);
    env.store().persistCount = 0;
    PlayerProfileFactory::destroy();
    // Another 30.5 seconds bring Bob to 43.5, and the record keeps whole seconds, cut down to 43.
    EXPECT_EQ("Bob,0,43,0,0,_,_,0", store()["profile_1"]);
    EXPECT_EQ("Ann,0,117,0,0,_,_,0", store()["profile_0"]);
    EXPECT_EQ(1, env.store().persistCount);
}

// The 45 seconds from 5 to 50 are dropped rather than saved up for the profile chosen next, which
// gets only the 3 seconds from 50 to 53.
TEST_F(PlayerProfileFactoryTest, WithoutACurrentProfileNoTimeIsCredited) {
    env.setTime(5.0f);
    PlayerProfileFactory* factory = start({{"profile_0", "Ann"}});
    env.setTime(50.0f);
    factory->addPlayTime(true);
    EXPECT_EQ(0.0f, factory->getPlayerProfile(0)->getPlayTime());
    // Time before a profile was chosen belongs to nobody.
    factory->setMostRecentPlayerProfile(0);
    env.setTime(53.0f);
    PlayerProfileFactory::destroy();
    EXPECT_EQ("Ann,0,3,0,0,_,_,0", store()["profile_0"]);
}

// The store of the program itself, on a save file in a temporary home folder.
class SaveFileEnvironment : public HeadlessEnvironment {
public:
    // The layer is given a pointer to the files member, so that member has to outlive it.
    explicit SaveFileEnvironment(const TempFolder& home) {
        services->persistenceLayer = std::make_unique<Dez::SDL2PersistenceLayer>(
            nullptr, Dez::UString((home.path().string() + "/").c_str()), Dez::UString(), &files);
    }
    ~SaveFileEnvironment() override { services->persistenceLayer.reset(); }  // before the files it writes

private:
    // Destroyed before the base class part that holds the layer, which is why the destructor drops
    // the layer explicitly.
    Dez::SDL2Storage files;
};

// The flags are 2 for the corporation plus 8 for the whistle, 10 in all. Play time is the 3700
// added by hand plus the 25 seconds from 3 to 28, credited at shutdown.
TEST(PlayerProfileSaveFileTest, AProfileReachesTheSaveFileByteForByteAndComesBack) {
    TempFolder home;
    {
        SaveFileEnvironment env(home);
        env.setTime(3.0f);
        PlayerProfileFactory::init();
        PlayerProfile* profile = PlayerProfileFactory::instance()->createPlayerProfile(0, "Player");
        ASSERT_NE(nullptr, profile);
        profile->updateLevelStats("MOM", 14, 9, 53);
        profile->setLevelComplete("MOM");
        profile->unlockRezCorp();
        profile->unlockWhistle();
        profile->addPlayTime(3700.0f, false);
        env.setTime(28.0f);
        PlayerProfileFactory::destroy();
    }
    const std::string saved = home.read("pers3.dat");
    // Each key and value is preceded by its length and a comma: "4,mrpp", "1,0", "9,profile_0",
    // then 36 characters of record. The text ends with ",0.".
    EXPECT_EQ("4,mrpp1,09,profile_036,Player,10,3725,1,MOM,14,9,53,0,_,_,0,0.", saved);
    EXPECT_EQ(62u, saved.size());

    // A second environment on the same folder, so the profile can only come from the file.
    SaveFileEnvironment env(home);
    PlayerProfileFactory::init();
    PlayerProfile* again = PlayerProfileFactory::instance()->getMostRecentPlayerProfile();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ("Player,10,3725,1,MOM,14,9,53,0,_,_,0", again->toString());
    // This test has no fixture to do it, and the factory must go before its environment does. The
    // unchanged file afterwards shows that loading and shutting down alter nothing.
    PlayerProfileFactory::destroy();
    EXPECT_EQ(saved, home.read("pers3.dat"));
}

}  // namespace
