/*
 * Checks isSafeName and isSafeLevelId side by side, one table row for each text with both expected
 * answers.
 */
#include "game/content/SafeName.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeNameTest, NamesAndLevelIdsThatMayBecomePaths) {
    struct Case {
        const char* name;
        bool safeName;
        bool safeLevelId;
    };
    // A leading dot does not spoil a level id, but a dot alone or two dots together do.
    const Case cases[] = {
        {"Level_1", true, true},   {"Level-1.b", false, true}, {"", false, false},      {".", false, false},
        {"..", false, false},      {"a..b", false, false},     {"a/b", false, false},   {"a\\b", false, false},
        {".hidden", false, true},  {"a b", false, false},      {"caf\xC3\xA9", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSafeName(c.name), c.safeName) << c.name;
        EXPECT_EQ(isSafeLevelId(c.name), c.safeLevelId) << c.name;
    }
}

}  // namespace
