#include "engine/platform/QuitSignals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "support/HeadlessEnvironment.h"

namespace {

using Dez::QuitSignals;

// Each case runs in a child process: a signal, once received, stays received.
class QuitSignalsTest : public testing::Test {
protected:
    QuitSignalsTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(QuitSignalsTest, ASignalIsAQuitThatTheEnvironmentSeesAtOnce) {
    EXPECT_EXIT(
        {
            HeadlessEnvironment env;
            const bool before = env.isShuttingDown();
            QuitSignals::install();
            raise(SIGTERM);
            _exit(!before && QuitSignals::received() && env.isShuttingDown() ? 7 : 8);
        },
        testing::ExitedWithCode(7), "");
}

TEST_F(QuitSignalsTest, AGameThatSavedEndsWithStatusZero) {
    EXPECT_EXIT(
        {
            QuitSignals::install();
            raise(SIGINT);
            QuitSignals::endNow(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(QuitSignalsTest, AProcessStillBusyAfterTheGraceTimeIsEndedWithTheSignalsStatus) {
    for (int signal : {SIGTERM, SIGINT}) {
        EXPECT_EXIT(
            {
                QuitSignals::install();
                raise(signal);
                for (;;) pause();
            },
            testing::ExitedWithCode(128 + signal), "^Kezmire: still busy when the time to end after the signal ran out");
    }
}

}  // namespace
