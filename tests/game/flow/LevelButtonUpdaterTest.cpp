// The island map's level buttons, pipes and harder-goal flags follow the
// current profile.
#include "game/flow/LevelButtonUpdater.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/animation/ImageDrawable.h"
#include "game/flow/IslandFactory.h"
#include "game/level/ExitPointer.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfileFactory.h"
#include "support/GameFlowFixture.h"
#include "support/LogCapture.h"

namespace {

using IdSet = std::set<std::string>;

// "A" is open from the start, "B" needs "A", "C" needs "B". "A" has a ball
// goal of 5, "B" a time goal of 60 s, "C" none.
const char* const kButtonIsland = R"(<island map="MapTest">
  <level id="A" name="N" text="T" ocd="balls,5"/>
  <level id="B" name="N" text="T" depends="A" ocd="time,60"/>
  <level id="C" name="N" text="T" depends="B"/>
</island>)";

// The map: a button per level and one for a level no island lists, pipes
// into "B" and "C", flags for every level (the one of "A" at the scale the
// map gives it) and two objects the refresh leaves alone.
const char* const kMapScene = R"(<scene>
  <SceneLayer id="lb_A" image="I" x="0" y="0"/>
  <SceneLayer id="lb_B" image="I" x="100" y="0"/>
  <SceneLayer id="lb_C" image="I" x="200" y="0"/>
  <SceneLayer id="lb_Stranger" image="I" x="300" y="0"/>
  <SceneLayer id="levelpipe_B" image="I" x="50" y="0"/>
  <SceneLayer id="levelpipe_C" image="I" x="150" y="0"/>
  <SceneLayer id="ocd_A" image="I" x="0" y="50" scalex="0.5" scaley="0.5"/>
  <SceneLayer id="ocd_B" image="I" x="100" y="50"/>
  <SceneLayer id="ocd_C" image="I" x="200" y="50"/>
  <SceneLayer id="sea" image="I" x="0" y="0"/>
  <SceneLayer id="lbX" image="I" x="0" y="0"/>
</scene>)";

class LevelButtonUpdaterTest : public GameFlowFixture {
protected:
    void SetUp() override {
        env.write("res/islands/island1.xml", kButtonIsland);
        IslandFactory::init();
        env.write("res/levels/MapTest/MapTest.scene", kMapScene);
        *model->getIslandLevelSlot() = loadLevel("MapTest");
        map = model->getIslandLevelSlot()->get();
        model->getIslandModel().set(*IslandFactory::instance()->getIsland(0));
        model->queueState(Model::STATE_ISLAND);
        updates(1);
    }

    void useProfile(const std::string& record) {
        PlayerProfileFactory::destroy();  // it saves its current profile as it goes
        env.store().values() = {{"profile_0", record}, {"mrpp", "0"}};
        PlayerProfileFactory::init();
    }
    void refresh(bool buttons, bool pipes, bool flags, const std::string& newOcd = "") {
        model->queueTickable(std::make_unique<LevelButtonUpdater>(buttons, pipes, flags, newOcd));
        updates(1);
    }
    IdSet visibleObjects() {
        IdSet shown;
        // The level's retry and menu buttons are not the map's.
        const IdSet hud = {"retryButton", "menuButton", "restartlevelgroup"};
        for (Dez::SceneObject* object : map->getScene()->getObjects()) {
            // The map's exit pointer keeps its scene visibility and draws by its own flag.
            if (dynamic_cast<ExitPointer*>(object)) continue;
            if (object->isVisible() && !hud.count(object->getId())) shown.insert(object->getId());
        }
        return shown;
    }
    ImageDrawable* flag(const char* id) {
        return static_cast<ImageDrawable*>(map->getScene()->getObjectById(id)->getDrawable());
    }
    void hideAll() {
        for (Dez::SceneObject* object : map->getScene()->getObjects()) object->setVisible(false);
    }

    LevelModel* map = nullptr;
};

TEST_F(LevelButtonUpdaterTest, ButtonsPipesAndFlagsFollowTheCurrentProfile) {
    const IdSet untouched = {"sea", "lbX"};
    struct Case {
        const char* record;  // null: no current profile
        IdSet shown;
    } cases[] = {
        {"Ann", {"lb_A"}},
        // "A" done with its ball goal met; "B" opens.
        {"Ann,0,0,1,A,6,20,100,0,_,_,0", {"lb_A", "lb_B", "levelpipe_B", "ocd_A"}},
        // Five balls meet the goal of 5, four do not; a skipped "B" opens "C".
        {"Ann,0,0,1,A,5,20,100,1,B,_,_,0", {"lb_A", "lb_B", "lb_C", "levelpipe_B", "levelpipe_C", "ocd_A"}},
        {"Ann,0,0,1,A,4,20,100,0,_,_,0", {"lb_A", "lb_B", "levelpipe_B"}},
        // "B" within 60 s; "C" complete but without a goal.
        {"Ann,0,0,3,A,1,1,1,B,1,1,60,C,1,1,1,0,_,_,0",
         {"lb_A", "lb_B", "lb_C", "levelpipe_B", "levelpipe_C", "ocd_B"}},
        {nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record ? c.record : "no profile");
        if (c.record) {
            useProfile(c.record);
        } else {
            env.store().values().erase("mrpp");
        }
        hideAll();
        refresh(true, true, true);
        IdSet expected = c.shown;
        EXPECT_EQ(visibleObjects(), expected);
        // Shown the other way round first: the refresh hides as well as shows.
        for (Dez::SceneObject* object : map->getScene()->getObjects()) object->setVisible(true);
        refresh(true, true, true);
        expected.insert(untouched.begin(), untouched.end());
        EXPECT_EQ(visibleObjects(), expected);
    }
}

