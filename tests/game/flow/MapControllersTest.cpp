// The world-map and island-map controllers driven by their messages over the
// real world map: profiles named, picked and deleted, islands opened, levels
// started or turned away.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Messenger.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/InputFieldGizmo.h"
#include "engine/scene/Scene.h"
#include "game/flow/Controller.h"
#include "game/flow/WorldController.h"
#include "game/flow/IslandLevelMarker.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"
#include "game/ui/DialogFixture.h"
#include "game/ui/PopupGizmo.h"
#include "game/ui/ProfileGizmo.h"
#include "support/LogCapture.h"

namespace {

// Five islands of one level each, every one opened by the one before, each
// with its own map level.
std::vector<std::string> chain() {
    // For i = 3 this gives the map "Isle3" with the level "L3", which depends on "L2". A record
    // that lists L1 and L2 as played therefore opens island 3.
    std::vector<std::string> files;
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        files.push_back("<island name='N' map='Isle" + n + "' icon='IMAGE_GLOBAL_ISLAND_1_ICON'><level id='L" + n +
                        "' name='N' text='T'" + (i > 1 ? " depends='L" + std::to_string(i - 1) + "'" : "") +
                        "/></island>");
    }
    return files;
}

// Enough updates for an island to open: its season card shows for a second.
constexpr int kSeasonUpdates = 60;

// The tests send messages, run updates so that queued work happens, and read the result from the
// model, the profile factory and the store.
class MapControllersTest : public DialogFixture {
protected:
    // The map names must match those that chain() gives the islands. The levels can stay empty,
    // because the tests check which level is loaded and not what is in it.
    MapControllersTest() {
        islands(chain());
        for (int i = 1; i <= 5; ++i) {
            const std::string id = "Isle" + std::to_string(i);
            env.write("res/levels/" + id + "/" + id + ".level", "<level/>");
        }
        for (const char* id : {"Route99", "Deliverance", "kezc", "kezcd", "kezc3d", "L1"})
            env.write(std::string("res/levels/") + id + "/" + id + ".level", "<level/>");
    }
    // The top controller's mode controller of the world map.
    WorldController* world() {
        // The mode controller belongs to the current mode. If another mode is active the cast
        // gives null, and the check below reports it.
        auto* found = dynamic_cast<WorldController*>(rez->getController()->getController());
        EXPECT_NE(found, nullptr);
        return found;
    }

    // The parameters go by pointer, so a test can also send a message that has none at all.
    void send(const std::string& name, std::map<std::string, std::string>* params = nullptr,
              RozAva::MessageSource* source = nullptr) {
        RozAva::Messenger::instance()->sendMessage(name, source, params);
    }
    PlayerProfileFactory* factory() { return PlayerProfileFactory::instance(); }
    std::string store(const std::string& key) { return env.store().values()[key]; }
    // Opens island 1 with the given records and waits until its map shows.
    void onIsland(const std::vector<std::string>& records) {
        // The profiles must be in place before the world map is entered, because "island1" without
        // a current profile asks for a name instead of opening the island.
        profiles(records, 0);
        enterWorld();
        send("island1");
        updates(kSeasonUpdates);
        // An ASSERT leaves just this function, not the test that called it, and it needs the
        // function to return void.
        ASSERT_EQ(model->getState(), Model::STATE_ISLAND);
    }
    // An empty id stands for no level, so a failed comparison prints readable text.
    std::string currentLevel() {
        LevelModel* level = model->getCurrentLevelSlot()->get();
        return level ? LevelFactory::instance()->getId(level) : "";
    }
};

TEST_F(MapControllersTest, AnIslandWithoutAProfileWaitsForANewProfileAndThenOpens) {
    profiles({}, 0);
    Dez::Scene* map = enterWorld();
    send("island1");
    EXPECT_TRUE(model->isAskingPlayerName());
    // The pending island counts from 0, so "island1" is stored as 0; -1 means that none is
    // waiting.
    EXPECT_EQ(world()->getPendingIsland(), 0);

    // A name of blanks alone is turned down: no profile is made and the dialog stays open.
    type(model->getPlayerNameField(), L"  ");
    model->clickPlayerNameOkButton();
    EXPECT_EQ(factory()->getPlayerProfileCount(), 0);
    EXPECT_TRUE(model->isAskingPlayerName());

    type(model->getPlayerNameField(), L"Ann");
    // The Return key must do the same as the OK button.
    rez->getController()->handleKeyDown(0, Dez::Keyboard::KEY_RETURN, 0);
    ASSERT_NE(factory()->getPlayerProfile(0), nullptr);
    EXPECT_EQ(std::string(factory()->getPlayerProfile(0)->getName().toUtf8()), "Ann");
    EXPECT_EQ(store("mrpp"), "0");
    // The waiting island is cleared as it is used, so it cannot open a second time.
    EXPECT_EQ(world()->getPendingIsland(), -1);
    EXPECT_FALSE(model->isAskingPlayerName());
    EXPECT_EQ(plays("cheer"), 1);
    EXPECT_FALSE(map->containsObject(model->getPlayerNameField()));
    // No second click is needed: naming the profile goes on to the island, whose card needs these
    // updates.
    updates(kSeasonUpdates);
    EXPECT_EQ(model->getState(), Model::STATE_ISLAND);
    EXPECT_EQ(LevelFactory::instance()->getId(model->getIslandLevelSlot()->get()), "Isle1");
}

