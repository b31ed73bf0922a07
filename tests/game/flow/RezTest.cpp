#include <gtest/gtest.h>

#include <string>

#include "engine/core/Messenger.h"
#include "game/animation/AnimationFactory.h"
#include "game/balls/BallFactory.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/Particle.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "physics/MaterialFactory.h"
#include "support/DataFolderEnvironment.h"
#include "support/HeadlessEnvironment.h"
#include "support/LogCapture.h"

namespace {

class RezClockTest : public ::testing::Test {
protected:
    HeadlessEnvironment env;
    Rez* rez = Rez::instance();

    void TearDown() override { Rez::destroy(); }

    void updates(int n) {
        for (int i = 0; i < n; ++i) rez->update();
    }
};

TEST_F(RezClockTest, GameTimeCountsUpdatesAtTheUpdateRate) {
    updates(50);
    EXPECT_FLOAT_EQ(rez->getGameTime(), 1.0f);
}

TEST_F(RezClockTest, FactorChangesKeepGameTimeContinuousAndZeroStandsStill) {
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
    updates(10);
    rez->pushGameTime();
    float pushed = rez->getGameTime();
    updates(50);
    rez->popGameTime();
    // The base is back at the push, the 50 ticks since still count.
    EXPECT_FLOAT_EQ(rez->getGameTime(), pushed + 1.0f);
}

TEST_F(RezClockTest, DiscardAndClearDropSavedTimesWithoutRestoring) {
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
    env.setTime(12.5f);
    EXPECT_FLOAT_EQ(rez->getAppTime(), 12.5f);
}

TEST_F(RezClockTest, ThePrimaryMouseIsTheLowestConnectedOne) {
    env.attachGame(rez);
    env.mouse(2).setConnected(true);
    EXPECT_EQ(rez->model->getPrimaryMouseId(), 2);
    env.mouse(0).setConnected(false);
    env.mouse(0).setConnected(true);
    EXPECT_EQ(rez->model->getPrimaryMouseId(), 0);

    env.mouse(0).setConnected(false);
    EXPECT_EQ(rez->model->getPrimaryMouseId(), 2);
    env.mouse(2).setConnected(false);
    EXPECT_EQ(rez->model->getPrimaryMouseId(), -1);
}

}  // namespace

namespace {

TEST(RezLifetimeTest, TheGameObjectOwnsTheMessenger) {
    HeadlessEnvironment env;
    Rez::instance();
    EXPECT_NE(RozAva::Messenger::instance(), nullptr);
    Rez::destroy();
    EXPECT_EQ(RozAva::Messenger::instance(), nullptr);
}

}  // namespace

namespace {

TEST(RezMuteTest, ToggleMuteSilencesAndRestoresTheMasterVolume) {
    HeadlessEnvironment env;
    env.sounds().setMasterVolume(0.6f);
    Rez* rez = Rez::instance();
    rez->toggleMute();
    EXPECT_TRUE(env.isMute());
    rez->toggleMute();
    EXPECT_FALSE(env.isMute());
    EXPECT_FLOAT_EQ(env.sounds().getMasterVolume(), 0.6f);
    Rez::destroy();
}

}  // namespace

namespace {

TEST(RezInitTest, InitMakesTheFactoriesAndLogsEachFixedEffectTheFileLacks) {
    DataFolderEnvironment env;
    env.write("properties/fx.xml",
              "<effects><particleeffect name='splash'><particle image='IMAGE_A'/></particleeffect>"
              "<particleeffect name='whistle'><particle image='IMAGE_A'/></particleeffect></effects>");
    LogCapture log;
    Rez* rez = Rez::instance();
    rez->init();
    ASSERT_NE(EffectsFactory::instance(), nullptr);
    ASSERT_NE(AnimationFactory::instance(), nullptr);
    EXPECT_EQ(Particle::spRezInstance, rez);
    for (const char* name : {"geomExplosionDust", "timebugFizz", "unlockfuse", "unlockburst", "signpostAlert"})
        EXPECT_TRUE(log.contains(std::string("no effect named '") + name + "'")) << name;
    EXPECT_FALSE(log.contains("'splash'"));

    rez->setTimeFactor(0.5f);
    rez->update();
    EXPECT_FLOAT_EQ(Particle::sfTickGameTime, rez->getGameTime());
    EXPECT_FLOAT_EQ(Particle::sfTickTimeFactor, 0.5f);

    Rez::destroy();
    EXPECT_EQ(EffectsFactory::instance(), nullptr);
    EXPECT_EQ(AnimationFactory::instance(), nullptr);
    EXPECT_EQ(Particle::spRezInstance, nullptr);
}

TEST(RezFactoriesTest, InitCreatesTheBallFactoryAndDestructionRemovesIt) {
    HeadlessEnvironment env;
    Rez::instance()->init();
    ASSERT_NE(BallFactory::instance(), nullptr);
    EXPECT_EQ(BallFactory::gSoundMap.size(), 17u);
    Rez::destroy();
    EXPECT_EQ(BallFactory::instance(), nullptr);
    EXPECT_TRUE(BallFactory::gSoundMap.empty());
}

// The built game data; sleeping only adds up.
class GameDataEnvironment : public DataFolderEnvironment {
public:
    GameDataEnvironment() : DataFolderEnvironment(KEZMIRE_GAME_DIR) {}
    void sleep(int ms) override { slept += ms; }
    int slept = 0;
};

TEST(RezLifetimeTest, InitReadsTheMaterialsAndTheGameObjectOwnsThem) {
    GameDataEnvironment env;
    Rez::instance()->init();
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
    for (const Case& c : {Case{1280, 720, 1.2f, -17.0f, 0.0f}, Case{1024, 768, 1.28f, -188.8f, 0.0f},
                          Case{800, 600, 1.0f, -147.5f, 0.0f}}) {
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
    EXPECT_EQ(rez->getPlayerCount(), 2);

    rez->setMiceEnabled(false, true);  // buttons only
    for (int i : {0, 3}) {
        EXPECT_TRUE(env.mouse(i).isEnabled()) << i;
        EXPECT_FALSE(env.mouse(i).getButtonsEnabled()) << i;
    }
    EXPECT_FALSE(env.mouse(2).getButtonsEnabled());
    EXPECT_FALSE(rez->getMiceButtonsEnabled());
    rez->setMiceEnabled(false, false);
    EXPECT_FALSE(env.mouse(3).isEnabled());
    rez->setMiceEnabled(true, false);
    EXPECT_TRUE(env.mouse(3).isEnabled());
    EXPECT_TRUE(rez->getMiceButtonsEnabled());
    Rez::destroy();
}

}  // namespace
