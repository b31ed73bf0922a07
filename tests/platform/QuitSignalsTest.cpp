#include "engine/platform/QuitSignals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "engine/platform/SaveInProgress.h"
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

// The game's final save runs on the main thread after the signal, and on a
// slow disk (or a busy machine) can still be under way when the grace time
// runs out: it is written first, and only then does the process end.
TEST_F(QuitSignalsTest, ASaveUnderWayWhenTheGraceTimeRunsOutIsWrittenFirst) {
    EXPECT_EXIT(
        {
            QuitSignals::install();
            {
                Dez::SaveInProgress saving;
                raise(SIGTERM);
                std::this_thread::sleep_for(std::chrono::milliseconds(QuitSignals::kGraceMs * 3));
                const char landed[] = "landed\n";
                ssize_t written = write(STDERR_FILENO, landed, sizeof landed - 1);
                (void)written;
            }
            for (;;) pause();
        },
        testing::ExitedWithCode(128 + SIGTERM), "^landed\nKezmire: still busy when the time to end after the signal ran out");
}

// How a child ended: its signal, or 0 when it did not end by one within a
// minute (it is then killed).
int signalThatEnded(pid_t child) {
    const timespec tick{0, 10 * 1000 * 1000};
    for (int i = 0; i < 6000; ++i) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        if (ended < 0) return 0;
        nanosleep(&tick, nullptr);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return 0;
}

// A child that waits for a signal, once it runs its own code.
pid_t forkWaitingChild() {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        const char byte = 1;
        ssize_t written = write(ready[1], &byte, 1);
        (void)written;
        for (;;) pause();
    }
    char byte = 0;
    ssize_t got = read(ready[0], &byte, 1);
    (void)got;
    close(ready[0]);
    close(ready[1]);
    return child;
}

// SDL's error box runs in a forked child. It ends on SIGTERM as any program
// does, and when the game ends while it shows, it ends too.
int forkedChildrenEnd() {
    QuitSignals::install();
    int failures = 0;
    const pid_t child = forkWaitingChild();
    kill(child, SIGTERM);
    if (signalThatEnded(child) != SIGTERM) {
        std::fprintf(stderr, "a forked child did not end on SIGTERM\n");
        ++failures;
    }
    // The game's end: a process that forked a child ends; the orphaned child
    // comes to this process, which takes in orphans for the test.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    int pidPipe[2];
    if (pipe(pidPipe) != 0) return failures + 1;
    const pid_t game = fork();
    if (game == 0) {
        const pid_t box = forkWaitingChild();
        ssize_t written = write(pidPipe[1], &box, sizeof box);
        _exit(written == sizeof box ? 0 : 1);
    }
    pid_t box = -1;
    if (read(pidPipe[0], &box, sizeof box) != sizeof box) return failures + 1;
    waitpid(game, nullptr, 0);
    if (signalThatEnded(box) != SIGTERM) {
        std::fprintf(stderr, "a forked child outlived the process that forked it\n");
        ++failures;
    }
    return failures;
}

TEST_F(QuitSignalsTest, AForkedChildEndsOnASignalAndWithTheProcessThatForkedIt) {
    EXPECT_EXIT(_exit(forkedChildrenEnd()), testing::ExitedWithCode(0), "^$");
}

}  // namespace