TEST_F(MapControllersTest, CancellingKeepsThePendingIslandUntilTheNextReset) {
    profiles({}, 0);
    enterWorld();
    send("island1");
    send("cancelplayerprofile");
    EXPECT_FALSE(model->isAskingPlayerName());
    EXPECT_FALSE(model->isSelectingProfile());
    // Cancelling closes the dialog but does not forget the island; reset() is what clears it.
    EXPECT_EQ(world()->getPendingIsland(), 0);
    world()->reset();
    EXPECT_EQ(world()->getPendingIsland(), -1);
}

TEST_F(MapControllersTest, ANewProfileTakesTheLowestEmptySlotAndLeavesTheOthersUntouched) {
    // Slot 1 is both empty and marked as the most recent, so no profile is current although two
    // exist, and the island asks for a name.
    profiles({"Anna,0,0,0,0,_,_,0", "", "Cid,0,0,0,0,_,_,0"}, 1);
    // Comparing the whole stored records later shows a change to any of their fields.
    const std::string first = store("profile_0");
    const std::string third = store("profile_2");
    enterWorld();
    send("island1");
    ASSERT_TRUE(model->isAskingPlayerName());
    // The OK button carries the slot in its "id" parameter, and this is how the handler learns
    // where the new profile goes.
    EXPECT_EQ(model->getPlayerNameOkButton()->params["id"], "1");
    type(model->getPlayerNameField(), L"Ann");
    model->clickPlayerNameOkButton();
    ASSERT_NE(factory()->getPlayerProfile(1), nullptr);
    EXPECT_EQ(std::string(factory()->getPlayerProfile(1)->getName().toUtf8()), "Ann");
    EXPECT_EQ(store("profile_0"), first);
    EXPECT_EQ(store("profile_2"), third);
}

TEST_F(MapControllersTest, WithEverySlotTakenTheSelectionOpensInsteadOfTheNameDialog) {
    profiles({"Anna,0,0,0,0,_,_,0", "Ben,0,0,0,0,_,_,0", "Cid,0,0,0,0,_,_,0"}, 0);
    enterWorld();
    // The slots are full, so the island needs a profile while there is no free place for a new
    // one.
    factory()->unsetMostRecentPlayerProfile();
    send("island1");
    EXPECT_FALSE(model->isAskingPlayerName());
    EXPECT_TRUE(model->isSelectingProfile());
}

TEST_F(MapControllersTest, ProfileMessagesActOnlyOnSlotsZeroToTwo) {
    profiles({"Anna,0,0,0,0,_,_,0"}, 0);
    enterWorld();
    model->askPlayerName(0);
    // With a name typed in and the dialog open, an id that was wrongly accepted would create or
    // rename a profile, and the checks below would see it.
    type(model->getPlayerNameField(), L"Ann");
    LogCapture log;
    // The id must be exactly one of the slot numbers: "01" is refused although it could be read as
    // 1.
    for (const char* id : {"3", "-1", "x", "", "01"}) {
        std::map<std::string, std::string> params{{"id", id}};
        send("newplayerprofile", &params);
        send("deleteprofileyes", &params);
    }
    send("newplayerprofile");
    EXPECT_EQ(factory()->getPlayerProfileCount(), 1);
    EXPECT_EQ(std::string(factory()->getPlayerProfile(0)->getName().toUtf8()), "Anna");
    // Five ids with two messages each make ten refusals; the message without parameters is the
    // eleventh.
    EXPECT_EQ(log.count("no profile slot in the message's \"id\""), 11);
}

