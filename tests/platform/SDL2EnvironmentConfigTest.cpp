#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/DisplaySetup.h"
#include "engine/platform/SDL2Storage.h"
#include "engine/platform/UserConfigFile.h"
#include "support/FaultyStorage.h"
#include "support/FileSizeLimit.h"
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
    explicit ConfigEnvironment(const std::string& home,
                               std::unique_ptr<Dez::Storage> storage = std::make_unique<Dez::SDL2Storage>()) {
        homeFolder = home;
        services->storage = std::move(storage);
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

// A settings file the player edited by hand is read as long as it is still
// an XML document: comments, blank lines, CR LF line ends, changed values and
// settings that lack a name or a value (skipped, with a log line) keep it
// where it is, as it is.
TEST_F(SDL2EnvironmentConfigTest, AHandEditedUserFileThatIsStillXmlIsReadAndKept) {
    game.write("properties/config.template.txt", "<config><setting name=\"ui_inset\" value=\"25\"/></config>");
    WorkingFolder inGame(game.path().string());
    struct Case {
        const char* name;
        std::string text;
        int inset;
    } cases[] = {
        {"comments and blank lines",
         "<?xml version=\"1.0\"?>\n<!-- mine -->\n\n<config>\n\n  <!-- <setting name=\"ui_inset\" value=\"9\"/> -->\n"
         "  <setting name=\"ui_inset\" value=\"7\"/>\n</config>\n",
         7},
        {"CR LF line ends", "<config>\r\n  <setting name=\"ui_inset\" value=\"12\"/>\r\n</config>\r\n", 12},
        {"settings without a name or a value",
         "<config><setting name=\"ui_inset\"/><setting value=\"3\"/></config>", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        home.write("config.user.txt", c.text);
        testing::internal::CaptureStderr();
        ConfigEnvironment environment(homePath);
        environment.readAll();
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        EXPECT_TRUE(environment.shownErrors().empty());
        EXPECT_EQ(environment.getSafeZoneInset(), c.inset);
        EXPECT_EQ(configFileContents(userConfig), c.text);
    }
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(home.path()), {}));
}

// Files beside the settings file, other than the settings file itself.
std::vector<std::string> besideTheSettings(const TempFolder& home) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
        const std::string name = entry.path().filename().string();
        if (name != "config.user.txt") names.push_back(name);
    }
    return names;
}

