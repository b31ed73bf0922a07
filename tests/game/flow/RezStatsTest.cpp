/*
 * Tests the talk with the stats server without a network. Requests made by the game object end up
 * in a recording interface, where kind, address and parameters can be read. Answers are handed
 * straight to the game object from files or strings, and their effect is read from the profile,
 * the labels and the cloud objects in the scene. The clock is set by hand, because uploads and
 * cloud requests depend on the time since the last one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Messenger.h"
#include "game/balls/MubBall.h"
#include "game/online/HttpRequestGetKezcStats.h"
#include "game/online/HttpRequestSetKezcStat.h"
#include "game/online/HttpRequestSetLevelStats.h"
#include "game/ui/CloudGizmo.h"
#include "support/LogCapture.h"
#include "tests/game/flow/RezCorpFixture.h"

namespace {

using Sent = RecordingNetworkInterface::Sent;

// Both texts are wrapped in separators so that only whole pairs match: "height=0" is not found in
// "height=0.5", nor "name=Ann" in "name=Anna".
bool has(const std::string& params, const std::string& pair) {
    return ("&" + params + "&").find("&" + pair + "&") != std::string::npos;
}

class RezStatsTest : public RezCorpFixture {
protected:
    RecordingNetworkInterface& net() { return env.network(); }
    // Includes the player's own cloud and clouds that are already hiding, as long as they are
    // still in the scene.
    std::vector<CloudGizmo*> clouds() {
        std::vector<CloudGizmo*> found;
        for (Dez::SceneObject* object : model->getLevelModel()->getScene()->getObjects())
            if (auto* cloud = dynamic_cast<CloudGizmo*>(object)) found.push_back(cloud);
        return found;
    }
    // Null when the scene has no object of that id or it is not a cloud.
    CloudGizmo* cloud(const std::string& id) {
        return dynamic_cast<CloudGizmo*>(model->getLevelModel()->getScene()->getObjectById(id));
    }
};

// The profile has online play off, so both calls must return without a request, and the connecting
// state must not be entered.
TEST_F(RezStatsTest, WithOnlinePlayOffNothingIsQueued) {
    makeProfile(false, "");
    rez->establishConnection();
    rez->sendLevelStats("Ravine", 12, 30, 95);
    EXPECT_TRUE(net().sent().empty());
    EXPECT_FALSE(rez->isConnecting());
}

// The second call falls while the first request is still unanswered and must add nothing.
TEST_F(RezStatsTest, WithoutAKeyOneKeyRequestIsMadePerRun) {
    makeProfile(true, "");
    LogCapture log;
    rez->establishConnection();
    rez->establishConnection();
    ASSERT_EQ(1u, net().sent().size());
    const Sent& sent = net().sent()[0];
    EXPECT_EQ("GetPlayerKey", sent.op);
    EXPECT_EQ("", sent.kindName);
    EXPECT_EQ("https://stats.kezmire.invalid/zodezezu2.php", sent.url);
    EXPECT_TRUE(has(sent.params, "op=GetPlayerKey"));
    // The dot of the version is escaped as %2e in the parameters.
    EXPECT_TRUE(has(sent.params, "version=1%2e5linux64"));
    EXPECT_TRUE(has(sent.params, "name=Ann"));
    EXPECT_NE(std::string::npos, sent.params.find("hwkey="));
    EXPECT_EQ(std::string::npos, sent.params.find("playerkey"));
    EXPECT_EQ((std::vector<std::string>{"SetKezcStat", "GetKezcStats"}), net().replaceEnabledKinds());
    EXPECT_TRUE(rez->isConnecting());
    // The value is sent to the server but must not show up in the log.
    for (const std::string& line : log.lines()) EXPECT_EQ(std::string::npos, line.find("hwkey"));
}

TEST_F(RezStatsTest, TheStatsHostIsASettingThatMustBeAPlainHostName) {
    const struct {
        const char* setting;
        const char* url;
    } cases[] = {
        {"stats.example.test", "https://stats.example.test/zodezezu2.php"},
        {"evil.test/x?y=", "https://stats.kezmire.invalid/zodezezu2.php"},
        {"", "https://stats.kezmire.invalid/zodezezu2.php"},
    };
    makeProfile(true, "");
    // The setting is read again for each request. A name with a slash or a question mark would
    // change the path of the address, so it is refused as a whole and the default host is used, as
    // it is for an empty setting.
    for (const auto& c : cases) {
        env.setConfigValue("stats_host", c.setting);
        rez->sendGetPlayerKey();
        EXPECT_EQ(c.url, net().sent().back().url) << c.setting;
    }
}

// Without a key the result is still queued, but marked as not valid. The same call made after a
// key has arrived carries it.
TEST_F(RezStatsTest, LevelResultsCarryTheKeyOnlyOnceThereIsOne) {
    makeProfile(true, "");
    rez->sendLevelStats("Ravine", 12, 30, 95);
    ASSERT_EQ(1u, sentOfKind("SetLevelStats").size());
    Sent withoutKey = sentOfKind("SetLevelStats")[0];
    EXPECT_EQ("SetLevelStats", withoutKey.kindName);
    EXPECT_FALSE(withoutKey.valid);
    EXPECT_EQ(std::string::npos, withoutKey.params.find("playerkey"));
    // The parameters come out sorted by name, so the whole text can be compared.
    EXPECT_EQ("balls=12&levelid=Ravine&moves=30&op=SetLevelStats&time=95&version=1%2e5linux64", withoutKey.params);

    PlayerProfileFactory::instance()->getMostRecentPlayerProfile()->setKey("abc123");
    rez->sendLevelStats("Ravine", 12, 30, 95);
    const Sent withKey = sentOfKind("SetLevelStats").back();
    EXPECT_TRUE(withKey.valid);
    EXPECT_TRUE(has(withKey.params, "playerkey=abc123"));
    // Two results were sent, yet the key was asked for only once.
    EXPECT_EQ(1u, sentOfKind("GetPlayerKey").size());
}

// The requests are built before there is a key and turn valid once the profile has one, so
// validity and parameters are worked out when asked for, not stored at construction.
TEST_F(RezStatsTest, TheRequestClassesNameTheirKindAndNeedAKey) {
    makeProfile(true, "");
    HttpRequestGetKezcStats get("h", "/p", rez);
    HttpRequestSetKezcStat set("h", "/p", rez);
    HttpRequestSetLevelStats level("h", "/p", rez);
    EXPECT_EQ("GetKezcStats", get.getKindName());
    EXPECT_EQ("SetKezcStat", set.getKindName());
    EXPECT_EQ("SetLevelStats", level.getKindName());
    EXPECT_FALSE(get.isValid() || set.isValid() || level.isValid());
    PlayerProfileFactory::instance()->getMostRecentPlayerProfile()->setKey("K1");
    EXPECT_TRUE(get.isValid() && set.isValid() && level.isValid());
    EXPECT_EQ("playerkey=K1", set.getParamString());
}

TEST_F(RezStatsTest, TowerUploadsWaitThirtySecondsAndAHeightChangeOfOneUnlessForced) {
    makeProfile(true, "key1");
    env.setTime(90.0f);
    LevelModel* level = playCorp("kezc", triangle(300.0f));
    ASSERT_NE(nullptr, level);
    // Drops whatever loading the level has sent, so that the counts below start at zero.
    net().clear();
    // The uploads are running totals. At 125 only 25 seconds have passed. At 140 the time is up,
    // but the top has moved from 3.0 to 3.9, less than one. At 140.5 it is at 4.2, a change of
    // 1.2, and the second upload goes out.
    const struct {
        float time;
        float top;
        size_t uploads;
    } steps[] = {{100.0f, 300.0f, 1}, {125.0f, 300.0f, 1}, {140.0f, 390.0f, 1}, {140.5f, 420.0f, 2}};
    float placedTop = 300.0f;
    for (const auto& step : steps) {
        for (int i = 0; i < level->getMubBallCount(); ++i) {
            MubBall* ball = level->getMubBall(i);
            // Shifts the balls by the difference from the last step, so the triangle keeps its
            // shape and only its height changes.
            ball->setPosition(ball->getPosition().x, ball->getPosition().y + (step.top - placedTop));
        }
        placedTop = step.top;
        env.setTime(step.time);
        updates(1);
        EXPECT_EQ(step.uploads, sentOfKind("SetKezcStat").size()) << "at " << step.time;
    }
    const Sent last = sentOfKind("SetKezcStat").back();
    EXPECT_EQ("SetKezcStat", last.kindName);
    // The height is the label's, as the refresh a second earlier wrote it.
    EXPECT_TRUE(has(last.params, "height=3%2e9")) << last.params;
    EXPECT_TRUE(has(last.params, "ballCountAttached=3"));
    EXPECT_TRUE(has(last.params, "playerkey=key1"));

    env.setTime(141.0f);
    // Half a second after the last upload and with the height unchanged, neither condition is met.
    // The forced call goes out regardless.
    rez->sendSetKezcStat(true);
    EXPECT_EQ(3u, sentOfKind("SetKezcStat").size());
}

// The message comes one second after the update at 100, well inside the thirty seconds, so the
// upload must be a forced one. Leaving also has to bring the profile's tower up to date with the
// level.
TEST_F(RezStatsTest, LeavingByZoomoutOrExitUploadsAtOnceAndStoresTheTower) {
    for (const char* message : {"zoomout", "exit"}) {
        SCOPED_TRACE(message);
        PlayerProfile* profile = makeProfile(true, "key1");
        env.setTime(100.0f);
        LevelModel* level = playCorp("kezc", triangle(300.0f));
        ASSERT_NE(nullptr, level);
        updates(1);
        // Removes what the update has sent, so the single upload counted below belongs to the
        // message.
        net().clear();
        env.setTime(101.0f);
        RozAva::Messenger::instance()->sendMessage(message, nullptr, nullptr);
        EXPECT_EQ(1u, sentOfKind("SetKezcStat").size());
        EXPECT_EQ(level->deconstitute(), profile->getTower());
        PlayerProfileFactory::instance()->deletePlayerProfile(0);
    }
}

// Forcing an upload skips the waiting rules only. It overrides neither the need for a key nor the
// need for the corporation level, and the two halves of the test take these away in turn.
TEST_F(RezStatsTest, NoUploadOutsideTheCorporationLevelOrWithoutAKey) {
    makeProfile(true, "");
    playCorp("kezc", triangle(300.0f));
    rez->sendSetKezcStat(true);
    rez->sendGetKezcStats();
    EXPECT_TRUE(sentOfKind("SetKezcStat").empty());
    EXPECT_TRUE(sentOfKind("GetKezcStats").empty());
    PlayerProfileFactory::instance()->getMostRecentPlayerProfile()->setKey("key1");
    playCorp("Ravine");
    rez->sendSetKezcStat(true);
    EXPECT_TRUE(sentOfKind("SetKezcStat").empty());
}

// The ball lies at 500 but is not part of a tower, so the request must say 0 and not 5.
TEST_F(RezStatsTest, CloudRequestsSendHeightZeroWithoutAnAttachedBall) {
    makeProfile(true, "key1");
    playCorp("kezc", "b:Walker:0:500:0:0");
    updates(1);
    net().clear();
    rez->sendGetKezcStats();
    ASSERT_EQ(1u, sentOfKind("GetKezcStats").size());
    EXPECT_TRUE(has(sentOfKind("GetKezcStats")[0].params, "height=0"));
}

// A request at 41 holds back those at 50 and 60, which are 9 and 19 seconds later. At 71.5 it is
// 30.5 seconds old and the second one goes out.
TEST_F(RezStatsTest, TheCorporationLevelAsksForCloudsEveryThirtySeconds) {
    makeProfile(true, "key1");
    env.setTime(10.0f);
    playCorp("kezc");
    net().clear();
    for (float t : {41.0f, 50.0f, 60.0f, 71.5f}) {
        env.setTime(t);
        updates(1);
    }
    EXPECT_EQ(2u, sentOfKind("GetKezcStats").size());
}

// One answer does three things: it stores the key in the profile, sets the country and ends the
// connecting state. The key itself must not appear in the log.
TEST_F(RezStatsTest, AKeyAnswerStoresTheKeyAndTheCountry) {
    PlayerProfile* profile = makeProfile(true, "");
    rez->establishConnection();
    LogCapture log;
    RecordingNetworkInterface::answerFromFile(rez, "GetPlayerKey", data("key_ok.xml"));
    EXPECT_STREQ("k3yAbc123", profile->getKey());
    EXPECT_EQ("DE", rez->getCountryCode());
    EXPECT_FALSE(rez->isConnecting());
    EXPECT_TRUE(log.contains("--- connection established ---"));
    for (const std::string& line : log.lines()) EXPECT_EQ(std::string::npos, line.find("k3yAbc123"));
    // Connected: no further key request.
    rez->establishConnection();
    EXPECT_EQ(1u, sentOfKind("GetPlayerKey").size());
}

// The profile already has a key, so the test can tell an answer that is refused from one that
// clears it. The country stays empty as well, so no answer is taken in part.
TEST_F(RezStatsTest, BadKeyAnswersChangeNothing) {
    const char* files[] = {"key_comma.xml", "key_wrong_root.xml", "key_broken.xml"};
    PlayerProfile* profile = makeProfile(true, "old1");
    for (const char* file : files) {
        RecordingNetworkInterface::answerFromFile(rez, "GetPlayerKey", data(file));
        EXPECT_STREQ("old1", profile->getKey()) << file;
        EXPECT_EQ("", rez->getCountryCode()) << file;
    }
    // A null answer stands for a request that brought back no text.
    RecordingNetworkInterface::answer(rez, "GetPlayerKey", nullptr);
    EXPECT_STREQ("old1", profile->getKey());
}

// The player disappears between request and answer. The connecting state must end all the same, or
// the game would go on waiting, but with no profile to hold the key the country is not taken over
// either.
TEST_F(RezStatsTest, AKeyAnswerWithoutAProfileOnlyEndsTheConnecting) {
    makeProfile(true, "");
    rez->establishConnection();
    PlayerProfileFactory::instance()->unsetMostRecentPlayerProfile();
    RecordingNetworkInterface::answerFromFile(rez, "GetPlayerKey", data("key_ok.xml"));
    EXPECT_FALSE(rez->isConnecting());
    EXPECT_EQ("", rez->getCountryCode());
}

// The refresh hides the rank while none is known, and the answer to an upload both fills the label
// and shows it. An error answer is only logged.
TEST_F(RezStatsTest, ARankAnswerFillsTheRankLabel) {
    makeProfile(true, "key1");
    playCorp();
    rez->updateRezCorp();
    EXPECT_FALSE(label("rank")->isVisible());
    RecordingNetworkInterface::answerFromFile(rez, "SetKezcStat", data("rank.xml"));
    EXPECT_STREQ("17", label("rank")->getParam(0).toUtf8());
    EXPECT_TRUE(label("rank")->isVisible());

    LogCapture log;
    RecordingNetworkInterface::answerFromFile(rez, "SetKezcStat", data("stats_error.xml"));
    EXPECT_TRUE(log.contains("Rez::handleSetStat: error: busy"));
}

// Hiding clouds remain in the scene for a while, so all twelve are still counted after the two
// earliest were told to leave. Ten stay visible, with ids 102 to 111.
TEST_F(RezStatsTest, TwelveTowersMakeTwelveCloudsAndTheTwoEarliestLeave) {
    makeProfile(true, "key1");
    playCorp("kezc", triangle(300.0f));
    updates(1);
    RecordingNetworkInterface::answerFromFile(rez, "GetKezcStats", data("twelve_towers.xml"));
    std::vector<CloudGizmo*> others;
    for (CloudGizmo* c : clouds())
        if (c->getId() != "local_player_cloud") others.push_back(c);
    ASSERT_EQ(12u, others.size());
    EXPECT_EQ(nullptr, cloud("kezcorp_cloud_200"));  // height 4.9
    EXPECT_EQ(nullptr, cloud("kezcorp_cloud_300"));  // not a number
    EXPECT_TRUE(cloud("kezcorp_cloud_100")->isHiding());
    EXPECT_TRUE(cloud("kezcorp_cloud_101")->isHiding());
    for (int id = 102; id < 112; ++id) EXPECT_FALSE(cloud("kezcorp_cloud_" + std::to_string(id))->isHiding());
    EXPECT_STREQ("Player 3", cloud("kezcorp_cloud_103")->getPlayerName().toUtf8());
    // A cloud floats at a hundred times its tower's height, so 650 belongs to a height of 6.5.
    EXPECT_FLOAT_EQ(650.0f, cloud("kezcorp_cloud_103")->getTargetY());

    CloudGizmo* own = cloud("local_player_cloud");
    ASSERT_NE(nullptr, own);
    EXPECT_EQ("0", own->getPlayerId());
    EXPECT_STREQ("3.0", own->getHeightText().toUtf8());
}

// The second answer names the same players, so the clouds are found by id and changed in place.
// Player 7 comes without a name and with dateModified instead of timeModified, and either
// attribute is accepted. Player 8 comes without a height, which hides the cloud.
TEST_F(RezStatsTest, ALaterAnswerUpdatesOrHidesAnExistingCloud) {
    makeProfile(true, "key1");
    playCorp();
    const std::string first = "<RezResponse result='ok'><t>"
                              "<HighTowerStat player_id='7' player_name='Bo' height='6.0' timeModified='a'/>"
                              "<HighTowerStat player_id='8' player_name='Cy' height='7.0' timeModified='a'/>"
                              "</t></RezResponse>";
    RecordingNetworkInterface::answer(rez, "GetKezcStats", &first);
    const std::string second = "<RezResponse result='ok'><t>"
                               "<HighTowerStat player_id='7' height='8.5' dateModified='b'/>"
                               "<HighTowerStat player_id='8'/>"
                               "</t></RezResponse>";
    RecordingNetworkInterface::answer(rez, "GetKezcStats", &second);
    EXPECT_STREQ("8.5", cloud("kezcorp_cloud_7")->getHeightText().toUtf8());
    EXPECT_STREQ("8.5", cloud("kezcorp_cloud_7")->getHeightMax().toUtf8());
    EXPECT_STREQ("b", cloud("kezcorp_cloud_7")->getModified().toUtf8());
    // The target moves with the new height: 8.5 * 100 = 850.
    EXPECT_FLOAT_EQ(850.0f, cloud("kezcorp_cloud_7")->getTargetY());
    EXPECT_TRUE(cloud("kezcorp_cloud_8")->isHiding());
}

// An answer can arrive after the player has moved on to another level, where it must be ignored.
// In the corporation level an error answer is logged and makes no cloud, not even the player's
// own.
TEST_F(RezStatsTest, AnswersOutsideTheCorporationLevelOrInErrorMakeNoClouds) {
    makeProfile(true, "key1");
    playCorp("Ravine");
    RecordingNetworkInterface::answerFromFile(rez, "GetKezcStats", data("twelve_towers.xml"));
    EXPECT_TRUE(clouds().empty());
    playCorp("kezc");
    LogCapture log;
    RecordingNetworkInterface::answerFromFile(rez, "GetKezcStats", data("stats_error.xml"));
    EXPECT_TRUE(clouds().empty());
    EXPECT_TRUE(log.contains("Rez::handleGetStats: error: busy"));
}

}  // namespace
