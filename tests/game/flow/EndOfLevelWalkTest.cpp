// The whole road on the built game data: from the island map into "Foothold",
// its scripted solution, the continue button, the end movies, the flush and
// back to the island map with the result in the profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Messenger.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Scene.h"
#include "game/animation/Actor.h"
#include "game/animation/LabelGizmo.h"
#include "game/animation/Movie.h"
#include "game/animation/MoviePlayer.h"
#include "game/effects/Water.h"
#include "engine/scene/DroplistGizmo.h"
#include "engine/scene/DroplistItem.h"
#include "game/flow/Controller.h"
#include "game/flow/LevelController.h"
#include "game/flow/MomGizmo.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "game/render/RezRenderer.h"
#include "levelsim/LevelScript.h"
#include "levelsim/ScriptPointers.h"
#include "support/BuiltGameTest.h"
#include "support/RecordingGraphics.h"
#include "support/SurfaceBox.h"
#include "support/BuildPaths.h"

namespace {

// One frame taken apart: the handle's box, the boxes of everything drawn
// after it but the cursor, and the box of one actor of the one movie playing.
struct EndFrame {
    bool handleDrawn = false;
    SurfaceBox handle;
    std::vector<std::pair<std::string, SurfaceBox>> drawnLater;
    SurfaceBox actor;
};

EndFrame takeApart(const std::vector<RecordingGraphics::Call>& calls, const Dez::ButtonGizmo* handle, int actor) {
    EndFrame frame;
    std::vector<std::string> groups;
    int actors = -1;
    for (const RecordingGraphics::Call& call : calls) {
        if (call.name == "pushDebug") {
            groups.push_back(call.text);
            if (call.text == "Actor") ++actors;
        } else if (call.name == "popDebug") {
            groups.pop_back();
        } else if (call.name == "drawImage" && call.image) {
            const SurfaceBox box = SurfaceBox::landing(call);
            const bool inMovie = std::count(groups.begin(), groups.end(), "MoviePlayer") > 0;
            if (call.image == handle->getImage()) {
                frame.handleDrawn = true;
                frame.handle = box;
            } else if (frame.handleDrawn && std::count(groups.begin(), groups.end(), "MubCursor") == 0) {
                frame.drawnLater.emplace_back(groups.empty() ? "" : groups.back(), box);
            }
            if (inMovie && actors == actor) frame.actor.take(box);
        }
    }
    return frame;
}

int actorSaying(const Movie* movie, const Dez::UString& text) {
    for (int i = 0; i < movie->getActorCount(); ++i) {
        const LabelGizmo* label = movie->getActor(i)->getLabel();
        if (label && std::string(label->getText().toUtf8()) == text.toUtf8()) return i;
    }
    return -1;
}

class EndOfLevelWalkTest : public BuiltGameTest {
protected:
    // By default a player with island 1 open and nothing complete.
    explicit EndOfLevelWalkTest(const std::string& player = "Walker,0,0,0,0,_,_,0") {
        env.store().values() = {{"profile_0", player}, {"mrpp", "0"}};
        start();
    }

    void afterStep() override {
        // A player that ends may leave its address to the next one, so a
        // player is told by its address and name together.
        std::vector<std::pair<MoviePlayer*, std::string>> now;
        for (int i = 0; i < model->getMoviePlayerCount(); ++i) {
            MoviePlayer* player = model->getMoviePlayer(i);
            now.emplace_back(player, player->getName());
            if (std::find(showing.begin(), showing.end(), now.back()) == showing.end()) movies.push_back(player->getName());
        }
        showing = now;
    }
    bool playing(const std::string& name) const {
        for (int i = 0; i < model->getMoviePlayerCount(); ++i) {
            if (model->getMoviePlayer(i)->getName() == name) return true;
        }
        return false;
    }
    bool geyserPlayed() {
        return std::any_of(env.sounds().calls.begin(), env.sounds().calls.end(),
                           [](const std::string& call) { return call.find("/mub_geyser ") != std::string::npos; });
    }
    Dez::ButtonGizmo* tankButton(LevelModel* level, const char* id) {
        return dynamic_cast<Dez::ButtonGizmo*>(level->tankScene->getObjectById(id));
    }

