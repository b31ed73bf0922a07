// The flow model's four dialogs over the real world map and plain levels:
// what each shows, what its buttons send and how one replaces another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/InputFieldGizmo.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/ui/ProfileGizmo.h"
#include "game/ui/DialogFixture.h"
#include "support/LogCapture.h"

namespace {

// Opens the model's dialogs over a world map or a played level, clicks their buttons and compares
// the messages that arrive in the journal. The dialogs' parts belong to the model and are lent to
// the current scene while shown. They therefore outlive a hide, an unload or an undo, and the
// tests go on reading them afterwards.
class OverlayDialogsTest : public DialogFixture {
protected:
    // The message goes out on a full click, so the press has to be followed by the release.
    static void click(Dez::ButtonGizmo* button) {
        button->mouseDown(nullptr, RozAva::Vector2(0, 0), 0);
        button->mouseUp(nullptr, RozAva::Vector2(0, 0), 0);
    }
    void showMessage(bool skip) {
        // This map is gone when the helper returns, yet later clicks are expected to send id=2, so
        // the model must keep its own copy of the parameters.
        std::map<std::string, std::string> params{{"id", "2"}};
        model->showStatusMessage(Dez::UString("Title"), Dez::UString("Body"), true, "okmsg", true, "cancelmsg", skip,
                                 "skipmsg", &params);
    }
};

TEST_F(OverlayDialogsTest, TheNameFieldStartsEmptyRefusesTheCommaAndStopsAtSixteen) {
    Dez::Scene* world = enterWorld();
    model->askPlayerName(1);
    ASSERT_TRUE(model->isAskingPlayerName());
    Dez::InputFieldGizmo* field = model->getPlayerNameField();
    EXPECT_TRUE(world->containsObject(field));
    type(field, L"A,n");
    EXPECT_EQ(std::string(field->getText().toUtf8()), "An");
    // "An" is already there, so 14 of the 20 letters fit before the limit of 16.
    type(field, std::wstring(20, L'x'));
    EXPECT_EQ(field->getText().length(), 16);

    model->hideAskPlayerName();
    EXPECT_FALSE(model->isAskingPlayerName());
    EXPECT_FALSE(world->containsObject(field));
    model->askPlayerName(1);
    // The field is the same object as before the hide; opening the dialog again must clear it, or
    // the last name typed would show up for another slot.
    EXPECT_EQ(field->getText().length(), 0);
    EXPECT_EQ(model->getPlayerNameFieldValue().length(), 0);
}

TEST_F(OverlayDialogsTest, ReturnSendsWhatAClickOnOkSends) {
    enterWorld();
    model->askPlayerName(2);
    // Drops whatever was sent while the world and the dialog opened, so the two lines counted
    // below come from the two ways of confirming.
    journal.lines.clear();
    click(model->getPlayerNameOkButton());
    model->clickPlayerNameOkButton();
    ASSERT_EQ(journal.lines.size(), 2u);
    EXPECT_EQ(journal.lines[0], "newplayerprofile id=2");
    EXPECT_EQ(journal.lines[1], journal.lines[0]);
}

TEST_F(OverlayDialogsTest, TheSelectionOffersDeleteOnlyForHeldSlotsAndClosesWithTheNameDialog) {
    profiles({"Anna,0,0,0,0,_,_,0", "", "Cid,0,0,0,0,_,_,0"}, 0);
    Dez::Scene* world = enterWorld();
    model->askSelectProfile();
    ASSERT_TRUE(model->isSelectingProfile());
    std::string looks;
    for (int t = 0; t < 3; ++t) {
        Dez::ButtonGizmo* remove = model->getProfileDeleteButton(t);
        EXPECT_TRUE(world->containsObject(remove));
        EXPECT_EQ(remove->getId(), "profdel" + std::to_string(t));
        EXPECT_EQ(remove->params["id"], std::to_string(t));
        // One sign per slot gives a single string to compare: "+-+" means that the empty middle
        // slot offers no delete button. That button is still in the scene, but hidden.
        looks += remove->isVisible() ? '+' : '-';
    }
    EXPECT_EQ(looks, "+-+");
    EXPECT_EQ(std::string(model->getProfileDeleteButton(0)->tooltip.toUtf8()), "Delete");
    EXPECT_EQ(model->getProfileSlotButton(1)->fireMessage, "selectprofile");
    auto* gizmo = dynamic_cast<ProfileGizmo*>(world->getObjectById("profilegizmo"));
    ASSERT_NE(gizmo, nullptr);
    // -1 means that the preview shows no slot yet.
    EXPECT_EQ(gizmo->getProfileIndex(), -1);

    model->askPlayerName(1);
    // The name dialog was opened on top of the selection, and hiding it closes both.
    model->hideAskPlayerName();
    EXPECT_FALSE(model->isSelectingProfile());
    EXPECT_FALSE(world->containsObject(model->getProfileSlotButton(0)));
}

TEST_F(OverlayDialogsTest, AMessageReplacesTheNameDialogAndAnotherMessage) {
    Dez::Scene* world = enterWorld();
    model->askPlayerName(0);
    showMessage(false);
    EXPECT_FALSE(model->isAskingPlayerName());
    ASSERT_TRUE(model->isShowingStatusMessage());
    model->showStatusMessage(Dez::UString("Second"), Dez::UString("Text"), true, "again", false, "", false, "",
                             nullptr);
    EXPECT_TRUE(model->isShowingStatusMessage());
    int titles = 0;
    // Counts how often the title is in the scene: replacing a message must take the old parts out
    // before adding them again, or the title would be listed twice.
    for (Dez::SceneObject* object : world->getObjects()) titles += object == model->getMessageTitle();
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(std::string(model->getMessageTitle()->getText().toUtf8()), "Second");
    EXPECT_FALSE(model->getMessageCancelButton()->isVisible());
    click(model->getMessageOkButton());
    // No id follows the name, so the parameters of the first message are not carried over to one
    // opened with null.
    EXPECT_EQ(journal.lines.back(), "again");

    model->hideStatusMessage();
    EXPECT_FALSE(model->isShowingStatusMessage());
    EXPECT_FALSE(world->containsObject(model->getMessageBody()));
}

TEST_F(OverlayDialogsTest, SkipShowsOnlyWhereTheLevelAllowsIt) {
    struct Case {
        const char* level;
        bool askSkip;
        bool shown;
    };
    // Skip needs both the caller's request and the exact value "true" in the level; "yes" counts
    // as no.
    const Case cases[] = {
        {"<level allowskip='true'/>", true, true},
        {"<level allowskip='false'/>", true, false},
        {"<level allowskip='yes'/>", true, false},
        {"<level allowskip='true'/>", false, false},
    };
    for (const Case& c : cases) {
        playLevel("Skippy", c.level);
        showMessage(c.askSkip);
        EXPECT_EQ(model->getMessageSkipButton()->isVisible(), c.shown) << c.level << " " << c.askSkip;
        click(model->getMessageCancelButton());
        EXPECT_EQ(journal.lines.back(), "cancelmsg id=2");
        model->hideStatusMessage();
    }
}

TEST_F(OverlayDialogsTest, WithoutALevelTheMessageAndUndeletePanelStayClosed) {
    // Neither a world nor a level has been entered, so both calls have to log and return without
    // opening anything.
    LogCapture log;
    showMessage(false);
    model->showConfirmUndelete();
    EXPECT_FALSE(model->isShowingStatusMessage());
    EXPECT_FALSE(model->isShowingConfirmUndelete());
    EXPECT_TRUE(log.contains("no level to show the message dialog over"));
    EXPECT_TRUE(log.contains("no level to show the undelete panel over"));
}

TEST_F(OverlayDialogsTest, BothUndeleteButtonsSendUndeleteNow) {
    playLevel("Plain");
    model->showConfirmUndelete();
    ASSERT_TRUE(model->isShowingConfirmUndelete());
    EXPECT_EQ(plays("dialog"), 1);
    journal.lines.clear();
    click(model->getUndeleteOkButton());
    // The panel is still usable after the first click: sending the message does not close it,
    // which is left to hideConfirmUndelete().
    click(model->getUndeleteYesButton());
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"undeletenow", "undeletenow"}));
    model->hideConfirmUndelete();
    EXPECT_FALSE(model->isShowingConfirmUndelete());
}

