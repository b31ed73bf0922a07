// The moon level and its hollow form: the profile decides which one loads,
// and either one gets its way out in the corner, as the corporation level
// does, but no nuke: there is no tower of the corporation there to blow away.
#include <gtest/gtest.h>

#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Scene.h"
#include "game/flow/Model.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfileFactory.h"
#include "game/ui/NukeGizmo.h"
#include "support/MapFixture.h"
#include "support/BuildPaths.h"

namespace {

class MoonLevelTest : public MapFixture {
protected:
    MoonLevelTest() : MapFixture(BuildPaths::gameDir()) {
        for (const std::string id : {"cotm", "cotmd"}) {
            env.write("res/levels/" + id + "/" + id + ".resrc",
                      "<list><resources id='scene_" + id + "'><image id='IMAGE_LEAVE' path='leave'/></resources></list>");
            env.write("res/levels/" + id + "/" + id + ".scene",
                      "<scene><button id='zoomout' up='IMAGE_LEAVE' x='0' y='0' scalex='101' scaley='31'"
                      " screenspace='true'/></scene>");
            env.write("res/levels/" + id + "/" + id + ".level", "<level/>");
        }
    }

    LevelModel* play(const char* id) {
        model->playLevel(id, false);
        for (int i = 0; i < 300 && model->getState() != Model::STATE_LEVEL; ++i) updates(1);
        return model->getState() == Model::STATE_LEVEL ? model->getLevelModel() : nullptr;
    }

    // Plays "cotm" with the player's flags and checks what loaded: its id,
    // its way out in the corner, and no nuke.
    void expectLoaded(const char* profile, const char* loaded) {
        profiles({profile}, 0);
        LevelModel* level = play("cotm");
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(LevelFactory::instance()->getId(level), loaded);
        EXPECT_EQ(model->getLastLevelId(), loaded);
        Dez::Scene* scene = level->getScene();
        auto* leave = dynamic_cast<Dez::ButtonGizmo*>(scene->getObjectById("zoomout"));
        ASSERT_NE(leave, nullptr);
        const float a = float(env.getSafeZoneInset());
        EXPECT_FLOAT_EQ(leave->getPosition().x, 1280.0f - 50.0f - a);
        EXPECT_FLOAT_EQ(leave->getPosition().y, 720.0f - 15.0f - a);
        for (Dez::SceneObject* object : scene->getObjects())
            EXPECT_EQ(dynamic_cast<NukeGizmo*>(object), nullptr) << "a nuke in the moon";
    }
};

TEST_F(MoonLevelTest, TheMoonLoadsWithItsWayOutInTheCornerAndNoNuke) {
    expectLoaded("P,0,0,0,0,_,_,0", "cotm");
}

// The moon's destroyed flag is 32.
TEST_F(MoonLevelTest, TheDestroyedMoonLoadsItsHollowFormTheSameWay) {
    expectLoaded("P,32,0,0,0,_,_,0", "cotmd");
}

}  // namespace