    // Opens island 1 from the world map and Foothold from the island map, then
    // plays the level's script until the continue button has dropped.
    LevelModel* reachAndSolveFoothold() {
        if (!stepUntilState(Model::STATE_WORLD)) return nullptr;
        send("island1");
        if (!stepUntilState(Model::STATE_ISLAND)) return nullptr;
        send("pl_Foothold");
        if (!stepUntilState(Model::STATE_LEVEL)) return nullptr;
        LevelModel* level = model->getLevelModel();
        std::srand(1);
        LevelScriptPointers pointers(level);
        LevelScript script(level, &pointers, [] {});
        if (!script.load(std::string(BuildPaths::sourceDir()) + "/tests/solutions/Foothold.txt")) return nullptr;
        for (int u = 0; u < 4000 && !level->exitGoalReached; ++u) {
            script.beforeUpdate(u);
            step();
        }
        // Let a few more balls find the pipe.
        for (int u = 0; u < 200; ++u) step();
        return level->exitGoalReached ? level : nullptr;
    }

    std::vector<std::pair<MoviePlayer*, std::string>> showing;
    std::vector<std::string> movies;
};

TEST_F(EndOfLevelWalkTest, ContinueFlushAndBackToTheIslandMapWithTheResultKept) {
    LevelModel* level = reachAndSolveFoothold();
    ASSERT_NE(level, nullptr) << "the scripted solution did not reach the exit";
    Dez::ButtonGizmo* continueButton = tankButton(level, "continue_button");
    Dez::ButtonGizmo* flushButton = tankButton(level, "button_flush");
    ASSERT_NE(continueButton, nullptr);
    ASSERT_NE(flushButton, nullptr);

    movies.clear();
    continueButton->fire();
    const int balls = level->getBallsCollected();
    const int moves = model->moveCount;
    EXPECT_GE(balls, level->getBallsRequired());
    // A second click, or a goal met afterwards, changes nothing.
    continueButton->fire();
    rez->getController()->getLevelController().doEndCriteriaMet(nullptr, "Foothold", false);
    ASSERT_TRUE(stepUntil([&] { return playing("eol_4_waitclick"); }, 3000));
    for (int i = 0; i < 100; ++i) step();
    EXPECT_EQ(model->getState(), Model::STATE_LEVEL);
    flushButton->fire();
    Water* water = dynamic_cast<Water*>(level->tankScene->getObjectById("tankMub"));
    ASSERT_NE(water, nullptr);
    ASSERT_TRUE(stepUntil([&] { return playing("eol_6_travel"); }, 3000));
    EXPECT_FALSE(water->isVisible()) << "the flusher has emptied the tank";
    env.sounds().calls.clear();
    ASSERT_TRUE(stepUntilState(Model::STATE_ISLAND));
    for (int i = 0; i < 300; ++i) step();
    // The level's button bursts with a geyser.
    EXPECT_TRUE(geyserPlayed());

    const std::vector<std::string> eol = [&] {
        std::vector<std::string> names;
        for (const std::string& name : movies)
            if (name.rfind("eol_", 0) == 0) names.push_back(name);
        return names;
    }();
    EXPECT_EQ(eol, (std::vector<std::string>{"eol_1_in", "eol_2_fillwait", "eol_2.5_statsin", "eol_3_handleup",
                                             "eol_4_waitclick", "eol_5_handlepull", "eol_2_fillwait", "eol_6_travel",
                                             "eol_7_islandin"}));
    EXPECT_EQ(log.count("finished level 'Foothold'"), 1);
    ASSERT_NE(player(), nullptr);
    EXPECT_TRUE(player()->isLevelComplete("Foothold"));
    EXPECT_EQ(player()->getLevelStatBalls("Foothold"), balls);
    EXPECT_EQ(player()->getLevelStatMoves("Foothold"), moves);
    EXPECT_GT(player()->getLevelStatTime("Foothold"), 0);
    EXPECT_NE(env.store().values()["profile_0"].find("Foothold," + std::to_string(balls) + "," + std::to_string(moves)),
              std::string::npos);
}

// The flush handle is the flush button's own picture, shown once the end of
// the level reaches it. At every surface shape the game takes it is drawn over
// exactly the box a click pulls, nothing of the end sequence is drawn over it,
// and the words that name it stand just above it.
TEST_F(EndOfLevelWalkTest, TheHandleIsDrawnWhereAClickPullsItWithNothingOverItAtEveryShape) {
    LevelModel* level = reachAndSolveFoothold();
    ASSERT_NE(level, nullptr) << "the scripted solution did not reach the exit";
    Dez::ButtonGizmo* handle = tankButton(level, "button_flush");
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->isVisible()) << "a handle shows while a click on it cannot pull";
    tankButton(level, "continue_button")->fire();
    ASSERT_TRUE(stepUntil([&] { return playing("eol_4_waitclick"); }, 3000));
    EXPECT_TRUE(handle->isVisible());
    ASSERT_EQ(model->getMoviePlayerCount(), 1);
    const int words =
        actorSaying(model->getMoviePlayer(0)->getMovie(), env.resources().getString("MOVIE_CLICK_TO_FLUSH"));
    ASSERT_GE(words, 0) << "no words name the handle";

