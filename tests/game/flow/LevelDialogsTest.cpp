// The level's messages that open the flow model's dialogs: the retry
// question, the harder goal and the undelete panel, each pausing the game
// until its answer.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Messenger.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/LabelGizmo.h"
#include "game/flow/Controller.h"
#include "game/flow/IslandFactory.h"
#include "game/flow/LevelDialogs.h"
#include "game/ui/DialogFixture.h"
#include "support/LogCapture.h"

namespace {

// The tests reach the dialogs through the Messenger, with no source and no parameters, and read
// the outcome from the model and from the controller's pause state.
class LevelDialogsTest : public DialogFixture {
protected:
    void send(const char* name) { RozAva::Messenger::instance()->sendMessage(name, nullptr, nullptr); }
    bool paused() { return rez->getController()->isPaused(); }
    std::string body() { return model->getMessageBody()->getText().toUtf8(); }
};

TEST_F(LevelDialogsTest, OnlyAFormatForOneIntegerIsFilledIn) {
    struct Case {
        const char* format;
        const char* text;
        bool logged;
    };
    // The number is 7 throughout. One integer conversion passes, with flags and a width if it has
    // them: "%+4i!" pads "+7" to four characters and gives "  +7!". A "%%" counts as text. Another
    // conversion, two of them or none gives the bare number and a log line.
    const Case cases[] = {
        {"Collect %d balls", "Collect 7 balls", false},
        {"%+4i!", "  +7!", false},
        {"100%% in %d", "100% in 7", false},
        {"%s balls", "7", true},
        {"%d of %d", "7", true},
        {"no number", "7", true},
        {"%n", "7", true},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps an earlier case's message from being counted for this
        // one.
        LogCapture log;
        EXPECT_EQ(std::string(formatOneInteger(Dez::UString(c.format), 7).toUtf8()), c.text) << c.format;
        EXPECT_EQ(log.contains("is not a format for one number"), c.logged) << c.format;
    }
}

TEST_F(LevelDialogsTest, TheHarderGoalComesFromTheShownIsland) {
    islands({R"(<island name="N" map="M" icon="I"><level id="Zero" name="N" text="T" ocd="balls,0"/>
                <level id="Timed" name="N" text="T" ocd="time,60"/><level id="Plain" name="N" text="T"/></island>)"});
    // No island map is entered here, so the test fills the island model itself; the goal is looked
    // up in it by level id.
    model->getIslandModel().set(*IslandFactory::instance()->getIsland(0));
    struct Case {
        const char* level;
        const char* text;
    };
    // "Zero" shows that a goal of 0 is still a goal and not taken for none. "Elsewhere" is a level
    // that the island does not list.
    for (const Case& c : {Case{"Zero", "0 balls"}, Case{"Timed", "60 s"}, Case{"Plain", "none"},
                          Case{"Elsewhere", "none"}}) {
        playLevel(c.level);
        send("showocdcriteria");
        ASSERT_TRUE(model->isShowingStatusMessage()) << c.level;
        EXPECT_EQ(body(), c.text) << c.level;
        EXPECT_EQ(std::string(model->getMessageTitle()->getText().toUtf8()), "Goal");
        EXPECT_FALSE(model->getMessageCancelButton()->isVisible());
        EXPECT_TRUE(paused());
        // Hiding must also end the pause, or the next case would start from a paused game.
        send("hideocdcriteria");
        EXPECT_FALSE(model->isShowingStatusMessage());
        EXPECT_FALSE(paused());
    }
}

TEST_F(LevelDialogsTest, RetryAsksWithSkipWhereAllowedAndNoClosesTheQuestion) {
    playLevel("Plain", "<level allowskip='true'/>");
    send("restartlevel");
    ASSERT_TRUE(model->isShowingStatusMessage());
    EXPECT_EQ(body(), "Again?");
    EXPECT_TRUE(model->getMessageSkipButton()->isVisible());
    EXPECT_EQ(model->getMessageSkipButton()->fireMessage, "skiplevel");
    EXPECT_TRUE(paused());
    send("restartlevelno");
    EXPECT_FALSE(model->isShowingStatusMessage());
    EXPECT_FALSE(paused());

    // The question before this one showed its skip button; a level that forbids skipping must not
    // inherit it.
    playLevel("Fixed", "<level allowskip='false'/>");
    send("restartlevel");
    EXPECT_FALSE(model->getMessageSkipButton()->isVisible());
}

TEST_F(LevelDialogsTest, UndeleteConfirmPausesBehindThePanelAndRetryWaitsForIt) {
    playLevel("Plain");
    send("undeleteconfirm");
    EXPECT_TRUE(model->isShowingConfirmUndelete());
    EXPECT_TRUE(paused());
    // The panel still waits for its answer, so the retry question must not open over it.
    send("restartlevel");
    EXPECT_FALSE(model->isShowingStatusMessage());
}

}  // namespace