TEST_F(MapControllersTest, DeletingAProfileAsksFirstThenEmptiesTheSlotAndReopensTheSelection) {
    profiles({"Anna,0,0,0,0,_,_,0", "Ben,0,0,0,0,_,_,0"}, 0);
    enterWorld();
    send("showselectprofile");
    ASSERT_TRUE(model->isSelectingProfile());
    // Pressing and releasing goes through the button's own message and parameters, so this also
    // checks that they name slot 1.
    model->getProfileDeleteButton(1)->mouseDown(nullptr, RozAva::Vector2(0, 0), 0);
    model->getProfileDeleteButton(1)->mouseUp(nullptr, RozAva::Vector2(0, 0), 0);
    EXPECT_FALSE(model->isSelectingProfile());
    ASSERT_TRUE(model->isShowingStatusMessage());
    // The question replaces the selection on screen, and nothing is deleted before it is answered.
    EXPECT_EQ(std::string(model->getMessageBody()->getText().toUtf8()), "Sure?");
    EXPECT_FALSE(model->getMessageSkipButton()->isVisible());

    Dez::ButtonGizmo* yes = model->getMessageOkButton();
    yes->mouseDown(nullptr, RozAva::Vector2(0, 0), 0);
    yes->mouseUp(nullptr, RozAva::Vector2(0, 0), 0);
    EXPECT_EQ(factory()->getPlayerProfile(1), nullptr);
    EXPECT_EQ(store("profile_1"), "");
    EXPECT_FALSE(model->isShowingStatusMessage());
    EXPECT_TRUE(model->isSelectingProfile());
    // An empty slot has nothing to delete, so its delete button goes while that of slot 0 stays.
    EXPECT_FALSE(model->getProfileDeleteButton(1)->isVisible());
    EXPECT_TRUE(model->getProfileDeleteButton(0)->isVisible());
}

TEST_F(MapControllersTest, SelectingAProfileMakesItCurrentAndSavesOnlyFromAProfileButton) {
    profiles({"Anna,0,0,0,0,_,_,0", "Ben,0,0,0,0,_,_,0"}, 0);
    enterWorld();
    model->askSelectProfile();
    LogCapture log;
    // The slot comes from the button that sent the message. Without a source there is no slot, so
    // the selection stays open.
    send("selectprofile");
    EXPECT_TRUE(log.contains("\"selectprofile\" came from no profile button"));
    EXPECT_TRUE(model->isSelectingProfile());

    // The exact count shows that one selection writes the store once.
    const int persists = env.store().persistCount;
    send("selectprofile", nullptr, model->getProfileSlotButton(1));
    EXPECT_EQ(factory()->getMostRecentPlayerProfile(), factory()->getPlayerProfile(1));
    EXPECT_EQ(env.store().persistCount, persists + 1);
    EXPECT_FALSE(model->isSelectingProfile());

    model->askSelectProfile();
    // Slot 2 is empty, so picking it asks for a name and passes the slot on to the OK button.
    send("selectprofile", nullptr, model->getProfileSlotButton(2));
    EXPECT_TRUE(model->isAskingPlayerName());
    EXPECT_EQ(model->getPlayerNameOkButton()->params["id"], "2");
}

TEST_F(MapControllersTest, TheSixthIslandIsIgnored) {
    profiles({"Anna,0,0,0,0,_,_,0"}, 0);
    enterWorld();
    LogCapture log;
    send("island6");
    send("island6showtext");
    // Gives anything that was queued by mistake the time to run before the state is checked.
    updates(5);
    EXPECT_EQ(model->getState(), Model::STATE_WORLD);
    EXPECT_FALSE(model->isIslandNameRunning());
    // One line for each of the two messages.
    EXPECT_EQ(log.count("there is no island 6"), 2);
}

TEST_F(MapControllersTest, TheTowerLevelFollowsTheProfileAndNeedsOne) {
    struct Case {
        const char* record;
        const char* level;
    };
    // The first record has no levels played, the other two have the same three. Those two differ
    // in the second field, 0 against 4, and this alone changes the level from "kezc3d" to "kezcd".
    const Case cases[] = {
        {"P,0,0,0,0,_,_,0", "kezc"},
        {"P,0,0,3,L1,0,9,9,L2,0,9,9,L3,0,9,9,0,_,_,0", "kezc3d"},
        {"P,4,0,3,L1,0,9,9,L2,0,9,9,L3,0,9,9,0,_,_,0", "kezcd"},
    };
    for (const Case& c : cases) {
        // The old profiles would save themselves over the new records.
        PlayerProfileFactory::destroy();
        profiles({c.record}, 0);
        enterWorld();
        updates(5);
        ASSERT_EQ(model->getState(), Model::STATE_WORLD);
        send("kezcorp");
        updates(10);
        EXPECT_EQ(currentLevel(), c.level) << c.record;
    }
    factory()->unsetMostRecentPlayerProfile();
    // The last case ended in a tower level, so the world map must be entered again before its
    // controller can answer the message.
    model->queueState(Model::STATE_WORLD);
    updates(1);
    LogCapture log;
    send("kezcorp");
    EXPECT_TRUE(log.contains("no tower level without a profile"));
}

