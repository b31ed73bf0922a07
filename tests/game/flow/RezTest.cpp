/*
 * Drives the game object Rez through its public calls, with headless environments standing in for
 * window, clock, sound and mice. The clock tests count fixed updates, while the load and exit
 * tests let init, load or process exit run and then read singletons and captured log lines. Rez is
 * reached through a static instance that holds the messenger, factories and materials, so a test
 * destroys it before its environment goes and the next test starts with none. Expected numbers
 * rest on an update lasting 0.02 s and on a 600 pixel high design screen.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Messenger.h"
#include "game/animation/AnimationFactory.h"
#include "game/balls/BallFactory.h"
#include "game/content/SceneFactory.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/Particle.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/UndoEffect.h"
#include "game/render/LoadingScreenRenderer.h"
#include "game/render/RezRenderer.h"
#include "physics/MaterialFactory.h"
#include "scene/SceneTestSupport.h"
#include "engine/resources/ResourceManager.h"
#include "support/DataFolderEnvironment.h"
#include "support/FakeResourceLoader.h"
#include "support/GameFlowFixture.h"
#include "support/HeadlessEnvironment.h"
#include "support/LogCapture.h"
#include "support/BuildPaths.h"

namespace {

// The member order matters: the environment is built before Rez::instance() makes the game object.
// TearDown destroys the game while the environment still exists, since members are destroyed only
// after TearDown has run.
class RezClockTest : public ::testing::Test {
protected:
    HeadlessEnvironment env;
    Rez* rez = Rez::instance();

    void TearDown() override { Rez::destroy(); }

    // Advances the game by whole updates without drawing or moving the application clock. Game
    // time is therefore a pure count here: 25 updates are 0.5 s, however fast the test runs.
    void updates(int n) {
        for (int i = 0; i < n; ++i) rez->update();
    }
};

TEST_F(RezClockTest, GameTimeCountsUpdatesAtTheUpdateRate) {
    updates(50);
    EXPECT_FLOAT_EQ(rez->getGameTime(), 1.0f);
}

TEST_F(RezClockTest, SpansInUpdatesAreTruncatedAndNeverNegativeOrBeyondAnInt) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rate is 50 updates a second, so 0.039 s is 1.95 updates and is cut to 1, while 0.02 s
    // has to give a full 1 in spite of float rounding. At the top, 4.3e7 s would be 2.15e9
    // updates, just past INT_MAX at about 2.147e9, so it is clamped before the conversion to int.
    // Not-a-number has no order and needs its own way to 0.
    const std::pair<float, int> cases[] = {{0.5f, 25}, {0.039f, 1}, {0.02f, 1}, {0.0f, 0}, {-1.0f, 0}, {nan, 0},
                                           {4.3e7f, INT_MAX}, {1e30f, INT_MAX}};
    for (const auto& [seconds, updates] : cases) EXPECT_EQ(Rez::updatesIn(seconds), updates) << seconds;
}

TEST_F(RezClockTest, FactorChangesKeepGameTimeContinuousAndZeroStandsStill) {
    // 25 updates put the clock at 0.5 s. Setting a factor must not rescale time already passed, so
    // the reading is compared straight after each change. With factor 0 the next 100 updates add
    // nothing, and with factor 2 another 25 add 25 * 0.02 * 2 = 1 s.
    updates(25);
    float atChange = rez->getGameTime();
    rez->setTimeFactor(0.0f);
    EXPECT_FLOAT_EQ(rez->getGameTime(), atChange);
    updates(100);
    EXPECT_FLOAT_EQ(rez->getGameTime(), atChange);
    rez->setTimeFactor(2.0f);
    EXPECT_FLOAT_EQ(rez->getGameTime(), atChange);
    updates(25);
    EXPECT_FLOAT_EQ(rez->getGameTime(), atChange + 1.0f);
}

TEST_F(RezClockTest, PoppingRestoresTheBaseButKeepsTicksCountedSinceThePush) {
    // The push happens at 0.2 s and the pop 50 updates later. The reading after it is 1.2 s, not
    // 0.2 s: a pop puts back the saved base but does not take away ticks.
    updates(10);
    rez->pushGameTime();
    float pushed = rez->getGameTime();
    updates(50);
    rez->popGameTime();
    // The base is back at the push, the 50 ticks since still count.
    EXPECT_FLOAT_EQ(rez->getGameTime(), pushed + 1.0f);
}

TEST_F(RezClockTest, DiscardAndClearDropSavedTimesWithoutRestoring) {
    // A discard drops the saved entry and leaves the running time alone, so 50 updates still read
    // 1 s. The later clear empties the stack, which makes the last pop a pop of nothing; it has to
    // be harmless and leave the 2 s of 100 updates.
    rez->pushGameTime();
    updates(50);
    rez->discardGameTime();
    EXPECT_FLOAT_EQ(rez->getGameTime(), 1.0f);
    rez->pushGameTime();
    rez->clearGameTimeStack();
    updates(50);
    rez->popGameTime();  // nothing saved: no change
    EXPECT_FLOAT_EQ(rez->getGameTime(), 2.0f);
}

TEST_F(RezClockTest, AppTimeIsTheLoopClock) {
    // No update runs here: application time is read from the environment, so it follows the loop
    // clock even while game time stands still.
    env.setTime(12.5f);
    EXPECT_FLOAT_EQ(rez->getAppTime(), 12.5f);
}

TEST_F(RezClockTest, ThePrimaryMouseIsTheLowestConnectedOne) {
    // The game has to be attached first, so that the environment's mice report connections to this
    // game object's model.
    env.attachGame(rez);
    env.mouse(2).setConnected(true);
    EXPECT_EQ(rez->model->getPrimaryMouseId(), 2);
    // Mouse 0 is taken off before it is put on, so the second call is a real change of state that
    // the model gets to hear of.
    env.mouse(0).setConnected(false);
    env.mouse(0).setConnected(true);
    EXPECT_EQ(rez->model->getPrimaryMouseId(), 0);

    env.mouse(0).setConnected(false);
    // The choice is made again when the primary mouse leaves: with 0 gone the lowest left is 2,
    // and with none left the id is -1, which callers must not use as an index.
    EXPECT_EQ(rez->model->getPrimaryMouseId(), 2);
    env.mouse(2).setConnected(false);
    EXPECT_EQ(rez->model->getPrimaryMouseId(), -1);
}

}  // namespace

namespace {

TEST(RezLifetimeTest, TheGameObjectOwnsTheMessenger) {
    HeadlessEnvironment env;
    Rez::instance();
    // The messenger comes and goes with the game object. Code that runs after Rez::destroy() gets
    // null from Messenger::instance() and cannot send or unsubscribe any more.
    EXPECT_NE(RozAva::Messenger::instance(), nullptr);
    Rez::destroy();
    EXPECT_EQ(RozAva::Messenger::instance(), nullptr);
}

// Start-up holds no game object and no time-flash image; a run that ends
// lets go of the image, which belonged to its resources.
TEST(RezLifetimeTest, StartUpAndTheEndOfARunHoldNoFlashImage) {
    HeadlessEnvironment env;
    // The image lives on the test's stack and gImage merely points at it. The pointer is set
    // before systemInit and again before destroy, because a null pointer at the start would prove
    // nothing about who cleared it.
    scenetest::SizedImage flash{"flash", 64, 64};
    UndoEffect::gImage = &flash;
    Rez::systemInit();
    EXPECT_EQ(UndoEffect::gImage, nullptr);
    // existing() looks without creating. Asking instance() here would make the very game object
    // whose absence is being checked.
    EXPECT_EQ(Rez::existing(), nullptr);
    Rez::instance();
    UndoEffect::gImage = &flash;
    Rez::destroy();
    EXPECT_EQ(UndoEffect::gImage, nullptr);
}

// Stands for a static made before the game object, as every static outside a
// function is: the game's teardown may still use it, so the game has to be
// gone by the time it is destroyed.
struct EarlierStatic {
    // Statics are destroyed in the reverse order of their making, so this runs after the teardown
    // of whatever was made later. It reports through exit code 2, which differs from the expected
    // 1, and _Exit ends the process at once without running further static destructors.
    ~EarlierStatic() {
        if (!Rez::existing()) return;
        std::fputs("the game object outlived a static made before it\n", stderr);
        std::_Exit(2);
    }
};

// A fatal start-up error ends the process with exit(1) while the game object
// and its messenger, all that start-up has made by then, exist.
TEST(RezExitTest, ExitDuringStartUpTearsTheGameDownBeforeTheStatics) {
    // A fresh process, in which this is the first game object.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the test program anew for the child, so statics left by earlier
    // tests cannot change the order. The static is made before Rez::instance(), so its destructor
    // comes after the game's exit teardown. std::exit does not unwind the stack, so the local
    // environment is not destroyed and is still there for the game to use.
    EXPECT_EXIT(
        {
            static EarlierStatic earlier;
            HeadlessEnvironment env;
            Rez::instance();
            std::exit(1);
        },
        testing::ExitedWithCode(1), "");
}

}  // namespace

namespace {

TEST(RezMuteTest, ToggleMuteSilencesAndRestoresTheMasterVolume) {
    HeadlessEnvironment env;
    // A volume other than full or silent: a toggle that restored a fixed level instead of the
    // saved one would be caught by the last volume check.
    env.sounds().setMasterVolume(0.6f);
    Rez* rez = Rez::instance();
    rez->toggleMute();
    EXPECT_TRUE(env.isMute());
    rez->toggleMute();
    EXPECT_FALSE(env.isMute());
    EXPECT_FLOAT_EQ(env.sounds().getMasterVolume(), 0.6f);
    // Muted another way (Alt+M is the environment's own), the toggle sounds it again.
    env.setMute(true);
    // The toggle decides by the environment's mute state, not by a memory of its own last call.
    // Otherwise this call would mute a second time instead of sounding the game.
    rez->toggleMute();
    EXPECT_FALSE(env.isMute());
    Rez::destroy();
}

}  // namespace

namespace {

TEST(RezInitTest, InitMakesTheFactoriesAndLogsEachFixedEffectTheFileLacks) {
    DataFolderEnvironment env;
    // The file defines 'splash', which the test uses, and 'whistle', but none of the five names
    // checked in the log below. Those names must each be reported without stopping init.
    env.write("properties/fx.xml",
              "<effects><particleeffect name='splash' maxparticles='1'><particle image='IMAGE_A'/></particleeffect>"
              "<particleeffect name='whistle'><particle image='IMAGE_A'/></particleeffect></effects>");
    // The capture has to be in place before init, since the missing effects are logged while the
    // factories are made.
    LogCapture log;
    Rez* rez = Rez::instance();
    rez->init();
    ASSERT_NE(EffectsFactory::instance(), nullptr);
    ASSERT_NE(AnimationFactory::instance(), nullptr);
    // The caller owns a created effect, hence the unique_ptr. The effect allows one particle, so
    // emit(1) fills it and particle 0 is the one to look at.
    std::unique_ptr<Effect> made(EffectsFactory::instance()->create("", "splash", 0.0f));
    auto* splash = dynamic_cast<SimpleParticleEffect*>(made.get());
    ASSERT_NE(splash, nullptr);
    splash->emit(1);
    ASSERT_NE(splash->getParticle(0), nullptr);
    const RozAva::TickClock& particleClock = splash->getParticle(0)->getClock();
    // Addresses are compared, not values: the particle refers to the game's own tick clock, so it
    // needs no time passed to it and must not outlive the game.
    EXPECT_EQ(&particleClock, &rez->getTickClock());
    for (const char* name : {"geomExplosionDust", "timebugFizz", "unlockfuse", "unlockburst", "signpostAlert"})
        EXPECT_TRUE(log.contains(std::string("no effect named '") + name + "'")) << name;
    EXPECT_FALSE(log.contains("'splash'"));

    // Particles see the game time and factor the update started with, even
    // when the factor changes within it.
    rez->setTimeFactor(0.5f);
    // One update at factor 0.5 moves game time by 0.02 * 0.5 = 0.01 s. The factor then changes to
    // 2 with no further update, and the particle clock must still give the old time and 0.5, so
    // that particles moved within one update agree with each other.
    rez->update();
    const float updateTime = rez->getGameTime();
    rez->setTimeFactor(2.0f);
    EXPECT_FLOAT_EQ(particleClock.getGameTime(), updateTime);
    EXPECT_FLOAT_EQ(particleClock.getTimeFactor(), 0.5f);

    // The effect goes before the game, because its particle holds a reference to the clock that
    // Rez owns.
    made.reset();
    Rez::destroy();
    EXPECT_EQ(EffectsFactory::instance(), nullptr);
    EXPECT_EQ(AnimationFactory::instance(), nullptr);
}

TEST(RezFactoriesTest, InitCreatesTheFactoriesAndDestructionRemovesThem) {
    HeadlessEnvironment env;
    Rez::instance()->init();
    ASSERT_NE(BallFactory::instance(), nullptr);
    EXPECT_NE(SceneFactory::instance(), nullptr);
    // The sound map is a static of BallFactory, not a member of an instance, so it would outlive
    // the factory if nothing emptied it. Init fills it with 17 entries and destruction has to
    // leave it empty for the next game object in the process.
    EXPECT_EQ(BallFactory::gSoundMap.size(), 17u);
    Rez::destroy();
    EXPECT_EQ(BallFactory::instance(), nullptr);
    EXPECT_EQ(SceneFactory::instance(), nullptr);
    EXPECT_TRUE(BallFactory::gSoundMap.empty());
}

// The built game data; sleeping only adds up.
class GameDataEnvironment : public DataFolderEnvironment {
public:
    GameDataEnvironment() : DataFolderEnvironment(BuildPaths::gameDir()) {}
    // Replaces the real wait with a sum, so the test does not take half a second and can still
    // tell how long init asked to wait in total.
    void sleep(int ms) override { slept += ms; }
    int slept = 0;
};

TEST(RezLifetimeTest, InitReadsTheMaterialsAndTheGameObjectOwnsThem) {
    GameDataEnvironment env;
    Rez::instance()->init();
    // Init's pauses add up to 500 ms with the built data, whether they are asked for in one call
    // or several.
    EXPECT_EQ(env.slept, 500);
    ASSERT_NE(MaterialFactory::instance(), nullptr);
    EXPECT_NE(MaterialFactory::instance()->get("rock"), nullptr);
    EXPECT_NE(MaterialFactory::instance()->get("strand"), nullptr);
    Rez::destroy();
    EXPECT_EQ(MaterialFactory::instance(), nullptr);
}

}  // namespace

namespace {

TEST(RezGlueTest, MoviesFillTheScreenHeightCentredAcross) {
    struct Case {
        int width, height;
        float scale, x, y;
    };
    // The scale is height / 600, so width does not matter to it: 720 / 600 = 1.2. The offset
    // centres a movie 1095 units wide: (1280 - 1095 * 1.2) / 2 = -17, and at 800 by 600 it is (800
    // - 1095) / 2 = -147.5. A negative x means that the sides are cut off.
    for (const Case& c : {Case{1280, 720, 1.2f, -17.0f, 0.0f}, Case{1024, 768, 1.28f, -188.8f, 0.0f},
                          Case{800, 600, 1.0f, -147.5f, 0.0f}}) {
        // A new environment and a new game object for each size, with the game destroyed at the
        // end of the pass, so that no size carries over from the case before.
        HeadlessEnvironment env(c.width, c.height);
        float scale = 0.0f, x = 0.0f, y = 0.0f;
        Rez::instance()->getMovieTransform(&scale, &x, &y);
        EXPECT_FLOAT_EQ(scale, c.scale) << c.width;
        EXPECT_NEAR(x, c.x, 1e-3f) << c.width;
        EXPECT_FLOAT_EQ(y, c.y) << c.width;
        Rez::destroy();
    }
}

TEST(RezGlueTest, MiceAreSwitchedTogetherAndCountedWhenConnected) {
    HeadlessEnvironment env;
    Rez* rez = Rez::instance();
    env.mouse(3).setConnected(true);
    // Mouse 0 already counts as a player, so connecting mouse 3 makes two. The ids need not be
    // consecutive: it is the connected mice that are counted, not the highest id.
    EXPECT_EQ(rez->getPlayerCount(), 2);

    rez->setMiceEnabled(false, true);  // buttons only
    for (int i : {0, 3}) {
        EXPECT_TRUE(env.mouse(i).isEnabled()) << i;
        EXPECT_FALSE(env.mouse(i).getButtonsEnabled()) << i;
    }
    // Mouse 2 is not connected and is switched all the same, so a mouse that is plugged in later
    // does not arrive with live buttons.
    EXPECT_FALSE(env.mouse(2).getButtonsEnabled());
    EXPECT_FALSE(rez->getMiceButtonsEnabled());
    // The second argument says whether a mouse stays enabled when its buttons are off. With both
    // false the mouse is off altogether; with buttons on, as in the next call, it is enabled even
    // though the second argument is false.
    rez->setMiceEnabled(false, false);
    EXPECT_FALSE(env.mouse(3).isEnabled());
    rez->setMiceEnabled(true, false);
    EXPECT_TRUE(env.mouse(3).isEnabled());
    EXPECT_TRUE(rez->getMiceButtonsEnabled());
    Rez::destroy();
}

}  // namespace

namespace {

// The load runs on the test's thread; a shutdown may come while it waits.
class LoadingThreadEnvironment : public FlowEnvironment {
public:
    // The request is made before the wait is passed on, so the load finds the shutdown pending as
    // soon as it wakes. That makes the point where it stops the same on every run.
    void sleep(int ms) override {
        if (shutDownWhileWaiting) requestShutdown();
        FlowEnvironment::sleep(ms);
    }
    bool shutDownWhileWaiting = false;
};

class RezLoadTest : public ::testing::Test {
protected:
    // The files and the resource manager must be in place before init, which may already ask for
    // them. The log is a member, so it exists before this body runs and hears init as well.
    RezLoadTest() {
        env.write("properties/text.xml", "<strings><string id='LOADING_TEXT' text='Loading'/></strings>");
        // Unreadable movies: each one the load asks for is refused in the log.
        for (const char* movie : kMovies)
            env.write(std::string("res/movie/") + movie + "/" + movie + ".movie.binuni", "x");
        env.write("res/scenes/EOL.scene", "<scene/>");
        resources = std::make_unique<Dez::ResourceManager>(&loader, nullptr, "", "");
        env.setResourceManager(resources.get());
        rez->init();
    }
    // Destroys the game in the destructor's body, before the members are destroyed: the resource
    // manager, loader and environment that it was given are still alive then.
    ~RezLoadTest() override { Rez::destroy(); }

    // The lines of the log that contain the text, in order, without their line ends.
    std::vector<std::string> linesWith(const std::string& text) const {
        std::vector<std::string> found;
        for (const std::string& line : log.lines()) {
            // Cuts the line after its last character that is not a line end. For a line of nothing
            // but line ends the search gives npos, and npos + 1 wraps to 0, which yields an empty
            // string.
            if (line.find(text) != std::string::npos) found.push_back(line.substr(0, line.find_last_not_of('\n') + 1));
        }
        return found;
    }

    // The order counts: the table writes the files and is also the expected order of preloading,
    // compared entry by entry. A movie added to the preload needs its place here.
    static constexpr const char* kMovies[] = {
        "blank", "levelinfotransition_in", "levelinfotransition_main", "levelinfotransition_out",
        "mubTransition_in", "mubTransition_loop", "mubTransition_out", "levelFadeOut", "signpostDlg_in",
        "signpostDlg_loop", "signpostDlg_flipin", "signpostDlg_flipout", "signpostDlg_out", "signpostDlgIsh_in",
        "signpostDlgIsh_loop", "signpostDlgIsh_flipin", "signpostDlgIsh_flipout", "signpostDlgIsh_out", "eol_1_in",
        "eol_2_fillwait", "eol_2.5_statsin", "eol_3_handleup", "eol_4_waitclick", "eol_5_handlepull",
        "eol_6_travel", "eol_7_islandin", "viredozeLogo", "MomTextSwap_displayloop", "MomTextSwap_swap"};

    LoadingThreadEnvironment env;
    FakeResourceLoader loader;
    std::unique_ptr<Dez::ResourceManager> resources;
    Rez* rez = Rez::instance();
    LogCapture log;
};

TEST_F(RezLoadTest, WithoutAStartupLevelTheMoviesAndAnimationsArePreloadedInOrder) {
    rez->load();
    const std::vector<std::string> steps = linesWith("loading ");
    EXPECT_EQ(steps, (std::vector<std::string>{"loading game (version 1.5linux64)...", "loading 'common' complete.",
                                               "loading level complete.", "loading game complete."}));
    const std::vector<std::string> movies = linesWith("refused");
    // An assertion and not an expectation, because the loop below indexes kMovies by the position
    // of the log line and must not run past its end.
    ASSERT_EQ(movies.size(), std::size(kMovies));
    for (size_t i = 0; i < movies.size(); ++i)
        EXPECT_NE(movies[i].find(std::string("res/movie/") + kMovies[i] + "/"), std::string::npos) << movies[i];
    std::vector<std::string> animations;
    for (const char* name : {"level_name_popup", "closer", "ball_counter", "ball_counter_ocd", "discovery",
                             "island_name_in", "island_name_loop", "island_name_out"})
        animations.push_back(std::string("animation '") + name + "' did not load");
    EXPECT_EQ(linesWith("did not load"), animations);
    // The end-of-level scene stays taken for the whole game.
    EXPECT_EQ(SceneFactory::instance()->getRefCount("EOL"), 1);
    // The loading screen was left to fade its last phrase.
    EXPECT_TRUE(rez->getRenderer()->isLoadingScreenDone());
    EXPECT_EQ(rez->getRenderer()->getLoadingScreenRenderer()->getLabelCount(), 0);
}

TEST_F(RezLoadTest, AStartupLevelLeavesTheMoviesForLater) {
    // With a startup level the load skips the movie preload but still has to reach its end. No
    // "refused" line shows the first, the completion line the second.
    rez->setStartupLevel("Somewhere");
    rez->load();
    EXPECT_TRUE(linesWith("refused").empty());
    EXPECT_EQ(linesWith("loading game complete").size(), 1u);
}

TEST_F(RezLoadTest, AShutdownEndsTheLoadAtItsNextTest) {
    // The level step is finished and logged, then the shutdown requested during the wait is
    // noticed and the last step is left out. The second load finds the request still standing and
    // returns before it logs its first line.
    env.shutDownWhileWaiting = true;  // while the loading screen fades
    rez->load();
    EXPECT_EQ(linesWith("loading level complete").size(), 1u);
    EXPECT_TRUE(linesWith("loading game complete").empty());

    log.clear();
    rez->load();  // asked before it starts
    EXPECT_TRUE(log.lines().empty());
}

// Frames and updates are counted per second of application time; a level's
// benchmark keeps the slowest and fastest of those seconds.
TEST(RezRatesTest, TheRateLineAndTheLevelFigures) {
    HeadlessEnvironment env;
    Rez* rez = Rez::instance();
    LogCapture log;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) rez->draw(&env.recording());
    };
    auto updates = [&](int n) {
        for (int i = 0; i < n; ++i) rez->update();
    };
    // The rate count runs from time 0, the benchmark from 0.5 s. The first check comes with only
    // half a second gone, so no rate line is due yet.
    env.setTime(0.5f);
    rez->beginLevelPerformanceBenchmark();
    frames(10);
    updates(99);
    EXPECT_EQ(log.count("/"), 0);  // not a second yet
    env.setTime(2.0f);
    // The line is made by the update, not by a draw: all four frames drawn at 2.0 s are in its
    // count of 14, which gives 14 / 2 = 7 and 100 / 2 = 50.
    frames(4);  // the last frame came 1.5 s after the one before
    updates(1);
    EXPECT_TRUE(log.contains("7/50"));  // 14 frames and 100 updates over 2 s
    env.setTime(3.5f);
    // Counting began afresh after the last line: 30 frames over 1.5 s are 20 a second, and one
    // update over 1.5 s is 0.67, shown rounded as 1.
    frames(30);
    updates(1);
    EXPECT_TRUE(log.contains("20/1"));
    // The average is taken over the whole benchmark, not over the two rates: 44 / (3.5 - 0.5) =
    // 14.67, shown as 15, while the mean of 7 and 20 would be 13.5.
    rez->endLevelPerformanceBenchmark();
    EXPECT_TRUE(log.contains("fps (min/max/avg): 7/20/15"));  // 44 frames in 3 s
    EXPECT_TRUE(log.contains("max time between frames: 1.500000"));
    Rez::destroy();
}

}  // namespace
