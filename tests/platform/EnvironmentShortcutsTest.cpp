#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Environment.h"
#include "support/HeadlessEnvironment.h"
#include "support/LogCapture.h"

namespace {

TEST(EnvironmentShortcutsTest, SurfaceSizeAndScaleComeFromTheRenderer) {
    HeadlessEnvironment env(1024, 600);
    EXPECT_EQ(Dez::Environment::screenWidth(), 1024);
    EXPECT_EQ(Dez::Environment::screenHeight(), 600);
    EXPECT_FLOAT_EQ(env.getUIScaleFactor(), 1.0f);
}

}  // namespace

namespace {

TEST(EnvironmentShortcutsTest, FullScreenToggleIsIgnoredWhileLocked) {
    HeadlessEnvironment env;
    LogCapture log;
    env.disableFullScreenToggle();
    env.disableFullScreenToggle();
    env.enableFullScreenToggle();
    env.toggleFullScreen();
    EXPECT_TRUE(log.contains("full-screen toggle ignored while loading"));
    log.clear();
    env.enableFullScreenToggle();
    env.toggleFullScreen();
    EXPECT_FALSE(log.contains("ignored"));
}

}  // namespace

namespace {

// Lines of the core log come out exactly as the environment's own.
TEST(EnvironmentShortcutsTest, CoreLogGoesToTheEnvironmentsDebugLog) {
    HeadlessEnvironment env;
    LogCapture log;
    RozAva::debugLog("body %d left the world at %.1f\n", 4, 7e9);
    env.debugLog("body %d left the world at %.1f\n", 4, 7e9);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "body 4 left the world at 7000000000.0");
    EXPECT_EQ(log.lines()[0], log.lines()[1]);
}

}  // namespace
