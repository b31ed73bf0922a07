// The result of a finished level and the texts the end movies show of it.
#include <gtest/gtest.h>

#include <string>

#include "game/flow/LevelResult.h"
#include "support/LogCapture.h"
#include "support/StringTableEnvironment.h"

namespace {

// The time format takes two integers, minutes and seconds; the others take one.
const char* const kFormats = R"(<strings>
  <string id="EOL_TIME_FORMAT" text="%d min %02d s"/>
  <string id="EOL_MOVES_FORMAT" text="%d moves"/>
  <string id="EOL_COLLECTED_FORMAT" text="%d balls"/>
  <string id="EOL_GOAL_FORMAT" text="goal %d"/>
  <string id="EOL_EXTRACREDIT_FORMAT" text="+%d"/>
</strings>)";

class LevelResultTest : public testing::Test {
protected:
    // The table must be written before it is loaded, and each test loads its own.
    void useStrings(const char* table) {
        env.write("properties/text.xml", table);
        env.loadStrings();
    }
    // Tells a missing parameter from an empty one, which the harder goal's text depends on.
    static std::string text(const std::map<std::string, Dez::UString>& params, const char* key) {
        auto found = params.find(key);
        return found == params.end() ? "(absent)" : found->second.toUtf8();
    }

    StringTableEnvironment env;
};

TEST_F(LevelResultTest, TimeIsKeptInWholeSecondsAndShownInMinutesAndSeconds) {
    useStrings(kFormats);
    struct Case {
        float seconds;
        int time;
        const char* shown;
    };
    // Fractions are cut off, not rounded: 59.99 stays at 59 seconds and does not become a minute.
    // 125 seconds are 2 * 60 + 5, shown as "2 min 05 s". A negative time counts as 0.
    for (const Case& c : {Case{125.6f, 125, "2 min 05 s"}, Case{59.99f, 59, "0 min 59 s"}, Case{60.0f, 60, "1 min 00 s"},
                          Case{-3.0f, 0, "0 min 00 s"}}) {
        const LevelResult result(12, 30, c.seconds);
        EXPECT_EQ(result.getTime(), c.time) << c.seconds;
        EXPECT_EQ(text(result.movieParams(10, 1, true), "STAT_TIME"), c.shown) << c.seconds;
        // The button gets the plain number of seconds, without a format.
        EXPECT_EQ(result.buttonParams().at("time"), std::to_string(c.time)) << c.seconds;
    }
}

TEST_F(LevelResultTest, EveryStatisticUsesItsFormatAndTheHarderGoalTextIsBlankedOnlyWhenMissed) {
    useStrings(kFormats);
    const LevelResult result(12, 30, 10.0f);
    const auto met = result.movieParams(10, 2, true);
    EXPECT_EQ(text(met, "STAT_MOVES"), "30 moves");
    EXPECT_EQ(text(met, "STAT_COLLECTED"), "12 balls");
    EXPECT_EQ(text(met, "STAT_GOAL"), "goal 10");
    EXPECT_EQ(text(met, "STAT_EXTRACREDIT"), "+2");
    // When the goal is met the parameter is left out altogether; when it is missed it is present
    // but empty, which blanks the text.
    EXPECT_EQ(text(met, "OCD_CRITERIA_EOL_TEXT"), "(absent)");
    EXPECT_EQ(text(result.movieParams(10, 2, false), "OCD_CRITERIA_EOL_TEXT"), "");

    const auto button = result.buttonParams();
    EXPECT_EQ(button.at("balls"), "12");
    EXPECT_EQ(button.at("moves"), "30");
}

TEST_F(LevelResultTest, ATextThatIsNotTheExpectedFormatShowsTheBareNumbers) {
    useStrings(R"(<strings>
  <string id="EOL_TIME_FORMAT" text="%d minutes"/>
  <string id="EOL_MOVES_FORMAT" text="%s moves"/>
  <string id="EOL_COLLECTED_FORMAT" text="%d of %d"/>
  <string id="EOL_GOAL_FORMAT" text="%n"/>
</strings>)");
    LogCapture log;
    const auto params = LevelResult(12, 30, 125.6f).movieParams(10, 0, true);
    // "%d minutes" has room for one number, so both are shown bare with a space between them and
    // without the zero in front of the 5.
    EXPECT_EQ(text(params, "STAT_TIME"), "2 5");
    EXPECT_EQ(text(params, "STAT_MOVES"), "30");
    EXPECT_EQ(text(params, "STAT_COLLECTED"), "12");
    EXPECT_EQ(text(params, "STAT_GOAL"), "10");
    EXPECT_EQ(log.count("is not a format for two numbers"), 1);
    // Moves, collected and goal each log a line. The table has no extra credit format, so that
    // text may add another, hence "at least".
    EXPECT_GE(log.count("is not a format for one number"), 3);
}

}  // namespace
