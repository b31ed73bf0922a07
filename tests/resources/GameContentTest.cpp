// The generated game data: what the start-up loads by fixed name exists,
// loads and can be drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SDL2SoundPlayer.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageLimits.h"
#include "engine/graphics/SDL2Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/SDL2ResourceLoader.h"
#include "support/DataFolderEnvironment.h"
#include "support/LogCapture.h"
#include "support/BuildPaths.h"

namespace {

using Dez::UString;

// Members are built in the order written and destroyed in reverse. The data folder comes first
// because the tests use relative paths such as "properties/resources.xml"; the manager comes last
// because it is given a pointer to the loader.
class GameContentTest : public testing::Test {
protected:
    DataFolderEnvironment env{BuildPaths::gameDir()};
    // Sounds decode only once the mixer is open, as it is at start-up.
    Dez::SDL2SoundPlayer player{16, 1024};
    // The last argument turns the double-resolution variants on; a test below builds a second
    // loader without them.
    Dez::SDL2ResourceLoader loader{"en", "", true};
    Dez::ResourceManager manager{&loader, nullptr, "en", ""};
};

TEST_F(GameContentTest, StartupGroupsLoadCompletely) {
    LogCapture log;
    ASSERT_TRUE(manager.parseResourceFile("properties/resources.xml", nullptr));
    for (const char* group : {"bootstrap", "init", "common"}) EXPECT_TRUE(manager.loadResourceGroup(group)) << group;
    // A group can load and still log a complaint, so the log must be empty too. The message after
    // << is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    for (const char* id : {"FONT_LOADING", "FONT_CONSOLE", "FONT_OUTLINE_18", "FONT_OUTLINE_26", "FONT_TITLE",
                           "FONT_BIGWHITE_52", "FONT_SIGNPOST", "FONT_INGAME36"}) {
        Dez::Font* font = manager.getFont(id);
        ASSERT_NE(font, nullptr) << id;
        EXPECT_GT(font->getHeight(), 0) << id;
        // A space, a plain letter and one outside ASCII, the u with two dots.
        EXPECT_TRUE(font->hasChar(L' ') && font->hasChar(L'A') && font->hasChar(L'\u00fc')) << id;
        EXPECT_GT(font->getStringWidth(UString("AV")), font->getStringWidth(UString("A"))) << id;
    }
    Dez::Image* square = manager.getImage("IMAGE_GLOBAL_BLACK_SQUARE_10");
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->getWidth(), 10);
    EXPECT_EQ(square->getHeight(), 10);
}

TEST_F(GameContentTest, LoadingScreenTextsAreDrawableWithTheLoadingFont) {
    ASSERT_TRUE(manager.parseResourceFile("properties/resources.xml", nullptr));
    manager.loadResourceGroup("init");
    Dez::Font* font = manager.getFont("FONT_LOADING");
    ASSERT_NE(font, nullptr);

    std::string phrases = manager.getString("LOADING_TEXT").toUtf8();
    int count = 0;
    // Splits at commas. For "a,b" start goes 0, 2, 4 and the loop ends with count 2. The <=
    // matters for a trailing comma: "a," has size 2 and start reaches 2, which yields an empty
    // phrase that fails the length check.
    for (size_t start = 0; start <= phrases.size(); ++count) {
        size_t comma = phrases.find(',', start);
        UString phrase = UString(phrases.substr(start, comma - start).c_str()).trim();
        EXPECT_GT(phrase.length(), 0);
        for (int i = 0; i < phrase.length(); ++i) EXPECT_TRUE(font->hasChar(phrase[i])) << phrase.toUtf8();
        start = comma == std::string::npos ? phrases.size() + 1 : comma + 1;
    }
    EXPECT_GE(count, 2);

    for (const char* key : {"LABEL_LABEL", "OK_BUTTON_TEXT", "CANCEL_BUTTON_TEXT", "YES_BUTTON_TEXT",
                            "RETRY_BUTTON_TEXT", "MENU_BUTTON_TEXT", "SKIP_LEVEL_BUTTON_TEXT"}) {
        ASSERT_TRUE(manager.hasString(key)) << key;
        EXPECT_GT(font->getStringWidth(manager.getString(key)), 0) << key;
    }
}

TEST_F(GameContentTest, WindowIconDecodes) {
    Dez::SDL2Image::ImageData icon;
    ASSERT_TRUE(Dez::SDL2Image::loadPNGData("mubicon.png", icon));
    EXPECT_EQ(icon.width, 128);
    EXPECT_EQ(icon.height, 128);
    EXPECT_NE(icon.pixels, nullptr);
    // The pixels belong to the caller, who releases them with free.
    std::free(icon.pixels);
}

