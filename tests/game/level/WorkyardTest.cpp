// The work yard from the built game data, with our builders: its surfaces act
// on a structure set down on them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/scene/Scene.h"
#include "game/balls/BallFactory.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/effects/EffectsFactory.h"
#include "game/level/LevelModel.h"
#include "physics/MaterialFactory.h"
#include "support/GameFlowFixture.h"
#include "support/BuildPaths.h"

namespace {

std::string workyardGameFile(const std::string& path) {
    std::ifstream in(std::string(BuildPaths::gameDir()) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class WorkyardTest : public GameFlowFixture {
protected:
    void SetUp() override {
        for (const std::string path :
             {"properties/materials.xml", "properties/fx.xml", "res/balls/Builder/balls.xml",
              "res/balls/Builder/resources.xml", "res/levels/Workyard/Workyard.scene",
              "res/levels/Workyard/Workyard.resrc"}) {
            env.write(path, workyardGameFile(path));
        }
        MaterialFactory::init("properties/materials.xml");
        EffectsFactory::init("properties/fx.xml", rez->getTickClock());
        BallFactory::init(rez->getTickClock());
        level = playLevel("Workyard", workyardGameFile("res/levels/Workyard/Workyard.level"));
        ASSERT_NE(level, nullptr);
    }
    void TearDown() override {
        Rez::destroy();
        BallFactory::destroy();
        EffectsFactory::destroy();
        MaterialFactory::destroy();
    }

    MubBall* builder(float x, float y) {
        std::unique_ptr<MubBall> ownedBall = BallFactory::instance()->create("Builder", x, y, 0, 0);
        MubBall* ball = ownedBall.get();
        level->add(std::move(ownedBall));
        return ball;
    }
    // Three builders joined in a triangle, as the structure holds them.
    void triangleAt(float x, float y) {
        MubBall* corners[] = {builder(x - 35, y), builder(x + 35, y), builder(x, y + 60)};
        for (int i = 0; i < 3; ++i) {
            level->add(std::make_unique<MubStrand>(corners[i]->getTemplate(), corners[i], corners[(i + 1) % 3]));
            corners[i]->setState(MubBall::attached);
        }
    }
    int attachedBalls() {
        int n = 0;
        for (int i = 0; i < level->getMubBallCount(); ++i) n += level->getMubBall(i)->isAttachedActively() ? 1 : 0;
        return n;
    }

    LevelModel* level = nullptr;
};

// The "detaching" patch lies on the floor 4250 left of the middle; the floor
// beside it holds a structure whole.
TEST_F(WorkyardTest, TheDetachingPatchTakesAStructureSetOnItApart) {
    struct Case {
        float x;
        int strandsLeft;
    } cases[] = {{-3900.0f, 3}, {-4250.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const int strandsBefore = level->getMubStrandCount();
        triangleAt(c.x, 60.0f);
        for (int i = 0; i < 200; ++i) updates(1);
        EXPECT_EQ(level->getMubStrandCount() - strandsBefore, c.strandsLeft);
    }
    EXPECT_EQ(attachedBalls(), 3);  // only the triangle beside the patch
}

}  // namespace
