// "Deliverance" on the built game data, from the island map: its scripted
// solution breaks the pill on the shredder, the undelete question is
// answered, and the ending's camera flight ends the level. The result is in
// the profile, the tower is gone, and the tower button then opens its ruin.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Messenger.h"
#include "engine/scene/Scene.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "game/render/RezRenderer.h"
#include "levelsim/LevelScript.h"
#include "levelsim/ScriptPointers.h"
#include "physics/ForceField.h"
#include "physics/World.h"
#include "support/BuiltGameTest.h"
#include "support/BuildPaths.h"

namespace {

class DeliveranceEndingTest : public BuiltGameTest {
protected:
    DeliveranceEndingTest() {
        // Island 4 open, the level before Deliverance done, the terms accepted.
        env.store().values() = {
            {"profile_0", "Ann," + std::to_string(PlayerProfile::FLAG_TERMS) +
                              ",0,2,Lighthouse,5,5,5,BulletinBoardSystem,5,5,5,0,_,_,0"},
            {"mrpp", "0"}};
        start();
    }
};

TEST_F(DeliveranceEndingTest, TheSolutionEndsTheLevelRecordsItAndLeavesTheTowerInRuins) {
    ASSERT_TRUE(stepUntilState(Model::STATE_WORLD));
    send("island4");
    ASSERT_TRUE(stepUntilState(Model::STATE_ISLAND));
    send("pl_Deliverance");
    ASSERT_TRUE(stepUntil([&] { return model->getState() == Model::STATE_LEVEL; }, 3000));
    ASSERT_EQ(currentLevelId(), "Deliverance");
    LevelModel* level = model->getLevelModel();
    ZezuZod::World* world = level->getScene()->getSimulation();
    ASSERT_NE(world->getForceFieldById("skeletonfield"), nullptr);
    EXPECT_FALSE(world->getForceFieldById("skeletonfield")->enabled);

    // The script counts its updates from the end of the opening flight.
    ASSERT_TRUE(stepUntil([&] { return !level->isPanningEnabled(); }, 3000));
    ASSERT_TRUE(stepUntil([&] { return level->isPanningEnabled(); }, 3000));
    std::srand(1);
    LevelScriptPointers pointers(level);
    LevelScript script(level, &pointers, [] {});
    ASSERT_TRUE(script.load(std::string(BuildPaths::sourceDir()) + "/tests/solutions/Deliverance.txt"));
    bool askedToUndelete = false;
    bool fieldOn = false;
    for (int u = 0; u < 4000 && model->getState() == Model::STATE_LEVEL; ++u) {
        script.beforeUpdate(u);
        step();
        askedToUndelete = askedToUndelete || model->isShowingConfirmUndelete();
        if (model->getState() == Model::STATE_LEVEL)
            fieldOn = fieldOn || world->getForceFieldById("skeletonfield")->enabled;
    }
    EXPECT_FALSE(script.failed());
    EXPECT_TRUE(askedToUndelete) << "the pill never broke on the shredder";
    EXPECT_TRUE(fieldOn);
    EXPECT_EQ(log.count("goal met: "), 1);
    EXPECT_EQ(log.count("finished level 'Deliverance'"), 1);
    ASSERT_TRUE(stepUntilState(Model::STATE_ISLAND));

    ASSERT_NE(player(), nullptr);
    EXPECT_TRUE(player()->isLevelComplete("Deliverance"));
    // Letting the pill go joins nothing, so the level is played in no moves.
    EXPECT_EQ(player()->getLevelStatMoves("Deliverance"), 0);
    EXPECT_GT(player()->getLevelStatTime("Deliverance"), 0);
    EXPECT_TRUE(player()->isRezCorpDestroyed());
    const std::string record = env.store().values()["profile_0"];
    EXPECT_NE(record.find(",Deliverance,"), std::string::npos) << record;
    EXPECT_TRUE(PlayerProfile(0, record).isRezCorpDestroyed()) << record;

    // The tower button of the island now leads to the ruin.
    send("kezcorp_from_island");
    ASSERT_TRUE(stepUntil([&] { return model->getState() == Model::STATE_LEVEL; }, 3000));
    EXPECT_EQ(currentLevelId(), "kezcd");
}

}  // namespace
