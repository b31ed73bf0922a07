#pragma once

#include <gtest/gtest.h>

#include "engine/audio/SDL2SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/resources/ResourceManager.h"
#include "game/flow/Rez.h"
#include "scene/SceneTestSupport.h"
#include "support/LogCapture.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/BuildPaths.h"

// The built game folder with the start-up resource groups loaded and the game
// object's factories up, as the game stands once loading is done; core log
// lines reach LogCapture.
template <class Base = testing::Test>
class GameDataFixture : public Base {
protected:
    void SetUp() override {
        LogCapture log;
        ASSERT_TRUE(env.resources().parseResourceFile("properties/resources.xml", nullptr));
        for (const char* group : {"bootstrap", "init", "common"}) EXPECT_TRUE(env.resources().loadResourceGroup(group));
        Rez::instance()->init();
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
    void TearDown() override {
        Rez::destroy();
    }

    ResourceFolderEnvironment env{BuildPaths::gameDir()};
    scenetest::CoreLogThroughEnvironment coreLog;
    // Sounds decode only once the mixer is open, as at start-up.
    Dez::SDL2SoundPlayer player{16, 1024};
};
