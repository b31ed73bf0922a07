// Cold start: the real program started with a fresh home folder (no save
// file) until the world map is about to show its first frame, that is until
// the loader logs that the game is loaded (the main loop shows the world map
// on its next pass). The goal is one second. It needs an X display (run it
// under xvfb-run). Counters give when the loader began (after the window and
// the factories are up) and when the world map level was loaded.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct StartTimes {
    double loaderBegan = -1.0;
    double worldMapLoaded = -1.0;
    double gameLoaded = -1.0;
};

// Starts the program with its log on a pipe and reads the log until the game
// is loaded or 30 seconds pass; then ends the program.
StartTimes startOnce([[maybe_unused]] const std::string& home) {
    StartTimes times;
    int fds[2];
    if (pipe(fds) != 0) return times;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        setenv("HOME", home.c_str(), 1);
        setenv("KEZMIRE_DEBUG_LOG", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
#ifdef KEZMIRE_EXE
        execl(KEZMIRE_EXE, KEZMIRE_EXE, static_cast<char*>(nullptr));
#endif
        _exit(127);
    }
    close(fds[1]);
    std::string log;
    char buffer[4096];
    pollfd waitFor{fds[0], POLLIN, 0};
    while (times.gameLoaded < 0 && secondsSince(start) < 30.0 && poll(&waitFor, 1, 100) >= 0) {
        if (!(waitFor.revents & (POLLIN | POLLHUP))) continue;
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        log.append(buffer, size_t(got));
        const double now = secondsSince(start);
        if (times.loaderBegan < 0 && log.find("loading game (version") != std::string::npos) times.loaderBegan = now;
        if (times.worldMapLoaded < 0 && log.find("loading level complete.") != std::string::npos)
            times.worldMapLoaded = now;
        if (log.find("loading game complete.") != std::string::npos) times.gameLoaded = now;
    }
    if (child > 0) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    close(fds[0]);
    return times;
}

void BM_ColdStartToWorldMap(benchmark::State& state) {
#ifndef KEZMIRE_EXE
    state.SkipWithError("built without the game program");
    return;
#endif
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display: run under xvfb-run");
        return;
    }
    char folder[] = "/tmp/kezmire-coldstart-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary home folder");
        return;
    }
    double loaderBegan = 0.0, worldMapLoaded = 0.0;
    int runs = 0;
    for (auto _ : state) {
        // A fresh home each time: a first start with no save file.
        const std::string home = std::string(folder) + "/" + std::to_string(runs);
        std::error_code made;
        std::filesystem::create_directories(home, made);
        const StartTimes times = startOnce(home);
        if (times.gameLoaded < 0) {
            state.SkipWithError("the game did not finish loading within 30 s");
            break;
        }
        state.SetIterationTime(times.gameLoaded);
        loaderBegan += times.loaderBegan;
        worldMapLoaded += times.worldMapLoaded;
        ++runs;
    }
    if (runs > 0) {
        state.counters["loader_began_s"] = loaderBegan / runs;
        state.counters["world_map_loaded_s"] = worldMapLoaded / runs;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

BENCHMARK(BM_ColdStartToWorldMap)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
