#include "engine/platform/QuitSignals.h"

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <thread>

#include "engine/platform/SaveInProgress.h"

namespace Dez {

namespace {

std::atomic<int> gSignal{0};
// Posted by the handler (sem_post may be called in a signal handler); the
// watchdog waits on it.
sem_t gWake;
bool gInstalled = false;
// The process about to fork, as the child sees it.
pid_t gForkingProcess = 0;

// One line in one write(2): the process may be anywhere, even inside stdio.
void writeError(const char* start, const char* end) {
    char line[512];
    std::snprintf(line, sizeof line, "%s%s", start, end);
    ssize_t ignored = ::write(STDERR_FILENO, line, std::strlen(line));
    (void)ignored;
}

}  // namespace

void QuitSignals::install() {
    if (gInstalled) return;
    gInstalled = true;
    sem_init(&gWake, 0, 0);
    std::thread(&QuitSignals::watch).detach();
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = &QuitSignals::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    pthread_atfork(&QuitSignals::rememberForkingProcess, nullptr, &QuitSignals::settleForkedChild);
}

bool QuitSignals::received() {
    return gSignal.load() != 0;
}

void QuitSignals::endNow(int status) {
    SaveInProgress::beginEnd();
    std::fflush(nullptr);
    _exit(status);
}

void QuitSignals::handle(int signal) {
    int none = 0;
    // The first signal counts; a second one does not restart the grace time.
    if (gSignal.compare_exchange_strong(none, signal)) sem_post(&gWake);
}

void QuitSignals::rememberForkingProcess() {
    gForkingProcess = getpid();
}

// In the child, right after fork: only async-signal-safe calls. The parent's
// handlers only wake its watchdog, a thread the child does not have, so with
// them the child would never end on a quit signal. The child also gets
// SIGTERM when the thread that forked it ends: SDL's box is waited for by the
// thread that showed it, which therefore ends only with the game, so a box
// shown when the game is ended goes with it.
void QuitSignals::settleForkedChild() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigset_t quits;
    sigemptyset(&quits);
    for (int signal : {SIGTERM, SIGINT}) {
        sigaction(signal, &action, nullptr);
        sigaddset(&quits, signal);
    }
    sigprocmask(SIG_UNBLOCK, &quits, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have ended before the line above.
    if (getppid() != gForkingProcess) raise(SIGTERM);
}

void QuitSignals::watch() {
    while (sem_wait(&gWake) != 0 && errno == EINTR) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kGraceMs));
    const char* const busy = "Kezmire: still busy when the time to end after the signal ran out; ";
    switch (SaveInProgress::beginEnd()) {
        case SaveInProgress::Ending::noSaveUnderWay: writeError(busy, "the game ends now\n"); break;
        case SaveInProgress::Ending::savesLanded:
            writeError(busy, "the save under way was written first, and the game ends now\n");
            break;
        case SaveInProgress::Ending::saveStuck:
            writeError(busy, "a save was still under way long after, so the game ends now without it: the file it "
                             "was to replace keeps what it held\n");
            break;
    }
    _exit(kSignalStatusBase + gSignal.load());
}

}  // namespace Dez
