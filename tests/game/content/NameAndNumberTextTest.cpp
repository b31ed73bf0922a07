/*
 * Runs two tables of short texts through the name checks and the number reader. A level id may
 * hold dashes and single dots that a plain name may not, and both refuse empty texts, separators,
 * blanks and double dots. Numbers are read up to the first character that does not belong, and
 * both forms of toInt must agree on the value.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/content/DecimalText.h"
#include "game/content/SafeName.h"

namespace {

TEST(SafeNameTest, OnlyNamesThatStayInTheirFolderPass) {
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
    for (const Case& c : cases) {
        EXPECT_EQ(c.safeName, isSafeName(c.name)) << c.name;
        EXPECT_EQ(c.safeLevelId, isSafeLevelId(c.name)) << c.name;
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
        // Starts at a value no row expects, so the 0 of a refused text must have been written by
        // toInt.
        int value = 123;
        EXPECT_EQ(c.inRange, DecimalText::toInt(c.text, value)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
        EXPECT_EQ(c.value, DecimalText::toInt(std::string(c.text))) << c.text;
    }
}

}  // namespace
