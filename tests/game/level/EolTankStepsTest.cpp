// The end sequence's tank steps: the filler drops the collected balls into
// the end-of-level scene's big tank and raises its water; the flusher opens
// the floor and drains it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/scene/Scene.h"
#include "game/balls/BallFactory.h"
#include "game/balls/MubBall.h"
#include "game/content/SceneFactory.h"
#include "game/effects/EffectsFactory.h"
#include "game/level/EolTankFiller.h"
#include "game/level/EolTankFlusher.h"
#include "game/level/LevelModel.h"
#include "physics/World.h"
#include "support/GameFlowFixture.h"
#include "support/LevelTestSupport.h"
#include "support/LogCapture.h"

namespace {

class EolTankStepsTest : public GameFlowFixture {
protected:
    void SetUp() override {
        BallFactory::init();
        MubBall::init();
        leveltest::writeBallTypes(env);
        level = playLevel("Ended");
    }
    void TearDown() override {
        Rez::destroy();
        BallFactory::destroy();
    }
    void fillTank(int count) {
        for (int i = 0; i < count; ++i) {
            MubBall* ball = BallFactory::instance()->create("Round", 0, 0, 0, 0);
            level->add(ball);
            level->addToTank(ball);
        }
    }
    // Runs the step until it is done, at most the given updates; the number
    // of updates it took.
    int run(RozAva::Tickable& step, int most, const std::function<void(float)>& each = nullptr) {
        const float start = rez->getGameTime();
        for (int i = 1; i <= most; ++i) {
            if (step.tick()) return i;
            if (each) each(rez->getGameTime() - start);
            updates(1);
        }
        return -1;
    }

    LevelModel* level = nullptr;
};

TEST_F(EolTankStepsTest, CancelledStepsFinishAtTheirNextTickWithoutTouchingTheTank) {
    fillTank(3);
    LogCapture log;
    EolTankFiller filler;
    EolTankFlusher flusher;
    filler.cancel();
    flusher.cancel();
    EXPECT_TRUE(filler.tick());
    EXPECT_TRUE(flusher.tick());
    EXPECT_EQ(filler.getBallsShown(), 0);
    EXPECT_EQ(level->getTankBall(0)->getPosition().x, 0.0f);  // not moved out of sight
}

TEST_F(EolTankStepsTest, TheFillerShowsTwelveBallsOneByOneByThreeAndAHalfSeconds) {
    fillTank(12);
    EolTankFiller filler;
    float firstShown = -1.0f, lastShown = -1.0f;
    int shown = 0;
    const int took = run(filler, 400, [&](float t) {
        if (filler.getBallsShown() > shown) {
            EXPECT_EQ(filler.getBallsShown(), shown + 1) << "one ball per tick";
            shown = filler.getBallsShown();
            if (firstShown < 0.0f) firstShown = t;
            lastShown = t;
        }
    });
    EXPECT_EQ(took, 221);  // 4.4 s
    EXPECT_EQ(shown, 12);
    EXPECT_GE(firstShown, 1.9f + 1.6f / 12.0f - 0.001f);
    EXPECT_LE(lastShown, 3.5f + 0.001f);
    EXPECT_NEAR(filler.getLiquidLevel(), 225.0f, 2.0f);  // risen fully by 4.2 s
}

TEST_F(EolTankStepsTest, WithoutTheEndSceneTheStepsLogWhatIsMissingAndStillFinish) {
    fillTank(2);
    LogCapture log;
    EolTankFiller filler;
    EolTankFlusher flusher;
    EXPECT_GT(run(filler, 400), 0);
    EXPECT_GT(run(flusher, 400), 0);
    EXPECT_TRUE(log.contains("no \"tankMub\""));
    EXPECT_TRUE(log.contains("no \"mubGush\""));
    EXPECT_TRUE(log.contains("no \"bigTankBottom\""));
    EXPECT_TRUE(log.contains("no \"flushForce\""));
}

}  // namespace