// A settings file that an earlier run could not write (empty), that cannot
// be read or that is not a file is told, and made again from the template;
// what was there is moved aside, as it was, unless it held nothing. The run
// that makes it uses the built-in settings, the next reads it.
TEST_F(SDL2EnvironmentConfigTest, AnEmptyOrUnreadableUserFileIsToldAndMadeAgain) {
    const std::string templateText = "<config><setting name=\"ui_inset\" value=\"25\"/></config>";
    game.write("properties/config.template.txt", templateText);
    WorkingFolder inGame(game.path().string());
    enum class Kept { nothing, file, text, fifo, folder };
    struct Case {
        std::string name;
        Kept kept;
        std::string problem;
        std::string text;  // what lies there, for Kept::text
    } cases[] = {
        {"empty", Kept::nothing, "is empty", ""},
        {"unreadable", Kept::file, "cannot be read (the permissions there do not allow it)", ""},
        {"a FIFO", Kept::fifo, "cannot be read (it is a named pipe, not a file)", ""},
        {"a folder", Kept::folder, "cannot be read (it is a folder, not a file)", ""},
        {"plain words", Kept::text, "does not read as settings (it holds no XML settings)",
         "screen_width = 1280\nlanguage = de\n"},
        {"a hand edit that broke the XML", Kept::text, "does not read as settings (its XML is broken at line 3)",
         "<config>\n  <setting name=\"ui_inset\" value=\"5\"/>\n</confg>\n"},
        {"zeros", Kept::text, "does not read as settings (it holds no XML settings)", std::string(4096, '\0')},
        {"bytes that are not text", Kept::text, "does not read as settings (it holds bytes that are not text)",
         "<config>\xff\xfe\x80</config>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(home.path());
        std::filesystem::create_directories(home.path());
        auto storage = std::make_unique<FaultyStorage>();
        if (c.kept == Kept::nothing) home.write("config.user.txt", "");
        if (c.kept == Kept::file) {
            home.write("config.user.txt", "<config><setting name=\"ui_inset\" value=\"5\"/></config>");
            storage->refuseOpening(userConfig, EACCES);
        }
        if (c.kept == Kept::text) home.write("config.user.txt", c.text);
        if (c.kept == Kept::fifo) {
            ASSERT_EQ(0, mkfifo(userConfig.c_str(), 0600));
        }
        if (c.kept == Kept::folder) std::filesystem::create_directories(userConfig + "/inside");
        testing::internal::CaptureStderr();
        {
            ConfigEnvironment first(homePath, std::move(storage));
            first.readAll();
            EXPECT_EQ(first.getConfig(), kBufferDefaults);
            EXPECT_EQ(1u, first.shownErrors().size());
            for (const std::string& box : first.shownErrors()) EXPECT_NE(std::string::npos, box.find(c.problem));
        }
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(templateText, configFileContents(userConfig));
        const std::vector<std::string> aside = besideTheSettings(home);
        std::string movedTo;
        if (c.kept == Kept::nothing) {
            EXPECT_TRUE(aside.empty());
        } else {
            ASSERT_EQ(1u, aside.size());
            EXPECT_EQ(0u, aside[0].rfind("config.user.txt.unreadable-", 0)) << aside[0];
            movedTo = "it is moved aside, as it was, to " + home.file(aside[0]) + "; ";
        }
        if (c.kept == Kept::file) {
            EXPECT_EQ("<config><setting name=\"ui_inset\" value=\"5\"/></config>", home.read(aside[0]));
        }
        if (c.kept == Kept::text) {
            EXPECT_EQ(c.text, configFileContents(home.file(aside[0])));
        }
        if (c.kept == Kept::fifo) {
            EXPECT_TRUE(std::filesystem::is_fifo(home.file(aside[0])));
        }
        if (c.kept == Kept::folder) {
            EXPECT_TRUE(std::filesystem::is_directory(home.file(aside[0]) + "/inside"));
        }
        EXPECT_EQ("Kezmire: the settings file " + userConfig + " " + c.problem + "; " + movedTo +
                      "a new one is made from the template; this run uses the built-in settings\n",
                  told);

        ConfigEnvironment next(homePath);
        next.readAll();
        EXPECT_EQ(next.getSafeZoneInset(), 25);
        EXPECT_TRUE(next.shownErrors().empty());
    }
}

// What cannot be written whole is not written at all, and told: a first run
// on a full disk leaves no settings file (the next run makes one), and one
// that cannot make an empty file again leaves it as it was; a file that
// cannot be moved aside is never written over.
TEST_F(SDL2EnvironmentConfigTest, ASettingsFileThatCannotBeWrittenWholeIsToldAndNotWritten) {
    // Larger than the room on the "full disk", where the lines for the player
    // still fit.
    const rlim_t roomOnTheDisk = 4096;  // bytes
    const std::string templateText = "<config><!--" + std::string(roomOnTheDisk * 2, 'x') + "--></config>";
    game.write("properties/config.template.txt", templateText);
    WorkingFolder inGame(game.path().string());
    const std::string unreadable = "<config><setting name=\"ui_inset\" value=\"5\"/></config>";
    struct Case {
        std::string name;
        const char* before;  // null: no file
        bool refused;        // opening and moving it fail
        std::string told;
    } cases[] = {
        {"a first run", nullptr, false, "could not be written (it would be larger than the system lets this game write)"},
        {"an empty file", "", false, "is empty; a new one could not be written (it would be larger than the system lets this game write)"},
        {"a file that cannot be moved", unreadable.c_str(), true,
         "cannot be read (the permissions there do not allow it); it could not be moved aside (the system does not allow it there), so it is left "
         "as it is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(home.path());
        std::filesystem::create_directories(home.path());
        if (c.before) home.write("config.user.txt", c.before);
        auto storage = std::make_unique<FaultyStorage>();
        if (c.refused) {
            storage->refuseOpening(userConfig, EACCES);
            storage->refuseMoving(EPERM);
        }
        testing::internal::CaptureStderr();
        {
            FileSizeLimit full(roomOnTheDisk);
            ConfigEnvironment environment(homePath, std::move(storage));
            environment.readAll();
            EXPECT_EQ(environment.getConfig(), kBufferDefaults);
            EXPECT_EQ(1u, environment.shownErrors().size());
        }
        EXPECT_EQ("Kezmire: the settings file " + userConfig + " " + c.told + "; this run uses the built-in settings\n",
                  testing::internal::GetCapturedStderr());
        EXPECT_EQ(c.before != nullptr, std::filesystem::exists(userConfig));
        if (c.before) {
            EXPECT_EQ(c.before, home.read("config.user.txt"));
        }
        EXPECT_TRUE(besideTheSettings(home).empty());
    }
}

// A settings file larger than any (sparse here, so the test costs no disk; a
// byte over the bound, so that a reader that took it would not take the
// machine's memory with it) is unreadable and never read: moved aside whole
// and made again. A
// link at the settings file's name stays a link: one that leads nowhere is
// told, and the file is made where it leads; one whose file cannot be read
// is moved aside as the link it is, the file it leads to left as it was.
TEST_F(SDL2EnvironmentConfigTest, AHugeOrLinkedSettingsFileIsToldAndTheLinkStays) {
    const std::string templateText = "<config><setting name=\"ui_inset\" value=\"25\"/></config>";
    game.write("properties/config.template.txt", templateText);
    WorkingFolder inGame(game.path().string());
    const off_t huge = static_cast<off_t>(Dez::UserConfigFile::kLargestSettingsFile) + 1;  // bytes
    enum class Lies { hugeFile, linkToNowhere, linkToHugeFile };
    struct Case {
        std::string name;
        Lies lies;
        std::string told;  // after the file's path; @ is where the link leads
    } cases[] = {
        {"a huge file", Lies::hugeFile,
         " cannot be read (it is too large to be a settings file); it is moved aside, as it was, to "},
        {"a link that leads nowhere", Lies::linkToNowhere,
         " is a link that leads nowhere (nothing is at @); a new one is made from the template; this run uses the "
         "built-in settings\n"},
        {"a link to a huge file", Lies::linkToHugeFile,
         " (a link to @) cannot be read (it is too large to be a settings file); it is moved aside, as it was, to "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(home.path());
        std::filesystem::create_directories(home.path());
        TempFolder elsewhere;
        const std::string linked = elsewhere.file("settings.xml");
        const std::string file = c.lies == Lies::hugeFile ? userConfig : linked;
        if (c.lies == Lies::linkToHugeFile) elsewhere.write("settings.xml", "");
        if (c.lies == Lies::hugeFile) home.write("config.user.txt", "");
        if (c.lies != Lies::linkToNowhere) {
            ASSERT_EQ(0, truncate(file.c_str(), huge));
        }
        if (c.lies != Lies::hugeFile) std::filesystem::create_symlink(linked, userConfig);
        testing::internal::CaptureStderr();
        {
            ConfigEnvironment environment(homePath);
            environment.readAll();
            EXPECT_EQ(environment.getConfig(), kBufferDefaults);
            EXPECT_EQ(1u, environment.shownErrors().size());
        }
        const std::string told = testing::internal::GetCapturedStderr();
        std::string expected = "Kezmire: the settings file " + userConfig + c.told;
        if (expected.find('@') != std::string::npos) expected.replace(expected.find('@'), 1, linked);
        EXPECT_EQ(0u, told.find(expected)) << told;

        EXPECT_EQ(templateText, configFileContents(userConfig));
        if (c.lies == Lies::linkToNowhere) {
            EXPECT_TRUE(std::filesystem::is_symlink(userConfig));
            EXPECT_EQ(templateText, elsewhere.read("settings.xml"));
            continue;
        }
        EXPECT_FALSE(std::filesystem::is_symlink(userConfig));
        const std::vector<std::string> aside = besideTheSettings(home);
        ASSERT_EQ(1u, aside.size());
        EXPECT_EQ(c.lies == Lies::linkToHugeFile, std::filesystem::is_symlink(home.file(aside[0])));
        EXPECT_EQ(huge, static_cast<off_t>(std::filesystem::file_size(home.file(aside[0]))));
        if (c.lies == Lies::linkToHugeFile) {
            const std::string note = " (the link itself; the file it leads to, " + linked + ", is left where it is)";
            EXPECT_NE(std::string::npos, told.find(note)) << told;
        }
    }
}

// A program that only shows things writes nothing in the home folder: a
// missing settings file stays missing, an empty one is told and left.
TEST_F(SDL2EnvironmentConfigTest, AProgramThatOnlyShowsThingsWritesNoSettingsFile) {
    game.write("properties/config.template.txt", "<config/>");
    WorkingFolder inGame(game.path().string());
    struct Case {
        const char* before;  // what lies at the settings file's name; null for nothing
        const char* problem;
    } cases[] = {{nullptr, nullptr},
                 {"", "is empty"},
                 {"plain words", "does not read as settings (it holds no XML settings)"}};
    for (const Case& c : cases) {
        std::filesystem::remove_all(home.path());
        std::filesystem::create_directories(home.path());
        if (c.before) home.write("config.user.txt", c.before);
        testing::internal::CaptureStderr();
        ConfigEnvironment tool(homePath);
        tool.keepSaveReadOnly();
        tool.readAll();
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.before != nullptr, std::filesystem::exists(userConfig));
        if (c.before) {
            EXPECT_EQ(c.before, configFileContents(userConfig));
        }
        EXPECT_TRUE(besideTheSettings(home).empty());
        EXPECT_EQ(c.problem ? "Kezmire: the settings file " + userConfig + " " + c.problem +
                                  "; it is left as it is; this run uses the built-in settings\n"
                            : "",
                  told);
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
