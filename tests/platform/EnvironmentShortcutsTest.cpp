#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "support/DataFolderEnvironment.h"
#include "support/FakeResourceLoader.h"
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

namespace {

// A resource manager that knows one image, LOGO.
class ImageEnvironment : public DataFolderEnvironment {
public:
    ImageEnvironment() {
        services->resourceLoader = std::make_unique<FakeResourceLoader>();
        services->resourceManager =
            std::make_unique<Dez::ResourceManager>(services->resourceLoader.get(), nullptr, "", "");
        write("list.xml", "<l><resources id='g'><image id='LOGO' path='logo'/></resources></l>");
        services->resourceManager->parseResourceFile("list.xml", nullptr);
    }
};

TEST(EnvironmentShortcutsTest, ImagesByIdWithAndWithoutAFallback) {
    using Dez::Environment;
    FakeImage fallback(nullptr, "fallback");
    const std::string logo = "LOGO";
    const std::string none = "NONE";
    {
        ImageEnvironment env;
        Dez::Image* image = env.getResourceManager()->getImage(logo);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(Environment::getImage(logo), image);
        EXPECT_EQ(Environment::getImage(none), nullptr);
        EXPECT_EQ(Environment::getImage("LOGO", &fallback), image);
        EXPECT_EQ(Environment::getImage("NONE", &fallback), &fallback);
        EXPECT_EQ(Environment::getImage(static_cast<const char*>(nullptr), &fallback), nullptr);
        EXPECT_EQ(Environment::getImage(logo, &fallback), image);
        EXPECT_EQ(Environment::getImage(none, &fallback), &fallback);
    }
    HeadlessEnvironment withoutResources;
    EXPECT_EQ(Environment::getImage(logo), nullptr);
    EXPECT_EQ(Environment::getImage("LOGO", &fallback), &fallback);
    EXPECT_EQ(Environment::getImage(logo, &fallback), &fallback);
}

}  // namespace
