// The in-level messages that read or change the current profile: the stats
// check box, the terms pop-up and the undelete ending.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Messenger.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "game/flow/Controller.h"
#include "game/level/LevelModel.h"
#include "game/level/UndoEffect.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"
#include "game/ui/DialogFixture.h"
#include "game/ui/PopupGizmo.h"
#include "physics/ForceField.h"
#include "physics/World.h"
#include "support/LogCapture.h"

namespace {

const char* const kPopupResources =
    "<list><resources id='popups'><SetDefaults path='images/' idprefix='IMAGE_GLOBAL_'/>"
    "<image id='WIDEBUTTON_UP' path='wide_up'/><image id='WIDEBUTTON_OVER' path='wide_over'/>"
    "<SetDefaults path='sounds/' idprefix='SOUND_SCENE_KEZC3D_'/><sound id='MOMSTARTUP' path='momstartup'/>"
    "</resources></list>";

class LevelProfileMessagesTest : public DialogFixture {
protected:
    LevelProfileMessagesTest() {
        // The file must exist before it is parsed, and the group must be known before it can be
        // loaded, so these three steps keep their order.
        env.write("popups.xml", kPopupResources);
        resources->parseResourceFile("popups.xml", nullptr);
        resources->loadResourceGroup("popups");
    }
    // Some handlers look at the source of a message, so a test can pass one; by default there is
    // none.
    void send(const char* name, RozAva::MessageSource* source = nullptr) {
        RozAva::Messenger::instance()->sendMessage(name, source, nullptr);
    }
    PlayerProfileFactory* factory() { return PlayerProfileFactory::instance(); }
    PlayerProfile* profile() { return factory()->getMostRecentPlayerProfile(); }
    // Looks the pop-up up anew on each call, so null means that the level's scene holds no pop-up
    // under this id at that moment.
    PopupGizmo* termsPopup() {
        return dynamic_cast<PopupGizmo*>(model->getLevelModel()->getScene()->getObjectById("termsandconditionspopup"));
    }
    // Counts by type and not by id, which also finds a pop-up left behind under another id.
    int popupsIn(Dez::Scene* scene) {
        const auto& objects = scene->getObjects();
        return int(std::count_if(objects.begin(), objects.end(),
                                 [](Dez::SceneObject* o) { return dynamic_cast<PopupGizmo*>(o) != nullptr; }));
    }
    // The undo effect lives in the overlay scene, not in the level's own scene.
    int undoEffects() {
        const auto& objects = model->getOverlayScene()->getObjects();
        return int(std::count_if(objects.begin(), objects.end(),
                                 [](Dez::SceneObject* o) { return dynamic_cast<UndoEffect*>(o) != nullptr; }));
    }
    // A button without images. It serves as the message source, and the handler reads its down
    // state.
    Dez::ButtonGizmo checkBox{"submit_level_stats", 0.0f, nullptr, nullptr, nullptr,
                              nullptr,              nullptr, nullptr, nullptr, nullptr};
};

TEST_F(LevelProfileMessagesTest, TheStatsCheckBoxSetsTheOnlineSwitchOnlyFromAButton) {
    profiles({"Ann"}, 0);
    playLevel("Plain");
    LogCapture log;
    // This sets the state without a click, so no message goes out until the test sends one.
    checkBox.setIsDown(true);
    send("update_submit_level_stats", &checkBox);
    EXPECT_TRUE(profile()->isOnlinePlayEnabled());
    EXPECT_TRUE(log.contains("submit level stats: ON"));
    // The second field of the record has gone from 0 to 1, which shows that the change reaches the
    // store at once.
    EXPECT_EQ(env.store().values()["profile_0"], "Ann,1,0,0,0,_,_,0");

    send("update_submit_level_stats");  // not from the check box
    // The switch keeps its last value. A handler that took a missing source for a released button
    // would have turned it off here.
    EXPECT_TRUE(profile()->isOnlinePlayEnabled());
    EXPECT_FALSE(log.contains("submit level stats: OFF"));

    checkBox.setIsDown(false);
    send("update_submit_level_stats", &checkBox);
    EXPECT_FALSE(profile()->isOnlinePlayEnabled());
    EXPECT_TRUE(log.contains("submit level stats: OFF"));
}

TEST_F(LevelProfileMessagesTest, TheTermsPopupDependsOnTheMachineLevelAndTheAnswer) {
    struct Case {
        const char* record;  // "" for no profile
        const char* title;
        const char* button1;
        const char* button2;  // "" for none
    };
    // The text is "before" until the record lists the level MOM, "terms" while the answer is open
    // and "after" once it is given. The last two records differ in their second field alone, 0
    // against 16. The "terms" case is the one with two buttons: the first accepts, the second just
    // closes.
    const Case cases[] = {
        {"", "before", "hidekezcpopup", ""},
        {"Ann", "before", "hidekezcpopup", ""},
        {"Ann,0,0,1,MOM,10,5,60,0,_,_,0", "terms", "accepttermsandconditions", "hidekezcpopup"},
        {"Ann,16,0,1,MOM,10,5,60,0,_,_,0", "after", "hidekezcpopup", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // The factory goes before the store is cleared, because its profiles could otherwise save
        // themselves over the next case's record.
        PlayerProfileFactory::destroy();
        env.store().values().clear();
        profiles({c.record}, 0);
        playLevel("Terms");
        send("showtermsandconditions");
        PopupGizmo* popup = termsPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isModal());
        EXPECT_EQ(std::string(popup->getTitleLabel()->getText().toUtf8()), c.title);
        ASSERT_NE(popup->getButton1(), nullptr);
        EXPECT_EQ(popup->getButton1()->fireMessage, c.button1);
        if (*c.button2) {
            ASSERT_NE(popup->getButton2(), nullptr);
            EXPECT_EQ(popup->getButton2()->fireMessage, c.button2);
        } else {
            EXPECT_EQ(popup->getButton2(), nullptr);
        }
        send("hidekezcpopup");
        EXPECT_EQ(termsPopup(), nullptr);
        // The id lookup above would miss a pop-up added twice or under another id; this count
        // would not.
        EXPECT_EQ(popupsIn(model->getLevelModel()->getScene()), 0);
    }
}

TEST_F(LevelProfileMessagesTest, AcceptingTheTermsIsStoredAndClosesThePopup) {
    profiles({"Ann,0,0,1,MOM,10,5,60,0,_,_,0"}, 0);
    playLevel("Terms");
    send("showtermsandconditions");
    ASSERT_NE(termsPopup(), nullptr);
    // Setting up the profile and the level may already have written the store, so the test
    // compares with this count and not with zero.
    const int persisted = env.store().persistCount;
    send("accepttermsandconditions");
    EXPECT_TRUE(profile()->areTermsAndConditionsAccepted());
    // Accepting turns the second field from 0 to 16 and leaves the level's numbers as they were.
    EXPECT_EQ(env.store().values()["profile_0"], "Ann,16,0,1,MOM,10,5,60,0,_,_,0");
    EXPECT_GT(env.store().persistCount, persisted);
    EXPECT_EQ(termsPopup(), nullptr);
    int momStartups = 0;
    // Each call that names the sound adds one, so the sum also shows a sound that was started
    // twice.
    for (const std::string& call : env.sounds().calls) momStartups += call.find("momstartup") != std::string::npos;
    EXPECT_EQ(momStartups, 1);
    EXPECT_EQ(undoEffects(), 1);
}

TEST_F(LevelProfileMessagesTest, WithoutAProfileTheTermsCannotBeAcceptedAndNoPopupOpensDuringTheUndoEffect) {
    // There are no records, and 7 lies outside the slots 0 to 2, so no profile is current.
    profiles({}, 7);
    playLevel("Terms");
    LogCapture log;
    send("accepttermsandconditions");
    EXPECT_TRUE(log.contains("without a current profile"));
    EXPECT_EQ(undoEffects(), 0);

    // The effect is put in directly, without an undo. The assertion below makes sure that it runs,
    // since otherwise a missing pop-up would prove nothing.
    model->getOverlayScene()->addObject(std::make_unique<UndoEffect>(*rez->getLevelHost(), nullptr));
    updates(1);
    ASSERT_TRUE(model->isUndoEffectInProgress());
    send("showtermsandconditions");
    EXPECT_EQ(termsPopup(), nullptr);
}

TEST_F(LevelProfileMessagesTest, TheStorySwitchesChangeTheCurrentProfileOnTheMapsToo) {
    profiles({"Ann"}, 0);
    enterWorld();
    // These two are sent from the world map and the whistle message from a level, so the switches
    // must be handled in both places.
    send("unlockkezcorp");
    send("destroycotm");
    EXPECT_TRUE(profile()->isRezCorpUnlocked());
    EXPECT_TRUE(profile()->isCotmDestroyed());
    EXPECT_FALSE(profile()->isWhistleUnlocked());
    playLevel("Plain");
    send("unlockwhistle");
    EXPECT_TRUE(profile()->isWhistleUnlocked());
    // The second field reads 42 once all three switches are set, so the later messages kept what
    // the earlier ones had stored.
    EXPECT_EQ(env.store().values()["profile_0"], "Ann,42,0,0,0,_,_,0");

    factory()->unsetMostRecentPlayerProfile();
    LogCapture log;
    send("unlockwhistle");
    EXPECT_TRUE(log.contains("'unlockwhistle' without a current profile changes nothing"));
}

class UndeleteTest : public LevelProfileMessagesTest {
protected:
    // Writes the scene before playLevel() loads it, then opens the panel that "undeletenow"
    // answers. The field starts disabled, so finding it enabled later is the ending's doing.
    LevelModel* playUndelete(bool withField) {
        env.write("res/levels/Undelete/Undelete.scene",
                  withField ? "<scene><linearforcefield id='skeletonfield' force='0,-10' enabled='false'/></scene>"
                            : "<scene/>");
        LevelModel* level = playLevel("Undelete");
        send("undeleteconfirm");
        EXPECT_TRUE(model->isShowingConfirmUndelete());
        return level;
    }
    // The journal line marks the end of the whole sequence, after its last queued action.
    bool delivered() {
        return std::find(journal.lines.begin(), journal.lines.end(), "END_DELIVERANCE") != journal.lines.end();
    }
    // The flow's actions count updates, 50 to the second.
    void runFor(float seconds) { updates(int(seconds * 50.0f)); }
};

TEST_F(UndeleteTest, TheEndingLetterboxesFallsThroughTheLevelAndDestroysTheTower) {
    profiles({"Ann"}, 0);
    LevelModel* level = playUndelete(true);
    send("undeletenow");
    // No update has run since the message, so the checks up to the tower's destruction cover what
    // the handler does at once, before the camera moves.
    EXPECT_FALSE(rez->getController()->isPaused());
    EXPECT_FALSE(model->isShowingConfirmUndelete());
    EXPECT_FALSE(env.mouse(0).getButtonsEnabled());
    EXPECT_TRUE(level->isLetterboxed());
    EXPECT_TRUE(level->getScene()->getSimulation()->getForceFieldById("skeletonfield")->enabled);
    EXPECT_TRUE(profile()->isRezCorpDestroyed());

    // Three camera flights of 4, 6 and 10 seconds and a pause of 2.
    runFor(21.5f);
    // The sequence lasts 4 + 6 + 10 + 2 = 22 seconds, or 1100 updates. 21.5 seconds are 1075
    // updates and fall short of it; the next 50 bring the total to 1125.
    EXPECT_FALSE(delivered());
    runFor(1.0f);
    EXPECT_TRUE(delivered());
}

TEST_F(UndeleteTest, WithoutTheFieldOrAProfileTheEndingStillRuns) {
    profiles({}, 7);
    playUndelete(false);
    LogCapture log;
    // A missing field and a missing profile are each logged and passed over, and the flights are
    // still queued.
    send("undeletenow");
    EXPECT_TRUE(log.contains("no force field 'skeletonfield'"));
    EXPECT_TRUE(log.contains("without a current profile"));
    // 23 seconds are 1150 updates, more than the 1100 that the sequence needs.
    runFor(23.0f);
    EXPECT_TRUE(delivered());
}

}  // namespace
