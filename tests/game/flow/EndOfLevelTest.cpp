// The end of "Foothold" through its continue button, a skip or another goal:
// the result in the profile, the tower balls, the end movies and the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Messenger.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Scene.h"
#include "game/animation/MoviePlayer.h"
#include "game/flow/Controller.h"
#include "game/flow/FootholdFixture.h"
#include "game/flow/IslandFactory.h"
#include "game/flow/LevelController.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"
#include "physics/World.h"
#include "support/LogCapture.h"
#include "support/BuildPaths.h"

namespace {

using Names = std::vector<std::string>;

// Follows a level from the message or goal that ends it, through the profile record and the end
// movies, to the map. EndOfLevelTest copies the built movies and the tank scene into the test
// environment and starts with the exit goal of "Foothold" reached, while GoalRoadTest plays a tiny
// level that has no exit. The island entries and the profile record are written before the end is
// triggered, since they decide what is recorded and which map comes next. The function here reads
// a built file whole and returns an empty string if it can't be opened.
std::string endOfLevelGameFile(const std::string& path) {
    std::ifstream in(std::string(BuildPaths::gameDir()) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each name is both the folder and the file stem under res/movie. The order is that of the tank
// sequence, except that "eol_2_fillwait" plays a second time after the handle is pulled.
const char* const kEolMovies[] = {"eol_1_in",         "eol_2_fillwait", "eol_2.5_statsin", "eol_3_handleup",
                                  "eol_4_waitclick", "eol_5_handlepull", "eol_6_travel",   "eol_7_islandin"};

// A record with no levels played. The fourth field counts the level entries that follow it, each
// being an id with its best balls, moves and time, as in "1,Foothold,11,20,100". The last field is
// the number of new balls.
const char* const kNoProgress = "Ann,0,0,0,0,_,_,0";

// Island 1 holds the given level entries; its map is the one shown.
void writeIsland(FlowEnvironment& env, Model* model, const std::string& entries) {
    env.write("res/islands/island1.xml",
              "<island name='CHAPTER1_NAME' map='MapIsland1' icon='IMAGE_GLOBAL_ISLAND_1_ICON'>" + entries + "</island>");
    // The XML must be written before this call, because the island taken from the factory on the
    // next line comes from it.
    IslandFactory::init();
    model->getIslandModel().set(*IslandFactory::instance()->getIsland(0));
}

// The store is filled before the factory starts, so that the factory finds the record. A test that
// calls this a second time destroys the old factory first.
void writeProfile(FlowEnvironment& env, const std::string& record) {
    env.store().values() = {{"profile_0", record}, {"mrpp", "0"}};
    PlayerProfileFactory::init();
}

// Looked up on every call, because some tests destroy and rebuild the factory midway and a kept
// pointer would dangle.
PlayerProfile* player() {
    return PlayerProfileFactory::instance()->getMostRecentPlayerProfile();
}

class EndOfLevelTest : public FootholdFixture {
protected:
    EndOfLevelTest() {
        for (const std::string name : kEolMovies) {
            const std::string folder = "res/movie/" + name + "/" + name;
            env.write(folder + ".movie.binuni", endOfLevelGameFile(folder + ".movie.binuni"));
            env.write(folder + ".resrc", endOfLevelGameFile(folder + ".resrc"));
        }
        env.write("res/scenes/EOL.scene", endOfLevelGameFile("res/scenes/EOL.scene"));
        env.write("res/scenes/EOL.resrc", endOfLevelGameFile("res/scenes/EOL.resrc"));
        env.write("cheer.xml",
                  "<list><resources id='cheer'><sound id='SOUND_GLOBAL_CHEER' path='sounds/cheer'/></resources></list>");
        resources->parseResourceFile("cheer.xml", nullptr);
        resources->loadResourceGroup("cheer");
        // The flight's script stamps the start time when it ends.
        finishOpeningFlight();
        // Leaves every test just short of the end: nothing is recorded yet, and a continue, a skip
        // or a goal finishes the level.
        level->reachExitGoal();
    }
    ~EndOfLevelTest() override {
        // Rez goes first, while the profiles and islands it works with still exist.
        Rez::destroy();
        PlayerProfileFactory::destroy();
        IslandFactory::destroy();
    }

    void island(const std::string& entries) { writeIsland(env, model, entries); }
    void profile(const std::string& record) { writeProfile(env, record); }
    LevelController& levelController() { return controller->getLevelController(); }
    void send(const char* name, RozAva::MessageSource* source = nullptr,
              std::map<std::string, std::string>* params = nullptr) {
        RozAva::Messenger::instance()->sendMessage(name, source, params);
    }
    // Gives null if the tank has no such button. It reads through tankScene, so it can't be used
    // while a test has moved the tank away.
    Dez::ButtonGizmo* flushButton() {
        return dynamic_cast<Dez::ButtonGizmo*>(level->tankScene->getObjectById("button_flush"));
    }
    // Runs updates until the flow reaches the state (at most n), noting each
    // movie as it starts.
    Names playUntil(Model::State state, int n = 3000) {
        // The limit keeps a flow that gets stuck from hanging the test, which is why callers check
        // the state again afterwards. The names returned are all those since the test began, not
        // just those of this call.
        for (int i = 0; i < n && model->getState() != state; ++i) step();
        return seen;
    }
    Names playFor(int n) {
        for (int i = 0; i < n; ++i) step();
        return seen;
    }
    // Compares the players present after the update with those of the update before and notes the
    // new ones. A movie that both starts and ends within one update would go unnoticed.
    void step() {
        updates(1);
        // A player that ends may leave its address to the next one, so a
        // player is told by its address and name together.
        std::set<std::pair<MoviePlayer*, std::string>> now;
        for (int i = 0; i < model->getMoviePlayerCount(); ++i) {
            MoviePlayer* player = model->getMoviePlayer(i);
            now.emplace(player, player->getName());
            if (!showing.count({player, player->getName()})) seen.push_back(player->getName());
        }
        // Ended players are forgotten here, so a movie that plays again later is noted again, as
        // "eol_2_fillwait" is.
        showing = now;
    }
    bool sawMovie(const std::string& prefix) const {
        for (const std::string& name : seen) {
            // rfind with position 0 can match only at the start of the name, which makes this a
            // prefix test.
            if (name.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }

    Names seen;
    std::set<std::pair<MoviePlayer*, std::string>> showing;
    LogCapture log;
};

// The number sent is the balls collected less the larger of the goal and the earlier best, and
// never below zero. With 12 collected and 10 required, a best of 11 sends 12 - 11 = 1, bests of 12
// and 14 send none, and no earlier result sends 12 - 10 = 2.
TEST_F(EndOfLevelTest, OnlyBallsBeyondBothTheGoalAndThePreviousBestGoToTheTower) {
    island("<level id='Foothold' name='N' text='T'/><level id='Later' name='N' text='T' depends='Foothold'/>");
    level->ballsCollected = 12;
    level->ballsRequired = 10;
    struct Case {
        const char* record;
        int sent;
    };
    for (const Case& c : {Case{"Ann,0,0,1,Foothold,11,20,100,0,_,_,3", 1}, Case{"Ann,0,0,1,Foothold,12,20,100,0,_,_,3", 0},
                          Case{"Ann,0,0,1,Foothold,14,20,100,0,_,_,3", 0}, Case{"Ann,0,0,0,0,_,_,3", 2}}) {
        // Each case needs a fresh factory, or the balls sent in the case before would still be
        // counted.
        PlayerProfileFactory::destroy();
        profile(c.record);
        EXPECT_EQ(levelController().sendBallsToRezCorp(), c.sent) << c.record;
        EXPECT_EQ(player()->getRezCorpBallCount(), c.sent) << c.record;
        // The 3 is the last field of each record, so the balls sent are added to those already
        // waiting.
        EXPECT_EQ(player()->getNewBallCount(), 3 + c.sent) << c.record;
        EXPECT_EQ(player()->getTower().find("Drained") != std::string::npos, c.sent > 0) << c.record;
    }
    // A skipped level counts by the same rule.
    PlayerProfileFactory::destroy();
    profile("Ann,0,0,1,Foothold,11,20,100,0,_,_,3");
    // Again 12 collected against a best of 11: one ball goes to the tower, and the new balls rise
    // from 3 to 4.
    send("skiplevel");
    EXPECT_EQ(player()->getRezCorpBallCount(), 1);
    EXPECT_EQ(player()->getNewBallCount(), 4);
}

TEST_F(EndOfLevelTest, ContinuePlaysTheTankSequenceAndTheFlushLeadsToTheIslandMap) {
    island("<level id='Foothold' name='N' text='T'/><level id='Later' name='N' text='T' depends='Foothold'/>");
    profile(kNoProgress);
    level->ballsCollected = 12;
    level->ballsRequired = 10;
    level->setStartTime();
    // The fraction tells the two roundings apart: the log line rounds 125.6 to 126, while the
    // profile and the flush button's parameters cut it to 125.
    env.advanceTime(125.6f);
    model->moveCount = 7;
    send("continue");
    // The second continue must do nothing, so the "finished level" line is counted once.
    send("continue");
    EXPECT_EQ(log.count("finished level 'Foothold': balls=12, moves=7, time=126"), 1);
    EXPECT_TRUE(level->isLetterboxed());
    // The joint is removed while the message is handled, before any update runs.
    EXPECT_EQ(level->tankScene->getSimulation()->getJointById("chainTopJoint"), nullptr);
    EXPECT_TRUE(player()->isLevelComplete("Foothold"));
    EXPECT_EQ(player()->getLevelStatBalls("Foothold"), 12);
    EXPECT_EQ(player()->getLevelStatMoves("Foothold"), 7);
    EXPECT_EQ(player()->getLevelStatTime("Foothold"), 125);
    // The save file is written with the result at once.
    EXPECT_NE(env.store().values()["profile_0"].find("Foothold,12,7,125"), std::string::npos);
    EXPECT_GT(env.store().persistCount, 0);
    ASSERT_NE(flushButton(), nullptr);
    // The button carries the result as text in its parameters, so the flush can hand it on without
    // asking the level again.
    EXPECT_EQ(flushButton()->params.at("time"), "125");

    // The sequence stops at the handle until the flush button is clicked.
    EXPECT_EQ(playFor(1500), (Names{"eol_1_in", "eol_2_fillwait", "eol_2.5_statsin", "eol_3_handleup",
                                    "eol_4_waitclick"}));
    EXPECT_EQ(model->getState(), Model::STATE_LEVEL);
    send("submit_and_flush", flushButton(), &flushButton()->params);
    // Disabled as soon as it is used, so the same result can't be flushed twice.
    EXPECT_FALSE(flushButton()->isEnabled());
    playUntil(Model::STATE_ISLAND);
    EXPECT_EQ(model->getState(), Model::STATE_ISLAND);
    // The flow is already on the island map here; the extra updates take in movies that start
    // after the state has changed.
    EXPECT_EQ(playFor(300), (Names{"eol_1_in", "eol_2_fillwait", "eol_2.5_statsin", "eol_3_handleup",
                                   "eol_4_waitclick", "eol_5_handlepull", "eol_2_fillwait", "eol_6_travel",
                                   "eol_7_islandin"}));
    // The map has no button for this level, so this line stands as proof that the animation was
    // asked for, and only once.
    EXPECT_EQ(log.count("level-complete animation: no button 'lb_Foothold'"), 1);
}

TEST_F(EndOfLevelTest, TheFlushButtonActsOnlyAfterContinue) {
    island("<level id='Foothold' name='N' text='T'/>");
    profile(kNoProgress);
    MessageJournal heard;
    RozAva::Messenger::instance()->addListener(&heard);
    send("submit_and_flush", flushButton());
    EXPECT_TRUE(flushButton()->isEnabled());
    EXPECT_EQ(std::count(heard.names.begin(), heard.names.end(), "flush"), 0);
    // The journal is a local object, so it must leave the messenger before the test returns.
    RozAva::Messenger::instance()->removeListener(&heard);
}

TEST_F(EndOfLevelTest, ASkippedLevelIsRecordedAsSkippedWithItsBestsUnchangedAndNoTankMovies) {
    island("<level id='Foothold' name='N' text='T'/><level id='Later' name='N' text='T' depends='Foothold'/>");
    profile(kNoProgress);
    level->ballsCollected = 12;
    model->moveCount = 7;
    send("skiplevel");
    // The skip has already ended the level, so this continue must neither record a second result
    // nor start the tank sequence.
    send("continue");
    EXPECT_EQ(log.count("finished level 'Foothold'"), 1);
    EXPECT_TRUE(level->continueButtonClicked);
    EXPECT_TRUE(player()->isLevelSkipped("Foothold"));
    EXPECT_FALSE(player()->isLevelComplete("Foothold"));
    // The 12 balls and 7 moves set above must not get into the profile: a skip marks the level but
    // leaves its bests at 0.
    EXPECT_EQ(player()->getLevelStatBalls("Foothold"), 0);
    EXPECT_EQ(player()->getLevelStatMoves("Foothold"), 0);
    EXPECT_FALSE(level->isLetterboxed());
    playUntil(Model::STATE_ISLAND);
    EXPECT_EQ(model->getState(), Model::STATE_ISLAND);
    EXPECT_FALSE(sawMovie("eol_"));
}

TEST_F(EndOfLevelTest, AnEntryThatSkipsTheSequenceGoesStraightToTheMap) {
    // The attribute leaves out the letterbox and every tank movie, but the result is still
    // recorded.
    island("<level id='Foothold' name='N' text='T' skipeolsequence='true'/><level id='Later' name='N' text='T'/>");
    profile(kNoProgress);
    send("continue");
    EXPECT_FALSE(level->isLetterboxed());
    playUntil(Model::STATE_ISLAND);
    EXPECT_EQ(model->getState(), Model::STATE_ISLAND);
    EXPECT_FALSE(sawMovie("eol_"));
    EXPECT_TRUE(player()->isLevelComplete("Foothold"));
}

TEST_F(EndOfLevelTest, TheIslandsLastLevelUnlocksTheNextIslandOnlyTheFirstTime) {
    // Foothold is the island's only level and so also its last. The first record has it unplayed
    // and the second has it complete, which makes the second pass a replay.
    island("<level id='Foothold' name='N' text='T' skipeolsequence='true'/>");
    for (const char* record : {kNoProgress, "Ann,0,0,1,Foothold,11,20,100,0,_,_,0"}) {
        PlayerProfileFactory::destroy();
        profile(record);
        // Lets the same level end a second time, as a level that has ended ignores further ends.
        levelController().reset();
        log.clear();
        // Read before the end is handled, since that marks the level complete and would make both
        // passes look like replays.
        const bool replay = player()->isLevelComplete("Foothold");
        levelController().doEndOfLevel("Foothold", false);
        // The level-complete animation looks for the level's button on the
        // island map, which the unlock on the world map does not.
        EXPECT_EQ(log.count("level-complete animation: no button 'lb_Foothold'"), replay ? 1 : 0) << record;
        EXPECT_TRUE(player()->isLevelComplete("Foothold"));
    }
}

TEST_F(EndOfLevelTest, WithoutAProfileOrATankSceneTheLevelStillEnds) {
    island("<level id='Foothold' name='N' text='T'/><level id='Later' name='N' text='T'/>");
    // The tank is away only while the continue is handled and is put back before any update. The
    // missing joint and the missing profile must each be logged without stopping the flow.
    std::unique_ptr<Dez::Scene> tank = std::move(level->tankScene);
    send("continue");
    level->tankScene = std::move(tank);
    EXPECT_TRUE(log.contains("ends without a current profile"));
    EXPECT_TRUE(log.contains("the tank has no 'chainTopJoint'"));
    EXPECT_EQ(log.count("finished level 'Foothold'"), 1);
    playFor(1000);
    // Sent directly, in place of the flush button's message, to release the sequence from its wait
    // at the handle.
    send("flush");
    playUntil(Model::STATE_ISLAND);
    EXPECT_EQ(model->getState(), Model::STATE_ISLAND);
}

// A goal met in a level with an exit ends it in the tank, as the continue
// button does: the result goes with the flush.
TEST_F(EndOfLevelTest, AGoalMetInALevelWithAnExitEndsItThroughTheTank) {
    island("<level id='Foothold' name='N' text='T'/><level id='Later' name='N' text='T' depends='Foothold'/>");
    profile(kNoProgress);
    level->ballsCollected = 2;
    model->moveCount = 5;
    levelController().doEndCriteriaMet(nullptr, "Foothold", false);
    EXPECT_EQ(log.count("finished level 'Foothold': balls=2, moves=5"), 1);
    // That wording belongs to levels without an exit, which go to the map with no tank sequence;
    // GoalRoadTest expects it.
    EXPECT_FALSE(log.contains("(end criteria met)"));
    EXPECT_TRUE(level->continueButtonClicked);
    EXPECT_TRUE(level->isLetterboxed());
    EXPECT_TRUE(player()->isLevelComplete("Foothold"));
    ASSERT_NE(flushButton(), nullptr);
    EXPECT_EQ(flushButton()->params.at("balls"), "2");
    EXPECT_EQ(flushButton()->params.at("moves"), "5");
    // A continue afterwards changes nothing.
    send("continue");
    EXPECT_EQ(log.count("finished level 'Foothold'"), 1);
    EXPECT_EQ(playFor(1500), (Names{"eol_1_in", "eol_2_fillwait", "eol_2.5_statsin", "eol_3_handleup",
                                    "eol_4_waitclick"}));
    send("submit_and_flush", flushButton(), &flushButton()->params);
    playUntil(Model::STATE_ISLAND);
    EXPECT_EQ(model->getState(), Model::STATE_ISLAND);
}

TEST_F(EndOfLevelTest, ALevelOnNoIslandGoesToTheWorldMapWithNoAnimation) {
    // No island is written here, so the level is found on none. The result is still recorded, and
    // only the map that follows differs.
    profile(kNoProgress);
    send("continue");
    EXPECT_TRUE(log.contains("finished level 'Foothold': balls=0, moves=0"));
    EXPECT_TRUE(log.contains("level 'Foothold' is on no island: back to the world map"));
    EXPECT_FALSE(log.contains("level-complete animation"));
    EXPECT_TRUE(player()->isLevelComplete("Foothold"));
    // A goal met afterwards changes nothing.
    levelController().doEndCriteriaMet(nullptr, "Foothold", false);
    EXPECT_EQ(log.count("finished level 'Foothold'"), 1);
    playFor(1500);
    send("flush");
    playUntil(Model::STATE_WORLD);
    EXPECT_EQ(model->getState(), Model::STATE_WORLD);
}

// A level that ends when it hears the message "done".
class GoalRoadTest : public GameFlowFixture {
protected:
    ~GoalRoadTest() override {
        Rez::destroy();
        PlayerProfileFactory::destroy();
        IslandFactory::destroy();
    }
    // Plays the level, sends "done" and notes each state the flow enters
    // until it rests in one of the map states.
    std::vector<Model::State> meetTheGoal(int moves = 0) {
        // The level has no exit, so the goal itself ends it and no continue button or tank takes
        // part.
        LevelModel* level = playLevel("Goaly", "<level><endonmessage id='done'/></level>");
        EXPECT_NE(level, nullptr);
        updates(2);
        // Set once the level is running and before the message, because the result is recorded
        // from this count.
        model->moveCount = moves;
        RozAva::Messenger::instance()->sendMessage("done", nullptr, nullptr);
        std::vector<Model::State> states;
        for (int i = 0; i < 2000; ++i) {
            // Movies run on the application clock, so it is moved on by hand. 2000 steps of 0.01
            // give the flow at most 20 seconds to reach a map.
            env.advanceTime(0.01f);
            updates(1);
            if (model->getState() == Model::STATE_TRANSITION) continue;
            // A state is added only when it differs from the last one noted, so the list gives the
            // order of the states and not how long each lasted.
            if (states.empty() || states.back() != model->getState()) states.push_back(model->getState());
            if (model->getState() == Model::STATE_ISLAND || model->getState() == Model::STATE_WORLD) break;
        }
        return states;
    }
    // A movie of a second on the application clock.
    void stillMovie(const std::string& name) {
        const std::string dir = "res/movie/" + name + "/";
        // Borrows the built levelFadeOut movie under the new name, with a resource list of its own
        // whose group id is "movie_" plus that name.
        env.write(dir + name + ".movie.binuni", endOfLevelGameFile("res/movie/levelFadeOut/levelFadeOut.movie.binuni"));
        env.write(dir + name + ".resrc", "<list><resources id='movie_" + name +
                                             "'><image id='IMAGE_GLOBAL_BLACK_SQUARE_10' path='black'/></resources></list>");
    }

    LogCapture log;
};

TEST_F(GoalRoadTest, TheResultIsRecordedAndTheFlowGoesToTheIslandMap) {
    // The second entry keeps Goaly from being the island's last level, so the flow returns to this
    // island's map instead of unlocking the next one.
    writeIsland(env, model, "<level id='Goaly' name='N' text='T' ocd='moves,5'/><level id='Later' name='N' text='T'/>");
    writeProfile(env, kNoProgress);
    const std::vector<Model::State> states = meetTheGoal(3);
    EXPECT_EQ(log.count("finished level 'Goaly': moves=3"), 1);
    EXPECT_EQ(log.count("(end criteria met)"), 1);
    EXPECT_EQ(states.back(), Model::STATE_ISLAND);
    EXPECT_TRUE(player()->isLevelComplete("Goaly"));
    EXPECT_EQ(player()->getLevelStatMoves("Goaly"), 3);
    // A continue after the goal changes nothing.
    RozAva::Messenger::instance()->sendMessage("continue", nullptr, nullptr);
    EXPECT_EQ(log.count("finished level 'Goaly'"), 1);
}

TEST_F(GoalRoadTest, ACutsceneShowsTheIslandInactiveBeforeItBecomesActive) {
    writeIsland(env, model,
                "<level id='Goaly' name='N' text='T' cutscene='Scene,Scene,Scene'/><level id='Later' name='N' text='T'/>");
    writeProfile(env, kNoProgress);
    stillMovie("Scene");
    const std::vector<Model::State> states = meetTheGoal();
    // The inactive island must come between the cutscene and the active map. The list would also
    // show the map if it turned active early.
    EXPECT_EQ(states, (std::vector<Model::State>{Model::STATE_LEVEL, Model::STATE_CUTSCENE,
                                                 Model::STATE_ISLAND_INACTIVE, Model::STATE_ISLAND}));
    EXPECT_TRUE(player()->isLevelComplete("Goaly"));
}

TEST_F(GoalRoadTest, ALevelNoIslandListsGoesToTheWorldMap) {
    // Only a profile is written, with no island, so the goal leads to the world map just as a
    // continue does in the same case.
    writeProfile(env, kNoProgress);
    const std::vector<Model::State> states = meetTheGoal();
    EXPECT_TRUE(log.contains("level 'Goaly' is on no island: back to the world map"));
    EXPECT_EQ(states.back(), Model::STATE_WORLD);
}

}  // namespace
