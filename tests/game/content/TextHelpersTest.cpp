/*
 * Runs tables of strings through small text helpers: two name checks, an int parser in two forms
 * and two ways to split a list. The tests share no fixture or state, and the table loops print the
 * input that failed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/content/DecimalText.h"
#include "game/content/PathName.h"
#include "game/content/TextList.h"

namespace {

TEST(PathNameTest, OnlyNamesThatStayInTheirFolderPass) {
    struct Case {
        const char* name;
        bool safeName;
        bool safeLevelId;
    } cases[] = {
        {"Foothold", true, true},   {"Level_2", true, true},   {"Route-99", false, true},
        {"v1.5", false, true},      {"", false, false},        {".", false, false},
        {"..", false, false},       {"../x", false, false},    {"a..b", false, false},
        {"a/b", false, false},      {"a\\b", false, false},    {"a b", false, false},
        {"Zo\xc3\xab", false, false}, {"a:b", false, false},
    };
    // The level id check is the wider of the two: Route-99 and v1.5 pass it and fail isSafeName,
    // while no row does the opposite.
    for (const Case& c : cases) {
        EXPECT_EQ(c.safeName, PathName::isSafeName(c.name)) << c.name;
        EXPECT_EQ(c.safeLevelId, PathName::isSafeLevelId(c.name)) << c.name;
    }
}

TEST(DecimalTextTest, ReadsLikeTheCLibraryAndRefusesWhatAnIntCannotHold) {
    struct Case {
        const char* text;
        bool inRange;
        int value;
    } cases[] = {
        {"42", true, 42},          {"-7", true, -7},           {" 12abc", true, 12},
        {"abc", true, 0},          {"", true, 0},              {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1}, {"2147483648", false, 0}, {"-99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at a number that no row expects, so the out-of-range rows prove that a refused
        // text still stores 0 instead of leaving the variable alone.
        int value = 123;
        EXPECT_EQ(c.inRange, DecimalText::toInt(c.text, value)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
        EXPECT_EQ(c.value, DecimalText::toInt(std::string(c.text))) << c.text;
    }
}

TEST(TextListTest, SplitsAtAnySeparatorAndDropsEmptyPieces) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ((Pieces{"a", "b", "c"}), TextList::splitList("a, b,,c "));
    EXPECT_EQ((Pieces{"Foothold", "Stilts"}), TextList::splitList("Foothold\tStilts"));
    // Separators alone give an empty list, not a list of empty strings.
    EXPECT_EQ(Pieces{}, TextList::splitList(" , ,"));
    EXPECT_EQ((Pieces{"b", "x", "s"}), TextList::split("b::x:s:", ":"));
    EXPECT_EQ(Pieces{}, TextList::split("", ","));
}

}  // namespace
