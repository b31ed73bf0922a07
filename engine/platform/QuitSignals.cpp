#include "engine/platform/QuitSignals.h"

#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace Dez {

namespace {

std::atomic<int> gSignal{0};
// Posted by the handler (sem_post may be called in a signal handler); the
// watchdog waits on it.
sem_t gWake;
bool gInstalled = false;

void writeError(const char* text) {
    // Nothing but write(2): the process may be anywhere, even inside stdio.
    ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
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
}

bool QuitSignals::received() {
    return gSignal.load() != 0;
}

void QuitSignals::endNow(int status) {
    std::fflush(nullptr);
    _exit(status);
}

void QuitSignals::handle(int signal) {
    int none = 0;
    // The first signal counts; a second one does not restart the grace time.
    if (gSignal.compare_exchange_strong(none, signal)) sem_post(&gWake);
}

void QuitSignals::watch() {
    while (sem_wait(&gWake) != 0 && errno == EINTR) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kGraceMs));
    writeError("Kezmire: still busy when the time to end after the signal ran out; the game ends now\n");
    _exit(kSignalStatusBase + gSignal.load());
}

}  // namespace Dez