TEST_F(MapControllersTest, TwoLevelClicksInOneUpdateStartOneLevel) {
    onIsland({"P,0,0,0,0,_,_,0"});
    LogCapture log;
    send("pl_L1");
    // The second click arrives before an update has run the work queued by the first, and it must
    // not queue the level again.
    send("pl_L1");
    updates(10);
    EXPECT_EQ(log.count("playing level 'L1'"), 1);
    EXPECT_EQ(currentLevel(), "L1");
}

TEST_F(MapControllersTest, Route99WaitsForTheObservatory) {
    onIsland({"P,0,0,0,0,_,_,0"});
    send("pl_Route99");
    updates(3);
    // The pop-up belongs to the scene of the island's map, so it is looked up there and not in a
    // level.
    Dez::Scene* map = (*model->getIslandLevelSlot())->getScene();
    auto* popup = dynamic_cast<PopupGizmo*>(map->getObjectById("route99popup"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(std::string(popup->getBodyLabel()->getText().toUtf8()), "Go away and come back at the end");
    EXPECT_EQ(model->getState(), Model::STATE_ISLAND);
    send("hideroute99popup");
    EXPECT_EQ(map->getObjectById("route99popup"), nullptr);

    // Completing this one level is what turns the pop-up into a start of the level.
    factory()->getPlayerProfile(0)->setLevelComplete("ObservatoryObservationStation");
    send("pl_Route99");
    updates(10);
    EXPECT_EQ(currentLevel(), "Route99");
}

TEST_F(MapControllersTest, LevelAndMovieNamesFromTheMapMustBeSafe) {
    onIsland({"P,0,0,0,0,_,_,0"});
    LogCapture log;
    // Level names become parts of file paths, as in "res/levels/L1/L1.level", so a name with a
    // slash is refused before anything is loaded.
    send("pl_../x");
    send("pm_a/b");
    updates(5);
    EXPECT_TRUE(log.contains("refusing to play the level '../x'"));
    EXPECT_TRUE(log.contains("refusing to play the movie 'a/b'"));
    EXPECT_EQ(model->getState(), Model::STATE_ISLAND);
    // A refusal must leave the player able to click something else on the same map.
    EXPECT_TRUE(env.mouse(0).isEnabled());
}

TEST_F(MapControllersTest, TheSeasonCardShowsBeforeTheMapLoadsAndALoadedMapIsKept) {
    // With L1 and L2 played, the third island is open and the fourth is not.
    profiles({"P,0,0,2,L1,0,9,9,L2,0,9,9,0,_,_,0"}, 0);
    enterWorld();
    send("island3");
    // 45 updates are 0.9 seconds, still within the card's second, so neither the state nor the map
    // slot may have changed.
    updates(45);
    EXPECT_EQ(model->getState(), Model::STATE_WORLD);
    EXPECT_EQ(model->getIslandLevelSlot()->get(), nullptr);
    // The remaining 15 updates bring the total to the 60 that an island needs.
    updates(kSeasonUpdates - 45);
    ASSERT_EQ(model->getState(), Model::STATE_ISLAND);
    // The address is kept to show later that the second visit finds the same object.
    LevelModel* map = model->getIslandLevelSlot()->get();
    EXPECT_EQ(LevelFactory::instance()->getId(map), "Isle3");

    send("zoomout");
    updates(10);
    ASSERT_EQ(model->getState(), Model::STATE_WORLD);
    LogCapture log;
    send("island3");
    updates(kSeasonUpdates);
    EXPECT_EQ(model->getState(), Model::STATE_ISLAND);
    EXPECT_EQ(model->getIslandLevelSlot()->get(), map);
    // Loading the map again would bring its name into the log.
    EXPECT_FALSE(log.contains("Isle3"));

    send("zoomout");
    updates(10);
    // Another island does replace the kept map, and its markers must change along with it.
    send("island1");
    updates(kSeasonUpdates);
    EXPECT_EQ(LevelFactory::instance()->getId(model->getIslandLevelSlot()->get()), "Isle1");
    EXPECT_EQ(model->getIslandModel().getMarkers().front()->getId(), "L1");
}

TEST_F(MapControllersTest, ZoomOutReturnsToTheWorldMap) {
    onIsland({"P,0,0,0,0,_,_,0"});
    send("zoomout");
    updates(10);
    EXPECT_EQ(model->getState(), Model::STATE_WORLD);
}

}  // namespace
