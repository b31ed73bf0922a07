#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/platform/DisplaySetup.h"
#include "engine/platform/SDL2Storage.h"
#include "support/HeadlessEnvironment.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/BuildPaths.h"

namespace {

using SDL2EnvironmentConfigSettings = std::map<std::string, std::string>;

// A headless environment with a real storage, a home folder of the test's
// choosing and its configuration steps within reach.
class ConfigEnvironment : public HeadlessEnvironment {
public:
    explicit ConfigEnvironment(const std::string& home) {
        homeFolder = home;
        services->storage = std::make_unique<Dez::SDL2Storage>();
    }

    void readAll() {
        loadConfig();
        postLoadConfig();
        readDisplaySettings();
    }
    using SDL2Environment::loadConfig;
    using SDL2Environment::readDisplaySettings;

    UIScaleMode scaleMode() const { return uiScaleMode; }
    float scaleFactor() const { return uiScaleFactor; }
    float relativeMouseFactor() const { return relativeMouse; }
    bool uses2xAssets() const { return use2xAssets; }
};

// The template is looked up relative to the working folder, which is the game
// data folder in the program.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& path) : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous); }

private:
    std::filesystem::path previous;
};

std::string configFileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const SDL2EnvironmentConfigSettings kBufferDefaults{{"use_fbo", "1"}, {"fbo_width", "1600"}, {"fbo_height", "900"}};

struct SDL2EnvironmentConfigTest : ::testing::Test {
    TempFolder home;
    TempFolder game;
    std::string homePath = home.path().string() + "/";
    std::string userConfig = home.file("config.user.txt");
};

TEST_F(SDL2EnvironmentConfigTest, FirstRunCopiesTheTemplateAndKeepsTheDefaultsThenTheNextRunReadsIt) {
    const std::string templateText = "<config>\r\n  <setting name=\"ui_inset\" value=\"25\"/>\r\n</config>\r\n";
    game.write("properties/config.template.txt", templateText);
    WorkingFolder inGame(game.path().string());
    {
        ConfigEnvironment first(homePath);
        first.readAll();
        EXPECT_EQ(configFileContents(userConfig), templateText);
        EXPECT_EQ(first.getConfig(), kBufferDefaults);
        EXPECT_EQ(first.getSafeZoneInset(), 10);
    }
    ConfigEnvironment second(homePath);
    second.readAll();
    EXPECT_EQ(second.getSafeZoneInset(), 25);
}

TEST_F(SDL2EnvironmentConfigTest, WithoutUserFileOrTemplateNothingIsWritten) {
    WorkingFolder inGame(game.path().string());
    ConfigEnvironment environment(homePath);
    environment.readAll();
    EXPECT_FALSE(std::filesystem::exists(userConfig));
    EXPECT_EQ(environment.getConfig(), kBufferDefaults);
}

TEST_F(SDL2EnvironmentConfigTest, DamagedUserFileIsLoggedKeptAndNeverReplacedByTheTemplate) {
    game.write("properties/config.template.txt", "<config><setting name=\"ui_inset\" value=\"25\"/></config>");
    WorkingFolder inGame(game.path().string());
    for (const std::string damaged : {"", "<config><setting name=", "plain words",
                                      "<config><setting name=\"ui_inset\"/><setting value=\"3\"/></config>"}) {
        home.write("config.user.txt", damaged);
        LogCapture log;
        ConfigEnvironment environment(homePath);
        environment.readAll();
        EXPECT_EQ(configFileContents(userConfig), damaged);
        EXPECT_EQ(environment.getConfig(), kBufferDefaults) << damaged;
        EXPECT_EQ(environment.getSafeZoneInset(), 10) << damaged;
        EXPECT_FALSE(log.lines().empty()) << damaged;
    }
}

TEST_F(SDL2EnvironmentConfigTest, UserSettingsReachTheirFields) {
    home.write("config.user.txt",
               "<c>"
               "<s name=\"ui_scale\" value=\"2.25\"/>"
               "<s name=\"relative_mouse\" value=\"1.5\"/>"
               "<s name=\"ui_inset\" value=\"5\"/>"
               "<s name=\"ui_inset\" value=\"20\"/>"
               "<s name=\"panning_acceleration\" value=\"0.9\"/>"
               "<s name=\"panning_max_speed\" value=\"30\"/>"
               "<s name=\"panning_margin\" value=\"0.1\"/>"
               "<s name=\"use_2x_assets\" value=\"0\"/>"
               "<s name=\"use_fbo\" value=\"0\"/>"
               "</c>");
    ConfigEnvironment environment(homePath);
    environment.readAll();
    EXPECT_EQ(environment.scaleMode(), Dez::SDL2Environment::UISCALE_FIXED);
    EXPECT_FLOAT_EQ(environment.scaleFactor(), 2.25f);
    EXPECT_FLOAT_EQ(environment.relativeMouseFactor(), 1.5f);
    EXPECT_EQ(environment.getSafeZoneInset(), 20);
    EXPECT_FLOAT_EQ(environment.getPanningAcceleration(), 0.9f);
    EXPECT_FLOAT_EQ(environment.getPanningMaxSpeed(), 30.0f);
    EXPECT_FLOAT_EQ(environment.getPanningMargin(), 0.1f);
    EXPECT_FALSE(environment.uses2xAssets());
    // A present buffer mode gets no sizes added.
    EXPECT_EQ(environment.getConfig().count("fbo_width"), 0u);
}

TEST_F(SDL2EnvironmentConfigTest, ShippedTemplateMirrorsTheBuiltInDefaults) {
    const std::string shipped = configFileContents(std::string(BuildPaths::gameDir()) + "/properties/config.template.txt");
    ASSERT_FALSE(shipped.empty());
    home.write("config.user.txt", shipped);
    ConfigEnvironment fromTemplate(homePath);
    fromTemplate.readAll();

    TempFolder otherHome;
    WorkingFolder inGame(game.path().string());
    ConfigEnvironment builtIn(otherHome.path().string() + "/");
    builtIn.readAll();

    EXPECT_EQ(fromTemplate.scaleMode(), builtIn.scaleMode());
    EXPECT_EQ(fromTemplate.scaleFactor(), builtIn.scaleFactor());
    EXPECT_EQ(fromTemplate.relativeMouseFactor(), builtIn.relativeMouseFactor());
    EXPECT_EQ(fromTemplate.getSafeZoneInset(), builtIn.getSafeZoneInset());
    EXPECT_EQ(fromTemplate.getPanningAcceleration(), builtIn.getPanningAcceleration());
    EXPECT_EQ(fromTemplate.getPanningMaxSpeed(), builtIn.getPanningMaxSpeed());
    EXPECT_EQ(fromTemplate.getPanningMargin(), builtIn.getPanningMargin());
    EXPECT_EQ(fromTemplate.uses2xAssets(), builtIn.uses2xAssets());
    // SDL2EnvironmentConfigSettings whose absence means something (display-sized window, locale
    // language, automatic scale) must stay out of the template.
    for (const char* name : {"screen_width", "screen_height", "language", "ui_scale"}) {
        EXPECT_EQ(fromTemplate.getConfig().count(name), 0u) << name;
    }
    for (const auto& [name, value] : builtIn.getConfig()) {
        EXPECT_EQ(fromTemplate.getConfig().at(name), value) << name;
    }
}

}  // namespace