    // The narrowest and widest shapes at the lowest height the game takes, and the common ones.
    const std::vector<std::pair<int, int>> shapes = {{608, 456},  {834, 456},  {800, 600},
                                                     {1024, 768}, {1280, 720}, {1920, 1080}};
    int width = env.recording().getWidth();
    int height = env.recording().getHeight();
    for (const auto& [w, h] : shapes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        env.recording().setSize(w, h);
        rez->windowResized(width, height, w, h);
        width = w;
        height = h;
        step();
        const EndFrame frame = takeApart(env.recording().calls, handle, words);
        ASSERT_TRUE(frame.handleDrawn);
        const SurfaceBox& drawn = frame.handle;
        const float inside = 2.0f;
        for (float x : {drawn.left + inside, (drawn.left + drawn.right) / 2, drawn.right - inside})
            for (float y : {drawn.top + inside, (drawn.top + drawn.bottom) / 2, drawn.bottom - inside})
                EXPECT_EQ(model->getSceneObjectAt(RozAva::Vector2(x, y)), handle) << x << ", " << y;
        for (const RozAva::Vector2& beside : {RozAva::Vector2(drawn.left - inside, drawn.top + inside),
                                              RozAva::Vector2(drawn.right + inside, drawn.bottom - inside),
                                              RozAva::Vector2(drawn.left + inside, drawn.top - inside),
                                              RozAva::Vector2(drawn.right - inside, drawn.bottom + inside)})
            EXPECT_NE(model->getSceneObjectAt(beside), handle) << beside.x << ", " << beside.y;
        for (const auto& [group, box] : frame.drawnLater)
            EXPECT_FALSE(box.overlaps(drawn)) << group << " at " << box.left << ", " << box.top << " - " << box.right
                                              << ", " << box.bottom;
        EXPECT_LT(frame.actor.bottom, drawn.top);
        EXPECT_GT(frame.actor.bottom, drawn.top - 0.1f * float(h));
        EXPECT_TRUE(frame.actor.left < drawn.right && drawn.left < frame.actor.right);
    }
}

TEST_F(EndOfLevelWalkTest, ASkippedLevelIsToldToTheMapAsSkipped) {
    ASSERT_TRUE(stepUntilState(Model::STATE_WORLD));
    send("island1");
    ASSERT_TRUE(stepUntilState(Model::STATE_ISLAND));
    send("pl_Foothold");
    ASSERT_TRUE(stepUntil([&] { return model->getState() == Model::STATE_LEVEL; }, 3000));
    for (int i = 0; i < 100; ++i) step();
    movies.clear();
    env.sounds().calls.clear();
    send("skiplevel");
    ASSERT_TRUE(stepUntilState(Model::STATE_ISLAND));
    for (int i = 0; i < 300; ++i) step();
    for (const std::string& name : movies) EXPECT_NE(name.rfind("eol_", 0), 0u) << name;
    EXPECT_TRUE(player()->isLevelSkipped("Foothold"));
    // A skipped level's button gets no burst and no geyser.
    EXPECT_FALSE(geyserPlayed());
    // The fuse still opens the next level.
    auto* next = dynamic_cast<Dez::ButtonGizmo*>(model->getLevelModel()->getScene()->getObjectById("lb_Stilts"));
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isVisible());
}

// The question machine of "MOM" ends the level when it has given its last
// answer on bringing the tower down. The level has an exit and a tank, and it
// ends there as through its exit: the end movies tell the level complete, the
// flush handle carries the result, and the flush leads back to the island map.
class MachineEndTest : public EndOfLevelWalkTest {
protected:
    // The second island open, and "MOM" with it.
    MachineEndTest()
        : EndOfLevelWalkTest("Walker,0,0,5,Foothold,20,10,60,Stilts,20,10,60,Ravine,20,10,60,"
                             "Switchback,20,10,60,Kettle,20,10,60,0,_,_,0") {}

