/*
 * The tests feed short texts to the attribute parsers and compare the result with literal values.
 * They cover splitting text into pieces, reading lists of numbers, packing colours into 32 bits
 * and reading points. A common thread is lenient input: missing or unreadable numbers become zero
 * and surplus ones are ignored.
 */
#include "game/content/AttributeParsers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LogCapture.h"

namespace {

using Strings = std::vector<std::string>;

TEST(AttributeParsersTest, PiecesAreRunsBetweenSeparatorsAndNeverEmpty) {
    struct Case {
        std::string text;
        std::string separators;
        Strings pieces;
    };
    const Case cases[] = {
        {",a,,b,", ",", {"a", "b"}},
        {"", ", ", {}},
        {",, ,", ", ", {}},
        {"whole text", ",", {"whole text"}},
        {"1, 2 3,4", ", ", {"1", "2", "3", "4"}},
    };
    for (const Case& c : cases) {
        // The list starts with old entries to show that a call replaces them, even when there are
        // no pieces at all.
        Strings out = {"left", "over"};
        tokenize(c.text, c.separators, out);
        EXPECT_EQ(out, c.pieces) << '"' << c.text << '"';
    }
}

TEST(AttributeParsersTest, NumbersFollowTheCLibraryAndReplaceTheList) {
    std::vector<int> ints = {9, 9, 9, 9};
    // Reading stops at the first character that doesn't fit a decimal number: x gives 0, 0x1F
    // gives the 0 before its x, and 12ab gives 12.
    tokenizeInt("3, 4 x 0x1F 12ab", ", ", ints);
    EXPECT_EQ(ints, (std::vector<int>{3, 4, 0, 0, 12}));

    std::vector<float> floats = {7};
    tokenizeFloat("1.5,-2e1 .25", ", ", floats);
    EXPECT_EQ(floats, (std::vector<float>{1.5f, -20.0f, 0.25f}));
}

TEST(AttributeParsersTest, NonFiniteFloatsReadAsZero) {
    LogCapture log;
    std::vector<float> floats;
    // 1e40 is finite as a double but too large for a float, so it counts as non-finite like the
    // other two.
    tokenizeFloat("nan 1e40 inf 2", ", ", floats);
    EXPECT_EQ(floats, (std::vector<float>{0, 0, 0, 2}));
    EXPECT_EQ(log.count("is not finite"), 3);
}

TEST(AttributeParsersTest, ColoursAcceptCommasBlanksOrBoth) {
    for (const char* text : {"255,128,0", "255 128 0", "255, 128, 0", "255, 128, 0, 99"}) {
        // The alpha byte is always 255 here, and a fourth number is ignored: 255, 128, 0 packs to
        // FF, FF, 80, 00.
        EXPECT_EQ(parseRGB(text), 0xFFFF8000u) << text;
    }
    EXPECT_EQ(parseARGB("128, 255, 255, 255", 0), 0x80FFFFFFu);
    EXPECT_EQ(parseARGB(nullptr, 0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(parseARGB(nullptr, 0x12345678u), 0x12345678u);
}

TEST(AttributeParsersTest, AComponentAbove255SpillsIntoTheNextByte) {
    // Components are shifted and combined without a limit. Red 256 lands on a bit the full alpha
    // already has set, so it vanishes; blue 256 becomes green 1.
    EXPECT_EQ(parseRGB("256, 0, 0"), 0xFF000000u);
    EXPECT_EQ(parseRGB("0, 0, 256"), 0xFF000100u);
    EXPECT_EQ(parseARGB("0, 0, 0, 300", 0), 300u);
}

TEST(AttributeParsersTest, MissingComponentsAndCoordinatesAreZero) {
    EXPECT_EQ(parseRGB(""), 0xFF000000u);
    EXPECT_EQ(parseRGB("10"), 0xFF0A0000u);
    EXPECT_EQ(parseRGB("10, 20"), 0xFF0A1400u);
    // The default stands in for a null text only; an empty text has four missing components and
    // gives 0.
    EXPECT_EQ(parseARGB("", 0xFFFFFFFFu), 0u);
    EXPECT_EQ(parseARGB("255, 1", 0), 0xFF010000u);

    // Starting from 7 shows that a missing coordinate is set to 0, not left as it was.
    RozAva::Vector2 p(7, 7);
    parseVector2("4", p);
    EXPECT_EQ(p.x, 4);
    EXPECT_EQ(p.y, 0);
    parseVector2("", p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

TEST(AttributeParsersTest, PointsTakeTheFirstTwoNumbers) {
    RozAva::Vector2 p;
    parseVector2("1.5 -2", p);
    EXPECT_EQ(p.x, 1.5f);
    EXPECT_EQ(p.y, -2.0f);
    parseVector2("3, 4, 5", p);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 4);
}

}  // namespace
