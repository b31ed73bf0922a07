#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gLines;

void recordLine(const char* line) {
    gLines.emplace_back(line);
}

// Puts the sink back as it was (the environment's) when the test ends.
class LogTest : public testing::Test {
protected:
    void SetUp() override { gLines.clear(); }
    void TearDown() override { RozAva::setLogSink(previous); }
    RozAva::LogSink previous = RozAva::setLogSink(&recordLine);
};

TEST_F(LogTest, FormatsTheLineAndHandsItToTheSink) {
    RozAva::debugLog("body %d at %.1f %s\n", 3, 2.5, "far");
    ASSERT_EQ(gLines.size(), 1u);
    EXPECT_EQ(gLines[0], "body 3 at 2.5 far\n");
}

TEST_F(LogTest, WithoutASinkOrFormatNothingIsWritten) {
    RozAva::setLogSink(nullptr);
    RozAva::debugLog("dropped\n");
    RozAva::setLogSink(&recordLine);
    RozAva::debugLog(nullptr);
    EXPECT_TRUE(gLines.empty());
}

TEST_F(LogTest, AnOverlongLineIsCutNotOverrun) {
    std::string longText(10000, 'x');
    RozAva::debugLog("%s", longText.c_str());
    ASSERT_EQ(gLines.size(), 1u);
    EXPECT_GT(gLines[0].size(), 1000u);
    EXPECT_LT(gLines[0].size(), longText.size());
}

}  // namespace
