#include "engine/platform/DisplayWatch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "engine/platform/SaveInProgress.h"

namespace Dez {

std::atomic<bool> DisplayWatch::stopping{false};

namespace {

int onBrokenConnection(Display*) {
    DisplayWatch::endOnLostDisplay();
}

}  // namespace

void DisplayWatch::handleLostConnection() {
    XSetIOErrorHandler(&onBrokenConnection);
}

void DisplayWatch::watch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    std::thread(&DisplayWatch::waitForHangUp, ConnectionNumber(info.info.x11.display)).detach();
}

void DisplayWatch::stop() {
    stopping = true;
}

// A save under way (on another thread, or the main thread's final one) lands
// first.
void DisplayWatch::endOnLostDisplay() {
    SaveInProgress::beginEnd();
    const char line[] = "Kezmire: the connection to the display was lost; the game ends\n";
    ssize_t ignored = write(STDERR_FILENO, line, sizeof line - 1);
    (void)ignored;
    _exit(1);
}

// Only the hang-up is asked for, so the display's own data stays unread.
void DisplayWatch::waitForHangUp(int connection) {
    pollfd watched{connection, POLLRDHUP, 0};
    for (;;) {
        const int ready = poll(&watched, 1, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || stopping || (watched.revents & POLLNVAL)) return;
        if (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) endOnLostDisplay();
    }
}

}  // namespace Dez