bool endsWith(const std::string& text, const std::string& end) {
    // The sizes are compared first, as the unsigned subtraction would wrap around for a text
    // shorter than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every picture of the game, found as its files, loads through the real loader
// both with and without the double-resolution variants, to the same logical
// size either way.
TEST_F(GameContentTest, EveryImageLoadsAtBothScales) {
    Dez::SDL2ResourceLoader plainLoader{"en", "", false};
    std::vector<std::string> stems;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
        const std::string path = entry.path().lexically_relative(".").generic_string();
        // A file ending in "@2x.png" is a variant of another picture, not one of its own. The
        // extension is cut because the loader is given names without it: "a/b.png" becomes "a/b".
        if (entry.is_regular_file() && endsWith(path, ".png") && !endsWith(path, "@2x.png"))
            stems.push_back(path.substr(0, path.size() - 4));
    }
    // Without this, a walk through the wrong folder would find nothing and the loop would pass
    // without checking anything.
    ASSERT_GT(stems.size(), 100u);
    LogCapture log;
    for (const std::string& stem : stems) {
        std::unique_ptr<Dez::Image> plain(plainLoader.createImage(stem, -1));
        std::unique_ptr<Dez::Image> sharp(loader.createImage(stem, -1));
        ASSERT_TRUE(plain->load() && sharp->load()) << stem;
        EXPECT_GT(plain->getWidth(), 0) << stem;
        EXPECT_GT(plain->getHeight(), 0) << stem;
        // Sizes are logical, so a picture loaded from its double-resolution variant may differ by
        // at most 1 instead of measuring twice as much.
        EXPECT_NEAR(sharp->getWidth(), plain->getWidth(), 1) << stem;
        EXPECT_NEAR(sharp->getHeight(), plain->getHeight(), 1) << stem;
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(GameContentTest, TheLoaderTakesImagesUpToItsLimitAndNoLarger) {
    const std::string folder = std::string(BuildPaths::testDataDir()) + "/images/";
    // The test pictures are fixed files, so a changed limit stops the test here, where the cause
    // is plain.
    ASSERT_EQ(Dez::kMaxImageSide, 4096);
    LogCapture log;
    std::unique_ptr<Dez::Image> atLimit(loader.createImage(folder + "as_wide_as_the_loader_takes", -1));
    std::unique_ptr<Dez::Image> beyond(loader.createImage(folder + "wider_than_the_loader_takes", -1));
    // The results of both loads are passed over; the widths below tell them apart, a refused
    // picture having none above 0.
    atLimit->load();
    beyond->load();
    EXPECT_EQ(atLimit->getWidth(), 4096);
    EXPECT_LE(beyond->getWidth(), 0);
    EXPECT_TRUE(log.contains("could not decode image")) << log.lines().size();
}

// WCAG relative luminance of an sRGB colour, 0 to 1.
double luminance(double r, double g, double b) {
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, so white gives 1 and black gives 0.
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// A button's words, drawn in their colour over the middle of the button's
// opaque image, stand out from it by a contrast ratio of at least 4.5.
TEST_F(GameContentTest, ButtonWordsStandOutFromTheirButtons) {
    const uint32_t white = 0xFFFFFFFFu;
    const struct {
        const char* image;
        uint32_t text;
    } cases[] = {
        {"long_button_up", white},        {"long_button_over", white},    {"wide_button_up", white},
        {"wide_button_over", white},      {"menu_button_up", white},      {"ui_retry_over", white},
        {"ui_retry_up_transparent", 0xB0FFFFFFu},  // the retry words before the hint lights them
        {"playernameok_up", white},       {"playernameok_over", white},   {"cancel_up", white},
        {"cancel_over", white},           {"skip_up", white},             {"skip_over", white},
    };
    for (const auto& c : cases) {
        const std::string file = std::string("res/images/global/") + c.image + ".png";
        Dez::SDL2Image::ImageData data;
        ASSERT_TRUE(Dez::SDL2Image::loadPNGData(file, data)) << file;
        ASSERT_NE(data.pixels, nullptr) << file;
        // Rows follow one another, so a 128 by 128 image has its middle at 64 * 128 + 64 = 8256.
        // The value is copied before the pixels are freed.
        const uint32_t middle = data.pixels[size_t(data.height / 2) * data.width + data.width / 2];
        std::free(data.pixels);
        ASSERT_EQ(middle >> 24, 0xFFu) << file << ": the words would depend on what lies behind the button";
        // Image pixels keep red in the lowest byte, while the text colours below keep it in bits
        // 16 to 23. The two are unpacked differently so that index 0 is red in both.
        const double back[3] = {(middle & 0xFF) / 255.0, (middle >> 8 & 0xFF) / 255.0, (middle >> 16 & 0xFF) / 255.0};
        const double alpha = (c.text >> 24) / 255.0;
        const double fore[3] = {(c.text >> 16 & 0xFF) / 255.0, (c.text >> 8 & 0xFF) / 255.0, (c.text & 0xFF) / 255.0};
        double seen[3];
        // Blends the text over the button. An alpha of 0xB0 is 176 / 255, about 0.69, so white
        // over a channel of 0.2 is seen as about 0.69 + 0.31 * 0.2 = 0.75.
        for (int i = 0; i < 3; ++i) seen[i] = alpha * fore[i] + (1.0 - alpha) * back[i];
        const double a = luminance(seen[0], seen[1], seen[2]);
        const double b = luminance(back[0], back[1], back[2]);
        // The lighter colour goes on top, so the ratio is at least 1, and 21 for white on black.
        // Opaque white words need a button luminance of at most about 0.183, as 1.05 / 0.233 is
        // about 4.5.
        EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5) << file;
    }
}

}  // namespace
