#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/platform/LinuxSDL2Environment.h"
#include "engine/platform/Md5.h"

#include <unistd.h>
#include "game/flow/Rez.h"

namespace {

using Dez::LinuxSDL2Environment;

TEST(LinuxSDL2EnvironmentTest, HomeFolderFallsBackToTheCurrentFolder) {
    EXPECT_EQ(LinuxSDL2Environment::homeFolderFor("/home/ann"), "/home/ann/.Kezmire/");
    EXPECT_EQ(LinuxSDL2Environment::homeFolderFor(""), "./.Kezmire/");
    EXPECT_EQ(LinuxSDL2Environment::homeFolderFor(nullptr), "./.Kezmire/");
}

TEST(LinuxSDL2EnvironmentTest, LanguageComesFromTheLocaleName) {
    struct Case {
        const char* locale;
        const char* language;
    } cases[] = {
        {"de_DE.UTF-8", "de"}, {"zh_TW.UTF-8", "cn"}, {"fr_CA", "fr"},     {"sr_RS@latin", "sr"},
        {"C", "en"},           {"C.UTF-8", "en"},     {"C.utf8", "en"},    {"POSIX", "en"},
        {"POSIX.UTF-8", "en"}, {"C@euro", "en"},      {"CA.UTF-8", "CA"},  {"POSIXLY", "PO"},
        {"", "en"},            {nullptr, "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinuxSDL2Environment::languageForLocale(c.locale), c.language) << (c.locale ? c.locale : "null");
    }
}

TEST(LinuxSDL2EnvironmentTest, SaveFileKeyIsASettingWithABuiltInDefault) {
    unsetenv("KEZMIRE_OLD_SAVE_KEY");
    unsigned char builtIn[24];
    std::memcpy(builtIn, Rez::saveFileKey(), 24);

    setenv("KEZMIRE_OLD_SAVE_KEY", "000102030405060708090a0b0c0d0e0f1011121314151617", 1);
    const unsigned char* key = Rez::saveFileKey();
    for (int i = 0; i < 24; ++i) EXPECT_EQ(key[i], i);

    setenv("KEZMIRE_OLD_SAVE_KEY", "not hex", 1);
    EXPECT_EQ(std::memcmp(Rez::saveFileKey(), builtIn, 24), 0);
    unsetenv("KEZMIRE_OLD_SAVE_KEY");
}

}  // namespace

namespace {

TEST(LinuxSDL2EnvironmentTest, HardwareIdIsAStableMd5OfTheHostId) {
    Dez::Environment* env = Dez::Environment::instance();
    std::string id = env->getHardwareId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(id, env->getHardwareId());
    EXPECT_EQ(id, Dez::md5Hex(std::to_string(gethostid())));
}

}  // namespace
