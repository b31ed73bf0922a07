// Our levels, from the built game data: they load without a log line
// and run for a minute of game time with every ball finite and in bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/scene/Scene.h"
#include "game/balls/BallFactory.h"
#include "game/balls/MubBall.h"
#include "game/effects/EffectsFactory.h"
#include "game/level/LevelModel.h"
#include "physics/MaterialFactory.h"
#include "support/GameFlowFixture.h"
#include "support/LogCapture.h"
#include "support/BuildPaths.h"

namespace {

std::string levelContentGameFile(const std::string& path) {
    std::ifstream in(std::string(BuildPaths::gameDir()) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LevelContentTest : public GameFlowFixture, public testing::WithParamInterface<const char*> {
protected:
    LevelContentTest() {
        for (const std::string path : {"properties/materials.xml", "properties/fx.xml", "res/balls/Builder/balls.xml",
                                       "res/balls/Builder/resources.xml", "res/balls/Anchor/balls.xml",
                                       "res/balls/Anchor/resources.xml", "res/balls/UndeletePill/balls.xml",
                                       "res/balls/UndeletePill/resources.xml"}) {
            env.write(path, levelContentGameFile(path));
        }
        const std::string id = GetParam();
        for (const char* ending : {".scene", ".resrc"}) {
            const std::string path = "res/levels/" + id + "/" + id + ending;
            env.write(path, levelContentGameFile(path));
        }
        MaterialFactory::init("properties/materials.xml");
        EffectsFactory::init("properties/fx.xml", rez->getTickClock());
        BallFactory::init(rez->getTickClock());
    }
    ~LevelContentTest() override {
        Rez::destroy();
        BallFactory::destroy();
        EffectsFactory::destroy();
        MaterialFactory::destroy();
    }
};

TEST_P(LevelContentTest, LoadsQuietlyAndRunsAMinuteInBounds) {
    const std::string id = GetParam();
    const std::string file = levelContentGameFile("res/levels/" + id + "/" + id + ".level");
    ASSERT_FALSE(file.empty());
    LogCapture log;
    LevelModel* level = playLevel(id, file);
    ASSERT_NE(level, nullptr);
    for (const std::string& line : log.lines()) {
        // The flow's own line, and global images, which come from the game's
        // resource list that this fixture does not load.
        if (line.find("playing level") != std::string::npos) continue;
        if (line.find("image with id IMAGE_GLOBAL_") != std::string::npos) continue;
        // The moon levels build the player's tower into themselves; this
        // fixture plays with no player.
        if (line.find("without a current profile: no tower to build") != std::string::npos) continue;
        ADD_FAILURE() << line;
    }
    ASSERT_GT(level->getMubBallCount(), 0);
    Dez::Scene* scene = level->getScene();
    for (int i = 0; i < 3000; ++i) {
        // Nothing here reads the drawing calls: only the last frame's are
        // kept, or a minute of frames of them piles up.
        env.recording().clear();
        updates(1);
        if (i % 100 != 99) continue;
        for (int b = 0; b < level->getMubBallCount(); ++b) {
            const RozAva::Vector2 p = level->getMubBall(b)->getPosition();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "ball " << b << " at update " << i;
            ASSERT_TRUE(p.x >= scene->getMinX() && p.x <= scene->getMaxX() && p.y >= scene->getMinY() &&
                        p.y <= scene->getMaxY())
                << "ball " << b << " at " << p.x << ", " << p.y << " at update " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OurLevels, LevelContentTest,
                         testing::Values("Foothold", "Stilts", "Ravine", "MOM", "Switchback", "Kettle", "Chimney",
                                         "Sluice", "Hourglass", "Lighthouse", "Beacon",
                                         "ObservatoryObservationStation", "EconomicDivide",
                                         "Deliverance", "HelloWorld", "BulletinBoardSystem", "Foundry",
                                         "Route99", "cotm", "cotmd"));

}  // namespace
