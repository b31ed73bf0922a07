// Transitions as queued scripts: the level card, the level loaded behind it,
// the world map, cutscenes and the credits.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Messenger.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Scene.h"
#include "game/animation/MovieFactory.h"
#include "game/animation/MoviePlayer.h"
#include "game/flow/IslandFactory.h"
#include "game/flow/IslandModel.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfileFactory.h"
#include "game/render/RezRenderer.h"
#include "support/GameFlowFixture.h"
#include "support/LogCapture.h"
#include "support/MapFixture.h"
#include "support/BuiltGameEnvironment.h"
#include "support/BuildPaths.h"

namespace {

// Binary mode matters here: movie files are read through this as well as text, and they must come
// through byte for byte.
std::string readGameFile(const std::string& path) {
    std::ifstream in(std::string(BuildPaths::gameDir()) + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Copies the names at the moment of the call. Movies start and end within an update, so a test
// that needs the state before and after one has to ask twice.
std::vector<std::string> playingMovies(Model* model) {
    std::vector<std::string> names;
    for (int i = 0; i < model->getMoviePlayerCount(); ++i) names.push_back(model->getMoviePlayer(i)->getName());
    return names;
}

bool playing(Model* model, const std::string& movie) {
    const std::vector<std::string> names = playingMovies(model);
    return std::find(names.begin(), names.end(), movie) != names.end();
}

// The built game data, where each pause and resume of the loop clock is
// noted with what the flow holds at that moment.
class GameEnvironment : public BuiltGameEnvironment {
public:
    void pauseTime() override {
        // The note is taken before the call is passed on, so it tells what the flow held when the
        // pause was asked for.
        note("pause");
        BuiltGameEnvironment::pauseTime();
    }
    void resumeTime() override {
        note("resume");
        BuiltGameEnvironment::resumeTime();
    }
    void note(const std::string& what) {
        Model* model = Rez::instance()->model;
        // The clock may be paused while the game is still starting and has no model or level slot.
        // Such pauses are passed on without a note.
        if (!model || !model->getCurrentLevelSlot()) return;
        // The slot always exists here, but it may be empty, so it is the pointer inside it that is
        // tested. A pause during a transition with a level still held reads "pause in transition
        // with a level".
        clock.push_back(what + (model->getState() == Model::STATE_TRANSITION ? " in transition" : "") +
                        (*model->getCurrentLevelSlot() ? " with a level" : ""));
    }
    std::vector<std::string> clock;
};

class GameStartTest : public testing::Test {
protected:
    ~GameStartTest() override {
        // The journal is a member of the test and has to leave the messenger before
        // Rez::destroy(), which takes the messenger with it. Later there would be no messenger to
        // leave.
        RozAva::Messenger::instance()->removeListener(&messages);
        Rez::destroy();
    }
    void start(const char* level) {
        // The order follows a real start: the startup level is known before the load, which
        // depends on it. The journal joins after the load and before loadComplete, so it hears the
        // flow's messages from its first step. The mouse is reported last, once the flow is there
        // to receive it.
        rez->setStartupLevel(level);
        rez->preInitLoad();
        rez->init();
        rez->load();
        RozAva::Messenger::instance()->addListener(&messages);
        rez->loadComplete();
        rez->handleMouseAdded(0);
    }
    void update() {
        rez->update();
        // Nothing here reads the drawing calls: only the last frame's are kept.
        env.recording().clear();
        rez->draw(&env.recording());
    }
    // Updates until the flow is in the state, at most n of them; false if it never got there.
    bool updateUntil(Model::State state, int n = 1000) {
        // The state is tested before each update, so a flow that is already there is not moved on,
        // and the count keeps a stuck flow from hanging the test.
        for (int i = 0; i < n && rez->model->getState() != state; ++i) update();
        return rez->model->getState() == state;
    }

    GameEnvironment env;
    Rez* rez = Rez::instance();
    LogCapture log;
    MessageJournal messages;
};

TEST_F(GameStartTest, TheStartupLevelLoadsBehindItsCardInOneUpdate) {
    start("Foothold");
    Model* model = rez->model;
    // The mice start switched off: the player must not click anything until the transition sends
    // "enablemouse", which is also what ends the loop below.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(env.mouse(i).isEnabled()) << i;

    bool sawCardComeIn = false;
    int islandMapUpdate = -1;
    int loadingUpdate = -1;
    int enableUpdate = -1;
    bool cardOutBefore = false;
    for (int n = 0; n < 600 && enableUpdate < 0; ++n) {
        // What plays is read before the update and again after it, since the point is what a
        // single update changes: the incoming card ends, the level is loaded and entered, and the
        // outgoing card starts.
        const bool cardIn = playing(model, "levelinfotransition_in");
        const bool cardOut = playing(model, "levelinfotransition_out");
        const Model::State before = model->getState();
        // Emptied each time round, so after the update the notes belong to that update alone and
        // any entry means that it did some loading.
        env.clock.clear();
        update();
        sawCardComeIn |= cardIn;
        EXPECT_FALSE(playing(model, "levelinfotransition_main")) << n;
        // Loading pauses the clock, so a note marks an update that loaded. Before any card has
        // been seen it must be the island map, afterwards the level. Each index starts at -1 and
        // is checked before it is set, so a second load of either kind is caught.
        if (!env.clock.empty() && !cardIn && !sawCardComeIn) {
            // The level's island map first, behind the loading screen.
            EXPECT_EQ(islandMapUpdate, -1) << "a second update paused the clock before the card";
            islandMapUpdate = n;
        } else if (!env.clock.empty()) {
            EXPECT_EQ(loadingUpdate, -1) << "a second update paused the clock";
            loadingUpdate = n;
            // The card had just ended; the level came and was entered at once.
            EXPECT_TRUE(cardIn);
            EXPECT_NE(before, Model::STATE_LEVEL);
            // The texts are compared whole, so they also say that no level was held: the slot is
            // empty when the load begins and still empty when the clock resumes, and is filled
            // only after that.
            EXPECT_EQ(env.clock.front(), "pause in transition");
            EXPECT_EQ(env.clock.back(), "resume in transition");
            EXPECT_EQ(model->getState(), Model::STATE_LEVEL);
            EXPECT_TRUE(playing(model, "levelinfotransition_out"));
        }
        if (std::count(messages.names.begin(), messages.names.end(), "enablemouse") > 0) {
            enableUpdate = n;
            // Keeps what was playing before this update. Together with the check after the loop it
            // shows that the mouse is enabled in the same update in which the outgoing card ends,
            // not while it still covers the level.
            cardOutBefore = cardOut;
        }
    }
    EXPECT_TRUE(sawCardComeIn);
    // Index 0 is the first update of all, so the map is loaded before anything of the card can be
    // seen.
    EXPECT_EQ(islandMapUpdate, 0);
    ASSERT_NE(model->getIslandLevelSlot()->get(), nullptr);
    EXPECT_EQ(LevelFactory::instance()->getId(model->getIslandLevelSlot()->get()), "MapIsland1");
    ASSERT_GE(loadingUpdate, 0);
    // About a second of the card coming in at 50 updates a second.
    EXPECT_GE(loadingUpdate, 40);
    // Together the bounds allow 0.8 to 1.4 s, so the card's length may change a little. Past them
    // the level would be loading before the card covers the screen, or long after.
    EXPECT_LE(loadingUpdate, 70);
    ASSERT_GT(enableUpdate, loadingUpdate);
    EXPECT_TRUE(cardOutBefore);
    EXPECT_FALSE(playing(model, "levelinfotransition_out"));
    ASSERT_NE(model->getLevelModel(), nullptr);
    EXPECT_EQ(LevelFactory::instance()->getId(model->getLevelModel()), "Foothold");
    EXPECT_TRUE(log.contains("playing level 'Foothold'"));
    EXPECT_TRUE(env.mouse(0).isVisible());
    // No movie of the transition was missing.
    EXPECT_FALSE(log.contains("refused"));
}

// Its ways back to the map find the map as the player left it: its level
// buttons show what the player may play.
TEST_F(GameStartTest, AStartupLevelFindsItsIslandsMapSetForThePlayer) {
    // The profile must be in the store before start(), which reads it. It has Foothold finished
    // and nothing else.
    env.store().values() = {{"profile_0", "Ann,0,0,1,Foothold,20,10,60,0,_,_,0"}, {"mrpp", "0"}};
    start("Stilts");
    Model* model = rez->model;
    ASSERT_TRUE(updateUntil(Model::STATE_LEVEL));
    LevelModel* map = model->getIslandLevelSlot()->get();
    ASSERT_NE(map, nullptr);
    EXPECT_NE(model->getIslandModel().getLevel("Stilts"), nullptr);
    // Foothold shows because it is finished and Stilts because it is the next open, while Ravine
    // is still out of reach. A map loaded but never set for the player would not show this
    // pattern.
    for (const auto& [id, shows] : {std::pair<const char*, bool>{"lb_Foothold", true}, {"lb_Stilts", true},
                                    {"lb_Ravine", false}}) {
        Dez::SceneObject* button = map->getScene()->getObjectById(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->isVisible(), shows) << id;
    }
}

// Its way back to the island leads to the world map, where the game goes on.
TEST_F(GameStartTest, AStartupLevelNoIslandListsHasNoIslandMap) {
    start("Workyard");
    ASSERT_TRUE(updateUntil(Model::STATE_LEVEL));
    EXPECT_EQ(rez->model->getIslandLevelSlot()->get(), nullptr);
    EXPECT_TRUE(log.contains("level 'Workyard' is on no island"));
    // Sent as a message, the way the rest of the game asks for it, so the listener is tested along
    // with the flow behind it.
    RozAva::Messenger::instance()->sendMessage("backtoisland", nullptr, nullptr);
    EXPECT_TRUE(updateUntil(Model::STATE_WORLD));
    // Two more seconds of updates: arriving at the world map is not enough, the flow has to stay
    // there and not shut the game down for want of an island.
    for (int i = 0; i < 100; ++i) update();
    EXPECT_EQ(rez->model->getState(), Model::STATE_WORLD);
    EXPECT_FALSE(env.isShuttingDown());
}

TEST_F(GameStartTest, ARestartUnloadsTheLevelBeforeTheNextLoads) {
    start("Foothold");
    Model* model = rez->model;
    ASSERT_TRUE(updateUntil(Model::STATE_LEVEL));
    // Drops the notes of the first load, so that what is checked below belongs to the restart.
    env.clock.clear();
    model->playLevel("Foothold", false);
    // Waits for the second log line and not for the state, because the state can still be that of
    // the first play when the restart is asked for.
    for (int i = 0; i < 1500 && log.count("playing level 'Foothold'") < 2; ++i) update();
    EXPECT_EQ(log.count("playing level 'Foothold'"), 2);
    EXPECT_NE(model->getLevelModel(), nullptr);
    // Every pause of the clock came with no level held in the current slot.
    ASSERT_FALSE(env.clock.empty());
    // A note with a level would mean that the old level was still held while the new one was
    // loading, so both would have been in memory at once.
    for (const std::string& line : env.clock) EXPECT_EQ(line.find("with a level"), std::string::npos) << line;
}

TEST_F(GameStartTest, WithoutALevelTheLogoShowsOverTheWorldMap) {
    start(nullptr);
    Model* model = rez->model;
    update();
    EXPECT_EQ(model->getState(), Model::STATE_WORLD);
    EXPECT_TRUE(playing(model, "viredozeLogo"));
    bool wipe = false;
    // Runs until no movie is left, for at most 400 updates, or 8 s. The wipe is collected along
    // the way, since it is over by the time the loop ends.
    for (int n = 0; n < 400 && model->getMoviePlayerCount() > 0; ++n) {
        update();
        wipe |= playing(model, "mubTransition_out");
        // Tested after the update, so it covers every update that leaves the wipe on screen: the
        // mouse must stay hidden under it and come back once it is gone.
        if (playing(model, "mubTransition_out")) {
            EXPECT_FALSE(env.mouse(0).isVisible());
        }
    }
    EXPECT_TRUE(wipe);
    EXPECT_EQ(model->getMoviePlayerCount(), 0);
    EXPECT_TRUE(env.mouse(0).isVisible());
    EXPECT_FALSE(log.contains("refused"));
    EXPECT_FALSE(log.contains("cannot"));
}

// The flow on fixture data: string table, islands and profiles.
class TransitionTest : public MapFixture {
protected:
    TransitionTest() : MapFixture(BuildPaths::gameDir()) {}
    // A movie that covers the screen for a second: long enough to stop it
    // by hand on the game clock, and endless on the stopped application clock.
    void stillMovie(const std::string& name) {
        // Borrows the data of a movie that the game has and stores it under the new name, so the
        // content is real although the name is invented. The resource group has to be called
        // 'movie_' plus the name, and defines the one image that the movie needs.
        const std::string dir = "res/movie/" + name + "/";
        env.write(dir + name + ".movie.binuni",
                  readGameFile("res/movie/levelFadeOut/levelFadeOut.movie.binuni"));
        env.write(dir + name + ".resrc", "<list><resources id='movie_" + name +
                                             "'><image id='IMAGE_GLOBAL_BLACK_SQUARE_10' path='black'/></resources></list>");
    }
    // Joins name, text and icon with bars, so one comparison covers the whole card. A value that
    // the card does not set shows as an empty part: "||" and an icon means neither name nor text.
    std::string card(const std::string& id) {
        Model::MovieParams params = model->levelInfoParams(id);
        return std::string(params["LEVEL_NAME"].toUtf8()) + "|" + params["LEVEL_TEXT"].toUtf8() + "|" +
               params["ISLAND_ICON"].toUtf8();
    }
};

TEST_F(TransitionTest, TheCardRowsAreTriedInOrder) {
    islands({R"(<island icon="IMAGE_GLOBAL_ISLAND_2_ICON"><level id="A" name="NAME_A" text="NAME_A"/>
                <level id="cotm" name="CENTER_OF_MOON_D_NAME" text="NAME_A"/></island>)"});
    // Sets the island directly instead of travelling to it, as the card looks up the level's name
    // and text in the current island.
    model->getIslandModel().set(*IslandFactory::instance()->getIsland(0));
    rez->setStartupLevel("A");
    // The startup row comes before the island's: level A is listed with a name and an icon of its
    // own, and still gets the plain card as long as it is the startup level.
    EXPECT_EQ(card("A"), "A|(testing 1 2 3)|IMAGE_GLOBAL_ISLAND_1_ICON");
    rez->setStartupLevel(nullptr);
    EXPECT_EQ(card("A"), "Level A|Level A|IMAGE_GLOBAL_ISLAND_2_ICON");
    EXPECT_EQ(card("Route99"), "||IMAGE_GLOBAL_ROUTE99_ICON");
    EXPECT_EQ(card("MightyBlimp"), "     Mighty Blimp||IMAGE_GLOBAL_BLIMP_ICON");
    // A special level can be mixed from two sources: the name and icon are its own, while the text
    // comes from the island that lists it. The next one, 'cotmd', is not listed and so has no
    // text.
    EXPECT_EQ(card("cotm"), "Hollow|Level A|IMAGE_SCENE_ISLAND6_COTM_ICON");
    EXPECT_EQ(card("cotmd"), "Hollow||IMAGE_SCENE_ISLAND6_COTMD_ICON");
    EXPECT_EQ(card("kezc"), "||IMAGE_GLOBAL_KEZC_ICON");
    // A level the island does not list has an empty card.
    EXPECT_EQ(card("Elsewhere"), "||IMAGE_GLOBAL_ISLAND_2_ICON");
}

TEST_F(TransitionTest, TheProfileChoosesTheMoonAndTowerRows) {
    // Four islands with one level each, every level depending on the one before. The chapter so
    // follows from how many the profile has finished.
    const std::vector<std::string> chain = {
        R"(<i><level id="L1" name="N" text="T"/></i>)", R"(<i><level id="L2" name="N" text="T" depends="L1"/></i>)",
        R"(<i><level id="L3" name="N" text="T" depends="L2"/></i>)",
        R"(<i><level id="L4" name="N" text="T" depends="L3"/></i>)"};
    islands(chain);
    enterWorld();
    profiles({"P,36,0,0,0,_,_,0"}, 0);  // tower and moon level destroyed
    EXPECT_EQ(card("kezcd"), "||IMAGE_GLOBAL_KEZC_D_ICON");
    // The id asked for is not always the id played: with the moon level destroyed in the profile,
    // 'cotm' becomes 'cotmd', and it is the replacement that is remembered as the last level.
    model->playLevel("cotm", false);
    EXPECT_EQ(model->getLastLevelId(), "cotmd");
    // At chapter 4 the three-dimensional tower comes first, destroyed or not.
    PlayerProfileFactory::destroy();
    // L1, L2 and L3 are finished, which leaves the player at the fourth island of the chain,
    // chapter 4.
    profiles({"P,4,0,3,L1,0,9,9,L2,0,9,9,L3,0,9,9,0,_,_,0"}, 0);
    EXPECT_EQ(card("kezc3d"), "||IMAGE_GLOBAL_KEZC_3D_ICON");
}

TEST_F(TransitionTest, TheBlimpAndRouteLevelsPutTheirExitInTheCorner) {
    env.write("res/levels/Route99/Route99.resrc",
              "<list><resources id='scene_Route99'><image id='IMAGE_EXIT' path='exit'/></resources></list>");
    // The scales stretch the button to 81 by 41 pixels. Odd sizes are used on purpose by the check
    // below, as they show how half a button is rounded.
    env.write("res/levels/Route99/Route99.scene",
              "<scene><button id='exit' up='IMAGE_EXIT' x='0' y='0' scalex='81' scaley='41' screenspace='true'/></scene>");
    env.write("res/levels/Route99/Route99.level", "<level/>");
    model->playLevel("Route99", false);
    for (int i = 0; i < 300 && model->getState() != Model::STATE_LEVEL; ++i) updates(1);
    ASSERT_EQ(model->getState(), Model::STATE_LEVEL);
    auto* exit = dynamic_cast<Dez::ButtonGizmo*>(model->getLevelModel()->getScene()->getObjectById("exit"));
    ASSERT_NE(exit, nullptr);
    const float a = float(env.getSafeZoneInset());
    // The centre is half a button and the safe zone inset away from the corner. Halves are whole
    // numbers: 81 / 2 gives 40 and 41 / 2 gives 20, not 40.5 and 20.5.
    EXPECT_FLOAT_EQ(exit->getPosition().x, 1280.0f - 40.0f - a);
    EXPECT_FLOAT_EQ(exit->getPosition().y, 720.0f - 20.0f - a);
    // This level is played without being remembered as the last one, so the id stays empty.
    EXPECT_EQ(model->getLastLevelId(), "");
}

TEST_F(TransitionTest, TheWorldMapLeavesThePlayedLevelUntilTheNextIsPlayed) {
    LevelModel* level = playLevel("Played");
    ASSERT_NE(level, nullptr);
    model->showWorld(true, true);
    for (int i = 0; i < 300 && model->getState() != Model::STATE_WORLD; ++i) updates(1);
    ASSERT_EQ(model->getState(), Model::STATE_WORLD);
    // The same pointer as before the trip: the world map does not unload the level. Its id can
    // still be looked up, so the factory knows it too. It goes when the next level is played.
    EXPECT_EQ(model->getCurrentLevelSlot()->get(), level);
    EXPECT_EQ(LevelFactory::instance()->getId(level), "Played");
    env.write("res/levels/Next/Next.level", "<level/>");
    model->playLevel("Next", false);
    for (int i = 0; i < 300 && model->getState() != Model::STATE_LEVEL; ++i) updates(1);
    EXPECT_EQ(LevelFactory::instance()->getId(model->getLevelModel()), "Next");
}

TEST_F(TransitionTest, AnIslandMapAlreadyLoadedIsShownWithoutALoadAndNoSixthIslandIsRead) {
    islands({R"(<island map="MapA" icon="IMAGE_GLOBAL_ISLAND_1_ICON"><level id="A" name="NAME_A" text="NAME_A"/></island>)"});
    env.write("res/levels/MapA/MapA.level", "<level/>");
    LogCapture log;
    // Islands count from 0, so 5 would be the sixth. The request is logged and dropped before
    // anything is queued, and three updates later the state has not moved.
    model->showIslandMap(5, true, true, true);
    EXPECT_TRUE(log.contains("there is no island 5"));
    updates(3);
    EXPECT_EQ(model->getState(), Model::STATE_STARTUP);

    // The flow sends this message on a change of state, so counting it counts the changes, even
    // those that begin and end between two looks at the state.
    auto stateChanges = [this] { return std::count(messages.names.begin(), messages.names.end(), "stopCameraShaker"); };
    model->showIslandMap(0, false, false, false);
    for (int i = 0; i < 100 && model->getState() != Model::STATE_ISLAND; ++i) updates(1);
    ASSERT_EQ(model->getState(), Model::STATE_ISLAND);
    LevelModel* map = model->getIslandLevelSlot()->get();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(LevelFactory::instance()->getId(map), "MapA");
    EXPECT_EQ(stateChanges(), 2);  // through the transition state
    EXPECT_EQ(model->getIslandModel().getIcon(), "IMAGE_GLOBAL_ISLAND_1_ICON");

    // The same request again. The map is already in its slot, so there is nothing to load and no
    // need for the transition state: one change instead of two, and the same map object.
    model->showIslandMap(0, false, false, false);
    updates(5);
    EXPECT_EQ(model->getIslandLevelSlot()->get(), map);
    EXPECT_EQ(stateChanges(), 3);  // straight into the island state
}

TEST_F(TransitionTest, ACutsceneSeenBeforeCanBeSkippedButNotTheLastChapter) {
    for (const char* name : {"Scene", "Chapter5End"}) stillMovie(name);
    struct Case {
        const char* cutscene;
        bool skippedSecondTime;
    };
    for (const Case& c : {Case{"Scene", true}, Case{"Chapter5End", false}}) {
        SCOPED_TRACE(c.cutscene);
        // The first pass shows the cutscene as new, the second as seen before. That it was seen is
        // remembered by the game, so the two passes must share one game object.
        for (int time = 0; time < 2; ++time) {
            model->queueCutscene("", c.cutscene, "", Model::STATE_WORLD, false);
            // Buttons are off but the mouse itself stays on, so that it can still pass on the
            // press that skips the cutscene.
            EXPECT_FALSE(env.mouse(0).getButtonsEnabled());
            EXPECT_TRUE(env.mouse(0).isEnabled());
            updates(2);
            EXPECT_EQ(model->getState(), Model::STATE_CUTSCENE);
            ASSERT_TRUE(playing(model, c.cutscene));
            env.mouse(0).fireDownEvent(Dez::Mouse::BUTTON_LEFT, 1);
            // The movie has to run on if this is the first showing or if it may never be skipped.
            // For "Scene" that gives true, then false; for "Chapter5End" true both times.
            EXPECT_EQ(playing(model, c.cutscene), time == 0 || !c.skippedSecondTime) << time;
            // Ends the cutscene by hand when the press did not. The next update then has to reach
            // the state named when it was queued, whichever way the movie ended.
            model->clearQueue();
            updates(1);
            EXPECT_EQ(model->getState(), Model::STATE_WORLD);
        }
    }
}

TEST_F(TransitionTest, TheCreditsEndOnARelease) {
    stillMovie("credits");
    model->showCredits();
    // Unlike in a cutscene the mouse is off altogether here, and yet a release still has to end
    // the credits: the canceller listens to the mouse itself.
    EXPECT_FALSE(env.mouse(0).isEnabled());
    updates(3);
    ASSERT_NE(model->getCreditsPlayer(), nullptr);
    EXPECT_TRUE(playing(model, "credits"));
    env.mouse(0).fireDownEvent(Dez::Mouse::BUTTON_LEFT, 1);
    updates(1);
    EXPECT_TRUE(playing(model, "credits"));  // a press alone leaves them running
    model->creditsOver();                      // too early: they run on
    EXPECT_NE(model->getCreditsPlayer(), nullptr);
    // The release stops the movie at once, with no update in between. The messages that follow are
    // queued and need the updates below.
    env.mouse(0).fireUpEvent(Dez::Mouse::BUTTON_LEFT);
    EXPECT_FALSE(playing(model, "credits"));
    updates(3);
    const auto& names = messages.names;
    const auto over = std::find(names.begin(), names.end(), "creditsover");
    ASSERT_NE(over, names.end());
    // Searches only the part before "creditsover", so it tests the order: the mouse must be
    // enabled again before anyone hears that the credits are over.
    EXPECT_NE(std::find(names.begin(), over, "enablemouse"), over);
    // The same call that did nothing while the credits ran now lets the player go, because the
    // movie has stopped.
    model->creditsOver();
    EXPECT_EQ(model->getCreditsPlayer(), nullptr);
    // The canceller is gone from the mouse: a later release reaches nothing.
    env.mouse(0).fireUpEvent(Dez::Mouse::BUTTON_LEFT);
    // A second showing starts from nothing and must not be ended by what was left of the first.
    // This time it is cancelled by a direct call, without the mouse.
    model->showCredits();
    updates(3);
    EXPECT_TRUE(playing(model, "credits"));
    model->cancelCredits();
    EXPECT_FALSE(playing(model, "credits"));
}

}  // namespace