TEST_F(LevelButtonUpdaterTest, EachSwitchRefreshesOnlyItsOwnKindOfObject) {
    useProfile("Ann,0,0,1,A,6,20,100,0,_,_,0");
    struct Case {
        bool buttons, pipes, flags;
        IdSet shown;
    } cases[] = {
        {false, false, false, {}},
        {true, false, false, {"lb_A", "lb_B"}},
        {false, true, false, {"levelpipe_B"}},
        {false, false, true, {"ocd_A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.buttons) + std::to_string(c.pipes) + std::to_string(c.flags));
        hideAll();
        refresh(c.buttons, c.pipes, c.flags);
        EXPECT_EQ(visibleObjects(), c.shown);
    }
}

TEST_F(LevelButtonUpdaterTest, ANewFlagStartsTinyAndPopsInAfterTwoSeconds) {
    useProfile("Ann,0,0,2,A,6,20,100,B,1,1,30,0,_,_,0");
    hideAll();
    env.sounds().calls.clear();
    refresh(false, false, true, "B");
    EXPECT_EQ(visibleObjects(), (IdSet{"ocd_A", "ocd_B"}));
    EXPECT_FLOAT_EQ(flag("ocd_A")->getScaleX(), 0.5f);  // an old flag keeps the map's scale
    EXPECT_FLOAT_EQ(flag("ocd_B")->getScaleX(), 0.001f);
    EXPECT_FLOAT_EQ(flag("ocd_B")->getScaleY(), 0.001f);

    updates(99);  // the pause runs out on the 100th update after the refresh
    EXPECT_FLOAT_EQ(flag("ocd_B")->getScaleX(), 0.001f);
    EXPECT_TRUE(env.sounds().calls.empty());
    updates(1);
    EXPECT_FLOAT_EQ(flag("ocd_B")->getScaleX(), 0.15f);
    EXPECT_EQ(env.sounds().calls, std::vector<std::string>{"play sounds/ocd_flag 1.00"});
    updates(13);
    EXPECT_FLOAT_EQ(flag("ocd_B")->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(flag("ocd_A")->getScaleX(), 0.5f);

    // A cleared queue still refreshes, and the pop-in ends at full size at once.
    flag("ocd_B")->setScale(0.5f, 0.5f);
    hideAll();
    model->queueTickable(std::make_unique<LevelButtonUpdater>(false, false, true, "B"));
    model->clearQueue();
    EXPECT_EQ(visibleObjects(), (IdSet{"ocd_A", "ocd_B"}));
    EXPECT_FLOAT_EQ(flag("ocd_B")->getScaleX(), 1.0f);
}

TEST_F(LevelButtonUpdaterTest, AFlagWithoutAnImageIsShownWithoutItsPopIn) {
    useProfile("Ann,0,0,1,A,6,20,100,0,_,_,0");
    auto ownedBare = std::make_unique<Dez::SceneObject>("ocd_A", 0.0f);
    Dez::SceneObject* bare = ownedBare.get();
    Dez::SceneObject* pictured = map->getScene()->getObjectById("ocd_A");
    map->getScene()->removeObject(pictured).reset();
    map->getScene()->addObject(std::move(ownedBare));
    bare->setVisible(false);
    LogCapture log;
    refresh(false, false, true, "A");
    EXPECT_TRUE(bare->isVisible());
    EXPECT_TRUE(log.contains("flag 'ocd_A' has no image drawable"));
    updates(200);  // nothing was queued for it
}

TEST_F(LevelButtonUpdaterTest, NoLevelInTheCurrentStateMeansNothingToRefresh) {
    useProfile("Ann,0,0,1,A,6,20,100,0,_,_,0");
    hideAll();
    model->queueState(Model::STATE_TRANSITION);
    updates(1);
    ASSERT_EQ(model->getLevelModel(), nullptr);
    refresh(true, true, true, "A");
    EXPECT_TRUE(visibleObjects().empty());
}

}  // namespace
