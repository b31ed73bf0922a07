// The floating text of an exit capture: the running count, or the harder-goal
// text and sound on the capture that reaches the shown island's ball goal.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/animation/AnimationFactory.h"
#include "game/animation/AnimationTestFiles.h"
#include "game/animation/LabelGizmo.h"
#include "game/balls/BallFactory.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/flow/Island.h"
#include "game/level/LevelModel.h"
#include "support/GameFlowFixture.h"
#include "support/LevelTestSupport.h"

namespace {

// The capture helper looks for ocd_acheived in the recorded sound calls, so this path and that
// search must keep the same spelling.
const char* const kCaptureSounds =
    "<list><resources id='capture_sounds'><SetDefaults path='sounds/' idprefix='SOUND_GLOBAL_'/>"
    "<sound id='PIPE_ACTIVATED' path='pipe_activated'/><sound id='OCD_ACHEIVED' path='ocd_acheived'/>"
    "</resources></list>";

// Plays a small level whose exit is already open and sends one free ball into it at a time. Each
// capture reports the text that floats up and whether the harder-goal sound was played, so a test
// reads as a list of captures.
class LevelOcdCaptureTest : public GameFlowFixture {
protected:
    void SetUp() override {
        BallFactory::init(rez->getTickClock());
        leveltest::writeBallTypes(env);
        env.write("capture_sounds.xml", kCaptureSounds);
        resources->parseResourceFile("capture_sounds.xml", nullptr);
        resources->loadResourceGroup("capture_sounds");
        // Both counters last long enough to stay in the scene between ticks.
        for (const char* name : {"ball_counter", "ball_counter_ocd"}) {
            env.write(std::string("res/anim/") + name + ".anim.binuni", animationFixture("tour"));
            AnimationFactory::instance()->loadAnim(name, nullptr, true);
        }
    }
    void TearDown() override {
        // Rez goes first, because the balls of its level point to templates that belong to
        // BallFactory.
        Rez::destroy();
        BallFactory::destroy();
    }

    // The island shown on the map lists the level with the harder goals.
    void showIslandWith(const std::string& levelId, int ocdBalls) {
        // Each call adds to the same island, so two calls leave both levels listed on it. A goal
        // of -1 stands for no harder goal.
        auto entry = std::make_unique<IslandLevelMarker>(levelId, Dez::UString("N"), Dez::UString("T"), nullptr, "");
        entry->setOcdBalls(ocdBalls);
        island.add(std::move(entry));
        model->getIslandModel().set(island);
    }
    void openExit() {
        level = playLevel("Ocd", leveltest::levelXml("<levelexit pos='0,0' radius='50'/>"
                                                     "<pipe><Vertex x='0' y='0'/><Vertex x='0' y='200'/></pipe>"));
        // The exit's radius is 50. Walker lies about 14 from its centre and Stone about 91, so the
        // strand between them reaches into the exit from outside.
        MubBall* walker = add("Walker", 10, 10);
        MubBall* stone = add("Stone", 10, -90);
        walker->setState(MubBall::attached);
        stone->setState(MubBall::attached);
        level->add(std::make_unique<MubStrand>(walker->getTemplate(), walker, stone));
        // This opens the exit for the attached pair. Without it the free balls sent later would
        // not be taken.
        level->suckBalls();
        ASSERT_TRUE(level->isExitReachable());
    }
    MubBall* add(const char* type, float x, float y) {
        std::unique_ptr<MubBall> ownedMade = BallFactory::instance()->create(type, x, y, 0, 0);
        MubBall* made = ownedMade.get();
        level->add(std::move(ownedMade));
        return made;
    }
    // One free ball reaches the exit; answers the text that floats up and
    // whether the harder-goal sound played.
    std::pair<std::string, bool> capture() {
        // Earlier sounds are dropped, so the answer covers this capture alone.
        env.sounds().calls.clear();
        MubBall* free = add("Walker", -20, 5);
        // At (-20, 5) the ball is about 21 from the exit's centre, well inside the radius, and
        // falling makes it a free ball. One tick is then enough to take it into the pipe.
        free->setState(MubBall::falling);
        // A copy of the list, made after the ball was added and before the tick. Labels of earlier
        // captures are still in the scene, so only objects absent from this copy count as new.
        // With no new label the text stays empty.
        std::vector<Dez::SceneObject*> before = level->getScene()->getObjects();
        level->tick();
        EXPECT_EQ(free->getState(), MubBall::pipe);
        std::string text;
        for (Dez::SceneObject* object : level->getScene()->getObjects()) {
            if (std::find(before.begin(), before.end(), object) != before.end()) continue;
            if (auto* label = dynamic_cast<LabelGizmo*>(object)) text = label->getText().toUtf8();
        }
        bool sound = false;
        for (const std::string& call : env.sounds().calls) sound = sound || call.find("ocd_acheived") != std::string::npos;
        return {text, sound};
    }

    Island island{"I", "IslandMap", "icon"};
    LevelModel* level = nullptr;
};

TEST_F(LevelOcdCaptureTest, TheCaptureThatReachesTheBallGoalShowsTheHarderGoalTextOnce) {
    showIslandWith("Ocd", 2);
    openExit();
    const std::string ocdText = resources->getString("OCD_TEXT_EFFECT").toUtf8();
    using Shown = std::pair<std::string, bool>;
    // With a goal of 2 the first ball shows its count, the second the harder-goal text, and the
    // third a count again. The text depends on meeting the goal exactly, not on having passed it.
    EXPECT_EQ(capture(), Shown("1", false));
    EXPECT_EQ(capture(), Shown(ocdText, true));
    EXPECT_EQ(capture(), Shown("3", false));
}

TEST_F(LevelOcdCaptureTest, AGoalOfAnotherLevelOrNoGoalLeavesTheCount) {
    // The other level's goal of 1 would be met by the very first capture if the lookup ignored the
    // level's id. The second entry covers the played level itself without a goal.
    showIslandWith("OtherLevel", 1);
    showIslandWith("Ocd", -1);
    openExit();
    using Shown = std::pair<std::string, bool>;
    EXPECT_EQ(capture(), Shown("1", false));
    EXPECT_EQ(capture(), Shown("2", false));
}

}  // namespace
