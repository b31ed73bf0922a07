// Preloaded into the game by ColdStartBench to mark on its log the moments
// the log does not show by itself: when the loading thread has loaded its
// last resource and starts waiting for the loading screen, how long the main
// thread sleeps on purpose, and when the first frame after the loading went
// to the window (the world map's, or the start-up level's).
#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<bool> loadingWaitMarked{false};
std::atomic<bool> loadingCompleteLogged{false};
std::atomic<bool> passAfterLoading{false};
std::atomic<bool> firstFrameMarked{false};

bool onMainThread() {
    return gettid() == getpid();
}

bool onLoadingThread() {
    char name[32] = "";
    return pthread_getname_np(pthread_self(), name, sizeof name) == 0 && std::strcmp(name, "loading thread") == 0;
}

void mark(const char* line) {
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, line, std::strlen(line));
}

template <typename Function>
Function nextDefinition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

void SDL_Delay(Uint32 ms) {
    static const auto real = nextDefinition<void (*)(Uint32)>("SDL_Delay");
    if (onLoadingThread() && !loadingWaitMarked.exchange(true)) mark("[probe] loading thread waits\n");
    if (onMainThread() && ms >= 100) {
        char line[64];
        std::snprintf(line, sizeof line, "[probe] main thread sleeps %u ms\n", unsigned(ms));
        mark(line);
    }
    real(ms);
}

void SDL_LogMessageV(int category, SDL_LogPriority priority, const char* format, va_list args) {
    static const auto real = nextDefinition<void (*)(int, SDL_LogPriority, const char*, va_list)>("SDL_LogMessageV");
    if (format && std::strstr(format, "loading game complete.")) loadingCompleteLogged = true;
    real(category, priority, format, args);
}

// The main loop polls its input at the start of a pass, after it has handed
// the finished load to the game.
int SDL_PollEvent(SDL_Event* event) {
    static const auto real = nextDefinition<int (*)(SDL_Event*)>("SDL_PollEvent");
    if (loadingCompleteLogged && onMainThread()) passAfterLoading = true;
    return real(event);
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static const auto real = nextDefinition<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    const bool firstAfterLoading = passAfterLoading && !firstFrameMarked;
    real(window);
    if (firstAfterLoading && !firstFrameMarked.exchange(true)) mark("[probe] first frame after loading\n");
}
}
