/*
 * Drives the model through its queue of actions and checks what each state change does, and then
 * how undo points save and restore a level. The tests queue states, pauses, movies and message
 * senders, run updates, and read the result from the current state, the messages, the log and the
 * recorded sounds, mice and drawing size. A queued action takes effect when the queue reaches it,
 * in an update or in clearQueue(), which runs through what is left. An undo point is first
 * captured as a pending copy and then kept or discarded; undo() takes back the newest kept one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/ScriptedTickable.h"
#include "game/animation/MovieTestSupport.h"
#include "engine/core/Messenger.h"
#include "engine/core/Rect.h"
#include "engine/core/TickableQueue.h"
#include "engine/scene/Camera.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/animation/ImageDrawable.h"
#include "game/flow/MessageSender.h"
#include "game/flow/Model.h"
#include "game/flow/Pause.h"
#include "game/flow/Rez.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "support/GameFlowFixture.h"
#include "support/LogCapture.h"

namespace {

using State = Model::State;

class ModelFlowTest : public GameFlowFixture {
protected:
    void SetUp() override {
        // The watcher uses both pointers as soon as a message arrives, so they are set before it
        // is registered.
        watcher.model = model;
        watcher.entered = &entered;
        RozAva::Messenger::instance()->addListener(&watcher);
    }
    void TearDown() override {
        // The watcher is a member of the fixture and must not stay registered after it. A test
        // that destroys Rez itself may have taken the messenger with it, hence the check.
        if (RozAva::Messenger::instance()) RozAva::Messenger::instance()->removeListener(&watcher);
    }

    // The state entered at each "stopCameraShaker", which follows every change.
    struct StateWatcher : RozAva::MessageListener {
        void handleMessage(const std::string& name, RozAva::MessageSource*,
                           std::map<std::string, std::string>*) override {
            // The message is sent after the state has been set, so getState() already gives the
            // new one.
            if (name == "stopCameraShaker") entered->push_back(model->getState());
        }
        Model* model = nullptr;
        std::vector<State>* entered = nullptr;
    };
    StateWatcher watcher;
    std::vector<State> entered;
};

TEST_F(ModelFlowTest, InstantActionsRunTogetherUpToThePauseAndAClearEndsIt) {
    for (bool clearDuringPause : {false, true}) {
        SCOPED_TRACE(clearDuringPause ? "cleared" : "run out");
        // The record is emptied for each round, because the count at the end covers one round
        // alone.
        messages.names.clear();
        model->queueTickable(std::make_unique<MessageSender>("first"));
        model->queueState(Model::STATE_WORLD);
        model->queueTickable(std::make_unique<Pause>(1.0f));
        model->queueTickable(std::make_unique<MessageSender>("second"));

        // A single update sends the message, enters the state and starts the pause, since the
        // first two take no time.
        updates(1);
        EXPECT_EQ(messages.names, (std::vector<std::string>{"first", "stopCameraShaker"}));
        EXPECT_EQ(model->getState(), Model::STATE_WORLD);
        if (clearDuringPause) {
            updates(10);
            // Clearing cuts the pause short but still runs the sender behind it.
            model->clearQueue();
            EXPECT_EQ(messages.names.back(), "second");
        } else {
            // Together with the first update this makes 50. The pause of one second is 50 updates
            // long and still holds at this point.
            updates(49);
            EXPECT_EQ(messages.names.back(), "stopCameraShaker");
            updates(1);  // the 51st update
            EXPECT_EQ(messages.names.back(), "second");
        }
        // Two senders and one state change make three messages; a fourth would mean that an action
        // had run twice.
        EXPECT_EQ(messages.names.size(), 3u);
    }
}

TEST_F(ModelFlowTest, QueuedStatesAreEnteredInOrderWhenReachedOrAllAtOnceOnAClear) {
    model->queueState(Model::STATE_TRANSITION);
    model->queueTickable(std::make_unique<Pause>(0.1f));
    model->queueState(Model::STATE_WORLD);
    // Queueing alone changes nothing, not even for the first action.
    EXPECT_TRUE(entered.empty());
    updates(1);
    EXPECT_EQ(entered, (std::vector<State>{Model::STATE_TRANSITION}));
    // A pause of 0.1 seconds is five updates, so the second state is entered on the sixth.
    updates(5);
    EXPECT_EQ(entered.size(), 2u);
    EXPECT_EQ(model->getState(), Model::STATE_WORLD);

    entered.clear();
    model->queueState(Model::STATE_TRANSITION);
    model->queueTickable(std::make_unique<Pause>(5.0f));
    model->queueState(Model::STATE_CUTSCENE);
    // Clearing skips the five-second wait but not the states: both are entered, in the order in
    // which they were queued.
    model->clearQueue();
    EXPECT_EQ(entered, (std::vector<State>{Model::STATE_TRANSITION, Model::STATE_CUTSCENE}));
}

// The two-second "duo" fixture movie, on the game clock.
class ModelMovieTest : public ModelFlowTest {
protected:
    ModelMovieTest() { env.write("res/movie/duo/duo.movie.binuni", movietest::movieFixture("duo")); }
};

TEST_F(ModelMovieTest, AStateWaitsForItsMoviesWhichEndOnlyWhileDrawn) {
    // The first movie plays before the state is entered, the second one after it.
    model->queueState(Model::STATE_WORLD, "duo", nullptr, "duo", nullptr);
    // These are four seconds of updates, twice the length of the movie, but without the drawing
    // that updates() adds.
    for (int i = 0; i < 200; ++i) rez->update();  // never drawn: never over
    EXPECT_EQ(model->getState(), Model::STATE_STARTUP);
    EXPECT_EQ(model->getMoviePlayerCount(), 1);

    // This local counter hides the fixture's list of the same name. It stays 0 until the state
    // changes and then holds the number of that update, which also ends the loop.
    int entered = 0;
    for (int i = 1; i <= 200 && !entered; ++i) {
        updates(1);
        if (model->getState() == Model::STATE_WORLD) entered = i;
    }
    // Two seconds of game time after its first frame, then one more update.
    EXPECT_GE(entered, 101);
    EXPECT_LE(entered, 103);
    EXPECT_EQ(model->getMoviePlayerCount(), 1);  // the movie after the state
    // The second movie needs about 100 updates, so 110 are enough to see it end.
    updates(110);
    EXPECT_EQ(model->getMoviePlayerCount(), 0);
}

TEST_F(ModelMovieTest, ALoopingMovieBesideAStepEndsWithIt) {
    // The movie loops, so it is the five-second pause, 250 updates long, that decides when the
    // pair is over.
    model->queueMovieParallel("duo", nullptr, true, std::make_unique<Pause>(5.0f), false);
    model->queueTickable(std::make_unique<MessageSender>("after"));
    updates(240);  // the movie has looped twice
    EXPECT_EQ(model->getMoviePlayerCount(), 1);
    EXPECT_TRUE(messages.names.empty());
    // The total is now 255 updates, past the end of the pause. The movie goes in the middle of its
    // third round, and the next action runs.
    updates(15);
    EXPECT_EQ(model->getMoviePlayerCount(), 0);
    EXPECT_EQ(messages.names, std::vector<std::string>{"after"});
}

// A looping movie that cannot load ends at once; the step beside it still
// ends the pair, and clearing the queue while one loops ends both.
TEST_F(ModelMovieTest, ALoopingMovieEndsWithItsStepEvenWhenItEndedFirstOrIsCleared) {
    // The pause of 0.2 seconds is ten updates long. After three updates the movie is gone but the
    // pair still waits; after thirteen the next action has run.
    model->queueMovieParallel("nosuchmovie", nullptr, true, std::make_unique<Pause>(0.2f), false);
    model->queueTickable(std::make_unique<MessageSender>("after missing"));
    updates(3);
    EXPECT_EQ(model->getMoviePlayerCount(), 0);
    EXPECT_TRUE(messages.names.empty());
    updates(10);
    EXPECT_EQ(messages.names, std::vector<std::string>{"after missing"});

    model->queueMovieParallel("duo", nullptr, true, std::make_unique<Pause>(5.0f), false);
    model->queueTickable(std::make_unique<MessageSender>("after cleared"));
    updates(3);
    EXPECT_EQ(model->getMoviePlayerCount(), 1);
    // Clearing ends the pause and the looping movie together, and then runs the sender behind
    // them.
    model->clearQueue();
    EXPECT_EQ(model->getMoviePlayerCount(), 0);
    EXPECT_EQ(messages.names.back(), "after cleared");
    // Updates after the clear must find nothing left of the pair.
    updates(3);
}

TEST_F(ModelFlowTest, MiceAreShownOutsideStartupAndTransitions) {
    struct Step {
        State next;
        bool startVisible;  // what the test sets before the change
        bool visibleAfter;
    };
    // Each step starts from the state that the one before it left, so their order matters. The
    // mice change when the old and the new state differ in whether they show them. From the world
    // map to the inactive island both do, so hidden mice stay hidden; going on to the transition
    // hides them.
    const Step steps[] = {
        {Model::STATE_TRANSITION, false, false},  // from start-up: nothing changes
        {Model::STATE_TRANSITION, true, true},    // transition to transition: nothing changes either
        {Model::STATE_WORLD, false, true},
        {Model::STATE_ISLAND_INACTIVE, false, false},  // both show the mice: left alone
        {Model::STATE_TRANSITION, true, false},
        {Model::STATE_CUTSCENE, false, true},
    };
    *model->getIslandLevelSlot() = loadLevel("Island");
    for (const Step& step : steps) {
        SCOPED_TRACE(int(step.next));
        // The visibility is set by hand before each change, which tells a change that sets it from
        // one that leaves it alone.
        for (int i = 0; i < 4; ++i) env.mouse(i).setVisible(step.startVisible);
        model->queueState(step.next);
        updates(1);
        ASSERT_EQ(model->getState(), step.next);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(env.mouse(i).isVisible(), step.visibleAfter) << "mouse " << i;
    }
}

TEST_F(ModelFlowTest, EnteringALevelLogsItAndQueuesItsOpeningSteps) {
    std::vector<std::string> journal;
    LogCapture log;
    std::unique_ptr<LevelModel> loaded = loadLevel("Opening");
    // Ownership moves on to the pending slot, and this pointer stays to identify the level
    // afterwards.
    LevelModel* level = loaded.get();
    auto* script = new RozAva::TickableQueue();
    // The step ends after one tick and writes to the journal when it is ticked and when it is
    // deleted.
    script->add(std::make_unique<ScriptedTickable>(journal, "camera", 1));
    level->setCameraAnim(std::unique_ptr<RozAva::Tickable>(script));
    // The zoom, the game menu and the move count are set to the opposite of what entering a level
    // must leave, so that the checks below show a real change.
    level->zoomEnabled = false;
    model->setGameMenuAllowed(false);
    *model->getPendingLevelSlot() = std::move(loaded);
    model->moveCount = 7;

    model->queueState(Model::STATE_LEVEL);
    updates(1);
    EXPECT_EQ(model->getLevelModel(), level);
    // The level is moved out of the pending slot, so a later level state cannot enter the same one
    // again.
    EXPECT_EQ(model->getPendingLevelSlot()->get(), nullptr);
    EXPECT_EQ(model->moveCount, 0);
    EXPECT_TRUE(log.contains("playing level 'Opening'"));
    // The level hands its camera script over to the queue. The journal shows that it ran and was
    // deleted within the same update.
    EXPECT_EQ(level->getCameraAnim(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"tick camera", "delete camera"}));
    // The start time is set after the camera script, so the opening flight does not count as
    // playing time.
    EXPECT_EQ(messages.names, (std::vector<std::string>{"stopCameraShaker", "setlevelstarttime"}));
    EXPECT_TRUE(level->zoomEnabled);
    EXPECT_TRUE(model->isGameMenuAllowed());

    // Leaving the level is what writes its statistics, and each line must appear once.
    model->queueState(Model::STATE_WORLD);
    updates(1);
    const std::vector<std::string> statistics = {"------ Level Performance Data (Opening) ------",
                                                 "fps (min/max/avg):", "max time between frames:",
                                                 "------ End Level Performance Data ------"};
    for (const std::string& line : statistics) EXPECT_EQ(log.count(line), 1) << line;
}

TEST_F(ModelFlowTest, ALevelStateWithoutALoadedLevelKeepsTheCurrentLevel) {
    LevelModel* first = playLevel("First");
    model->queueState(Model::STATE_TRANSITION);
    LogCapture log;
    model->queueState(Model::STATE_LEVEL);  // its loader never ran
    updates(1);
    EXPECT_EQ(model->getState(), Model::STATE_LEVEL);
    // The state does change, but with an empty pending slot the current level is kept and not
    // replaced by nothing.
    EXPECT_EQ(model->getLevelModel(), first);
    EXPECT_TRUE(log.contains("no level was loaded for the level state"));
}

TEST_F(ModelFlowTest, AnIslandStateWithoutAnIslandMapEndsTheGameWithAReason) {
    LogCapture log;
    // An island state has nothing to show without its map, so the game asks to shut down and gives
    // the reason in the log.
    model->queueState(Model::STATE_ISLAND);
    updates(1);
    EXPECT_TRUE(env.isShuttingDown());
    EXPECT_TRUE(log.contains("no island map is loaded"));
}

TEST_F(ModelFlowTest, LevelMusicPlaysAndTheLoopSoundFadesIn) {
    playLevel("Music", "<level><music id='SOUND_LEVEL_PLAIN'/><loopsound id='SOUND_LEVEL_LOOP'/></level>");
    const std::vector<std::string>& calls = env.sounds().calls;
    // The checks count back from the end, because earlier steps also made sound calls. With fewer
    // than three entries the unsigned subtraction would wrap around.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[calls.size() - 3], "stopall");
    EXPECT_EQ(calls[calls.size() - 2], "play sounds/plain 1.00 loop");
    EXPECT_EQ(calls[calls.size() - 1], "fadein sounds/loop 1.00 loop");
}

TEST_F(ModelFlowTest, TheBaseZoomFollowsTheDrawingHeight) {
    model->updateBaseZoom();
    // The zoom is the drawing height over 600: a height of 720 gives 1.2 and one of 600 gives 1.
    EXPECT_FLOAT_EQ(model->getBaseZoom(), 720.0f / 600.0f);
    env.recording().setSize(1024, 600);
    // Toggling must work out the zoom again by itself; the test does not call updateBaseZoom() a
    // second time.
    rez->fullscreenToggled(true);
    EXPECT_FLOAT_EQ(model->getBaseZoom(), 1.0f);
}

TEST_F(ModelFlowTest, PointsFindTheMenusThenTheTankThenTheLevel) {
    LevelModel* level = playLevel("Tanked");
    // Adds an object of 40 by 40 in screen coordinates, so the camera has no part in where it is
    // found. The scene owns the object, and the returned pointer serves for comparing.
    auto place = [](Dez::Scene* scene, const char* id, float x, float y) {
        auto ownedObject = std::make_unique<Dez::SceneObject>(id, 0.0f);
        Dez::SceneObject* object = ownedObject.get();
        object->setContext(Dez::SceneObject::CONTEXT_SCREEN);
        object->setBoundary(std::make_unique<RozAva::Rect>(0.0f, 0.0f, 40.0f, 40.0f, true));
        object->setPosition(x, y);
        scene->addObject(std::move(ownedObject));
        return object;
    };
    auto tank = std::make_unique<Dez::Scene>("_tankScene", false);
    // This object and the flush button share one position, so the one that is found shows which
    // scene comes first.
    Dez::SceneObject* under = place(level->getScene(), "under", 100.0f, 100.0f);
    Dez::SceneObject* flush = place(tank.get(), "Button_Flush", 100.0f, 100.0f);
    Dez::SceneObject* valve = place(tank.get(), "valve", 300.0f, 300.0f);
    // The level's own tank scene is set aside, not destroyed, and goes back in at the end.
    std::unique_ptr<Dez::Scene> ownTank = std::move(level->tankScene);
    level->tankScene = std::move(tank);

    // The flush button waits for the continue button.
    EXPECT_EQ(model->getSceneObjectAt(RozAva::Vector2(100.0f, 100.0f)), under);
    level->continueButtonClicked = true;
    EXPECT_EQ(model->getSceneObjectAt(RozAva::Vector2(100.0f, 100.0f)), flush);
    EXPECT_EQ(model->getSceneObjectAt(RozAva::Vector2(300.0f, 300.0f)), valve);
    // A point outside both objects finds nothing, even with the tank and the level in place.
    EXPECT_EQ(model->getSceneObjectAt(RozAva::Vector2(600.0f, 600.0f)), nullptr);

    model->queueState(Model::STATE_TRANSITION);
    updates(1);
    // During a transition the level is not searched and gives no camera, although it still exists
    // and its tank can be put back.
    EXPECT_EQ(model->getSceneObjectAt(RozAva::Vector2(100.0f, 100.0f)), nullptr);
    EXPECT_EQ(model->getCamera(), nullptr);
    level->tankScene = std::move(ownTank);
}

TEST_F(ModelFlowTest, TheOpeningCameraScriptFliesToItsPointsWithTheButtonsOff) {
    LevelModel* level = playLevel("Flight",
                                  "<level><camera><poi pos='0,0' zoom='1'/>"
                                  "<poi pos='200, 100' traveltime='0.5' pause='0.2' zoom='1.5'/></camera></level>");
    Dez::Camera* camera = model->getCamera();
    ASSERT_NE(camera, nullptr);
    // The script is already running when the level has started, and it holds the buttons and the
    // panning from its first step.
    EXPECT_FALSE(env.mouse(0).getButtonsEnabled());
    EXPECT_FALSE(level->isPanningEnabled());
    EXPECT_TRUE(level->isLetterboxed());
    // 30 updates are 0.6 seconds: the flight of 0.5 seconds has arrived and the pause of 0.2
    // seconds is not yet over.
    updates(30);
    EXPECT_NEAR(camera->getPosition().x, 200.0f, 1.0f);
    EXPECT_NEAR(camera->getPosition().y, 100.0f, 1.0f);
    // The script's zoom is relative to the base zoom, so dividing by it takes the drawing height
    // out of the comparison.
    EXPECT_NEAR(camera->getZoom() / camera->getBaseZoom(), 1.5f, 0.01f);
    EXPECT_FALSE(env.mouse(0).getButtonsEnabled());  // still pausing
    // After 0.8 seconds both the flight and the pause, 0.7 seconds together, are over and the
    // player gets control back.
    updates(10);
    EXPECT_TRUE(env.mouse(0).getButtonsEnabled());
    EXPECT_TRUE(level->isPanningEnabled());
    EXPECT_FALSE(level->isLetterboxed());
}

TEST_F(ModelFlowTest, RepeatedLevelStartsLeaveNoCameraScriptBehind) {
    for (int i = 0; i < 10; ++i) {
        playLevel("Again", "<level><camera><poi pos='10,10' traveltime='0.1'/></camera></level>");
        // Two updates are fewer than the five of the 0.1-second flight. Even rounds then clear the
        // queue, while odd ones leave it to the next level start to deal with the script.
        updates(2);
        if (i % 2 == 0) model->clearQueue();  // cut short
    }
}

TEST_F(ModelFlowTest, TheNewBallsCounterAndTheMailIconPulseOnTheMaps) {
    std::unique_ptr<LevelModel> world = loadLevel("World");
    auto ownedCounter = std::make_unique<Dez::LabelGizmo>("newballs", nullptr, 0.0f);
    // The scene takes ownership of the counter and of the mail object, so plain pointers are kept
    // for the checks.
    Dez::LabelGizmo* counter = ownedCounter.get();
    auto mail = std::make_unique<Dez::SceneObject>("newmail", 0.0f);
    auto ownedIcon = std::make_unique<ImageDrawable>(nullptr, 0.0f, 1.0f, 1.0f, 255, 0xFFFFFF);
    ImageDrawable* icon = ownedIcon.get();
    mail->setDrawable(std::move(ownedIcon));
    world->getScene()->addObject(std::move(ownedCounter));
    world->getScene()->addObject(std::move(mail));
    model->setWorldLevelModel(std::move(world));
    model->queueState(Model::STATE_WORLD);
    updates(7);
    // Both pulses follow the game time, so it is read after the updates and put into the expected
    // values.
    const float t = rez->getGameTime();
    // The scale swings by a tenth around 1, between 0.9 and 1.1.
    EXPECT_FLOAT_EQ(counter->getScale(), 1.0f + 0.1f * std::sin(8.0f * t));
    EXPECT_FLOAT_EQ(icon->getScaleX(), 0.25f);
    // The sine moves (1 + sin) * 0.4 between 0 and 0.8, so the icon fades between full strength,
    // 255, and about 51 and never vanishes.
    EXPECT_EQ(icon->getAlpha(), int((1.0f - (1.0f + std::sin(13.0f * t)) * 0.4f) * 255.0f));
}

TEST_F(ModelFlowTest, TheWorldMapShowsItsStartAndHidesTheBlimp) {
    std::unique_ptr<LevelModel> world = loadLevel("World");
    // A position away from the origin shows that the camera was really moved to the map's starting
    // point.
    world->setInitialCameraPosition(RozAva::Vector2(-70.0f, 30.0f));
    auto ownedBlimp = std::make_unique<Dez::SceneObject>("blimp", 0.0f);
    Dez::SceneObject* blimp = ownedBlimp.get();
    world->getScene()->addObject(std::move(ownedBlimp));
    model->setWorldLevelModel(std::move(world));
    model->queueState(Model::STATE_WORLD);
    updates(1);
    // A new object is visible, so entering the world map must have hidden it.
    EXPECT_FALSE(blimp->isVisible());
    EXPECT_FLOAT_EQ(model->getCamera()->getPosition().x, -70.0f);
    EXPECT_FLOAT_EQ(model->getCamera()->getPosition().y, 30.0f);
}

// Undo points.

class UndoTest : public GameFlowFixture {
protected:
    void SetUp() override { level = playLevel("Undoable"); }

    // The ball is given the address of this template, so the template is declared first and
    // destroyed last.
    BallTemplate ballType{"Plain", MubBall::SHAPE_CIRCLE, 30, 30, 0.0f, 10};
    MubBall ball{"ball", &ballType, rez->getTickClock()};
    LevelModel* level = nullptr;
};

TEST_F(UndoTest, TheStackKeepsTheFiveNewestCopies) {
    for (int i = 1; i <= 6; ++i) {
        // The music id serves as a mark that each copy carries along. The level is fetched anew
        // each time because undo() puts another object in its place.
        model->getLevelModel()->setMusicId("move" + std::to_string(i));
        model->captureUndoPoint(0);
        model->keepUndoPoint(0, nullptr);
        EXPECT_LE(model->getUndoPointCount(), Model::kMaxUndoPoints);
    }
    // The sixth copy has pushed out the oldest, "move1", so the undos give "move6" down to "move2"
    // and then the stack is empty.
    for (int i = 6; i >= 2; --i) {
        model->undo(nullptr);
        EXPECT_EQ(model->getLevelModel()->getMusicId(), "move" + std::to_string(i));
    }
    EXPECT_EQ(model->getUndoPointCount(), 0);
}

TEST_F(UndoTest, NoCopyForAnotherMouseWithoutTimeBugsOrInTheCorporationLevel) {
    model->captureUndoPoint(1);
    EXPECT_FALSE(model->hasPendingUndoPoint());

    // A level whose time bug probability is zero gets no undo points, even for mouse 0.
    level->setTimeBugProbability(0.0f);
    model->captureUndoPoint(0);
    EXPECT_FALSE(model->hasPendingUndoPoint());

    playLevel("kezc");
    model->captureUndoPoint(0);
    EXPECT_FALSE(model->hasPendingUndoPoint());

    // None of them saved a game time: popping finds nothing to restore.
    updates(50);
    // The 50 updates have moved the time on, so a pop that restored a saved time would show as a
    // step back.
    const float now = rez->getGameTime();
    rez->popGameTime();
    EXPECT_FLOAT_EQ(rez->getGameTime(), now);
}

TEST_F(UndoTest, AnotherMouseNeitherKeepsNorDiscards) {
    model->captureUndoPoint(0);
    model->keepUndoPoint(1, nullptr);
    model->discardUndoPoint(1);
    // Keeping and discarding for mouse 1 leave the copy of mouse 0 pending, neither stored nor
    // dropped.
    EXPECT_TRUE(model->hasPendingUndoPoint());
    EXPECT_EQ(model->getUndoPointCount(), 0);
    model->discardUndoPoint(0);
    EXPECT_FALSE(model->hasPendingUndoPoint());
}

TEST_F(UndoTest, TheRestoredLevelKeepsTheViewOfTheLevelItReplaces) {
    model->captureUndoPoint(0);
    model->keepUndoPoint(0, nullptr);
    Dez::Camera* camera = model->getCamera();
    // The view changes after the capture, so the stored copy still holds the old one and undo()
    // has to carry the present view over to it.
    camera->setPosition(300.0f, 400.0f);
    camera->setBaseZoom(1.4f);
    model->undo(nullptr);
    // Undo replaces the level object itself, so a pointer taken before it no longer names the
    // current level.
    ASSERT_NE(model->getLevelModel(), level);
    EXPECT_FLOAT_EQ(model->getCamera()->getPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(model->getCamera()->getPosition().y, 400.0f);
    EXPECT_FLOAT_EQ(model->getCamera()->getBaseZoom(), 1.4f);
}

TEST_F(UndoTest, UndoOnAnEmptyStackOnlyLogs) {
    LogCapture log;
    model->undo(nullptr);
    EXPECT_TRUE(log.contains("--- undo ---"));
    // With nothing to restore the current level stays, and it is the same object.
    EXPECT_EQ(model->getLevelModel(), level);
}

TEST_F(UndoTest, GameTimeAcrossCaptureUpdatesAndUndo) {
    updates(25);
    const float captured = rez->getGameTime();
    model->captureUndoPoint(0);
    model->keepUndoPoint(0, nullptr);
    updates(50);
    // 50 updates are one second, so neither capturing nor keeping disturbs the running time.
    EXPECT_FLOAT_EQ(rez->getGameTime(), captured + 1.0f);
    // Undo restores the base saved at the capture; the updates counted since
    // the last fold still count.
    model->undo(nullptr);
    // Nothing was folded between the capture and this undo, so the 50 updates are added to the
    // restored base and the time does not go back.
    EXPECT_FLOAT_EQ(rez->getGameTime(), captured + 1.0f);

    model->captureUndoPoint(0);
    model->keepUndoPoint(0, nullptr);
    const float second = rez->getGameTime();
    updates(50);
    rez->setTimeFactor(0.016f);  // the undo effect's slow-down folds the ticks
    model->undo(nullptr);
    // This time the 50 updates were already folded into the base. Undo replaces that base, so they
    // are lost and the time returns to the moment of the capture.
    EXPECT_FLOAT_EQ(rez->getGameTime(), second);
}

TEST_F(UndoTest, KeepingMayReleaseOneTimeBugPerBall) {
    // A probability of 1 takes chance out of the test: the first move must release a bug.
    level->setTimeBugProbability(1.0f);
    for (int i = 0; i < 2; ++i) {
        model->captureUndoPoint(0);
        model->keepUndoPoint(0, &ball);
    }
    // Both moves use the same ball. The first takes its one release, and the second finds none
    // left and makes no sound.
    EXPECT_EQ(ball.timeBugSpawns, 0);
    int spawnSounds = 0;
    for (const std::string& call : env.sounds().calls) {
        // Searching backwards from position 0 can match at the very start alone, so this tests how
        // the text begins.
        if (call.rfind("play sounds/spawn", 0) == 0) ++spawnSounds;
    }
    EXPECT_EQ(spawnSounds, 1);
}

TEST_F(UndoTest, AStateChangeDropsThePendingCopyAndItsSavedTime) {
    model->captureUndoPoint(0);
    model->queueState(Model::STATE_TRANSITION);
    updates(1);
    EXPECT_FALSE(model->hasPendingUndoPoint());
    // The saved time went with it.
    updates(10);
    const float now = rez->getGameTime();
    // A saved time left behind would be restored here and undo the last updates; with none left
    // the pop changes nothing.
    rez->popGameTime();
    EXPECT_FLOAT_EQ(rez->getGameTime(), now);
}

TEST_F(ModelFlowTest, QueuedStatesAreNotEnteredWhileTheModelGoes) {
    playLevel("Leaving");
    // Starting the level entered states of its own, which must not count below.
    entered.clear();
    model->captureUndoPoint(0);
    model->queueState(Model::STATE_TRANSITION);
    model->queueTickable(std::make_unique<Pause>(1.0f));
    model->queueState(Model::STATE_LEVEL);  // nothing loaded for it
    LogCapture log;
    // No update has run, so both states are still queued. Unlike clearQueue(), destroying the
    // model drops them without entering them, and the running level is not left in the usual way,
    // so it logs no statistics. A pending undo copy goes along with it.
    Rez::destroy();
    EXPECT_TRUE(entered.empty());
    EXPECT_FALSE(log.contains("Level Performance Data"));
}

}  // namespace