    MomGizmo* machine() {
        MomGizmo* mom = model->getMomGizmo();
        LevelModel* level = model->getLevelModel();
        return mom && level && level->getScene()->containsObject(mom) ? mom : nullptr;
    }
    bool choosing() { return machine() && machine()->getMomState() == MomGizmo::STATE_CHOOSING; }
    // Picks the question from the machine's list as a player does, then
    // clicks its answer away piece by piece until the machine offers the list
    // again or closes.
    bool ask(const std::string& question) {
        if (!stepUntil([&] { return choosing(); }, 1000)) return false;
        Dez::DroplistGizmo* list = machine()->getQuestionList();
        Dez::DroplistItem* item = nullptr;
        for (int i = 0; i < list->getItemCount(); ++i)
            if (list->getItem(i)->getId() == question) item = list->getItem(i);
        if (!item) return false;
        list->setExtended(true);
        // A pick within half a second of opening the list is not taken.
        for (int i = 0; i < 60; ++i) step();
        if (!list->setSelectedItem(item)) return false;
        for (int click = 0; click < 40; ++click) {
            if (!stepUntil([&] { return !machine() || choosing() || waitingForAClick(); }, 600)) return false;
            if (!machine() || choosing()) return true;
            env.mouse(0).fireDownEvent(Dez::Mouse::BUTTON_LEFT, 1);
            env.mouse(0).fireUpEvent(Dez::Mouse::BUTTON_LEFT);
            step();
        }
        return false;
    }
};

TEST_F(MachineEndTest, TheLastAnswerOnTheTowerEndsTheLevelInTheTankWithTheResultCarried) {
    ASSERT_TRUE(stepUntilState(Model::STATE_WORLD));
    send("island2");
    ASSERT_TRUE(stepUntilState(Model::STATE_ISLAND));
    send("pl_MOM");
    ASSERT_TRUE(stepUntil([&] {
        LevelModel* level = model->getLevelModel();
        return model->getState() == Model::STATE_LEVEL && model->getMoviePlayerCount() == 0 && level &&
               level->isPanningEnabled() && level->getLetterboxAmount() == 0.0f;
    }, 3000));
    LevelModel* level = model->getLevelModel();
    EXPECT_FALSE(level->exitGoalReached);
    // The terminal's message: a builder stands near it from the start.
    send("showmom");
    ASSERT_NE(machine(), nullptr);
    for (const char* question : {"MOM_DESTROY_0", "MOM_DESTROY_1", "MOM_DESTROY_2", "MOM_DESTROY_4", "MOM_DESTROY_5",
                                 "MOM_DESTROY_6", "MOM_DESTROY_7", "MOM_DESTROY_8", "MOM_DESTROY_9",
                                 "MOM_DESTROY_10", "MOM_DESTROY_11"})
        ASSERT_TRUE(ask(question)) << "asking " << question;
    EXPECT_EQ(machine(), nullptr);

    ASSERT_TRUE(stepUntil([&] { return playing("eol_4_waitclick"); }, 3000)) << "no end of the level in the tank";
    EXPECT_TRUE(level->exitGoalReached);
    EXPECT_TRUE(level->isLetterboxed());
    EXPECT_EQ(log.count("goal met: message"), 1);
    EXPECT_EQ(log.count("finished level 'MOM'"), 1);
    ASSERT_EQ(model->getMoviePlayerCount(), 1);
    EXPECT_GE(actorSaying(model->getMoviePlayer(0)->getMovie(), env.resources().getString("MOVIE_LEVEL_COMPLETE")), 0)
        << "the end does not say the level is complete";

    ASSERT_NE(player(), nullptr);
    EXPECT_TRUE(player()->isLevelComplete("MOM"));
    Dez::ButtonGizmo* flush = tankButton(level, "button_flush");
    ASSERT_NE(flush, nullptr);
    EXPECT_TRUE(flush->isVisible());
    // The log tells the time unrounded; the result keeps its whole seconds.
    const std::string result =
        "finished level 'MOM': balls=" + flush->params["balls"] + ", moves=" + flush->params["moves"] + ", time=";
    EXPECT_EQ(log.count(result), 1) << "the flush handle does not carry the result the log tells";
    EXPECT_EQ(flush->params["moves"], std::to_string(player()->getLevelStatMoves("MOM")));
    EXPECT_EQ(flush->params["time"], std::to_string(player()->getLevelStatTime("MOM")));

    flush->fire();
    ASSERT_TRUE(stepUntilState(Model::STATE_ISLAND));
    EXPECT_EQ(currentLevelId(), "MapIsland2");
}

}  // namespace