TEST_F(OverlayDialogsTest, ALevelUnloadedUnderAShownDialogLeavesTheDialogToTheModel) {
    LevelModel* level = playLevel("Plain");
    showMessage(false);
    model->showConfirmUndelete();
    ASSERT_EQ(model->getCurrentLevelSlot()->get(), level);
    // Moving out of the slot hands the level to the factory, which deletes it together with its
    // scene while both dialogs are still in it.
    LevelFactory::instance()->unloadLevel(std::move(*model->getCurrentLevelSlot()));
    EXPECT_FALSE(model->isShowingStatusMessage());
    EXPECT_FALSE(model->isShowingConfirmUndelete());
    // Reads a button after its scene is gone; this works because the scene did not own it.
    EXPECT_EQ(model->getMessageOkButton()->fireMessage, "okmsg");
}

// An undo deletes the level under the dialogs as an unload does: the
// dialogs stay the model's, out of any scene, and show again over the copy.
TEST_F(OverlayDialogsTest, AnUndoUnderAShownDialogLeavesTheDialogToTheModel) {
    playLevel("Plain");
    model->captureUndoPoint(0);
    model->keepUndoPoint(0, nullptr);
    // Both calls above come first: a point is captured and then kept, and undo() has something to
    // go back to.
    ASSERT_TRUE(model->canUndo());
    showMessage(false);
    model->showConfirmUndelete();
    model->undo(nullptr);
    // A null scene shows that the parts were detached; a pointer left to the deleted scene would
    // break the next attempt to show or hide them.
    EXPECT_EQ(model->getMessageTitle()->getScene(), nullptr);
    EXPECT_EQ(model->getUndeleteOkButton()->getScene(), nullptr);
    showMessage(false);
    // The level is fetched again because the undo has replaced it; the one returned by playLevel()
    // no longer exists.
    EXPECT_EQ(model->getMessageTitle()->getScene(), model->getLevelModel()->getScene());
}

}  // namespace
