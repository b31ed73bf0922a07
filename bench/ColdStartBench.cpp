// Cold start: the real program started with a fresh home folder (no save
// file), once to its world map and once straight into a level. It needs an X
// display (run it under xvfb-run). The environment variable KEZMIRE_EXE names
// another build's program to start instead of this one's, to compare the two
// side by side. The iteration time runs to the log line
// that the game is loaded. A small library preloaded into the program (see
// probe/) marks when the loading thread loaded its last resource and began to
// wait for the loading screen, the main thread's deliberate sleep, and the
// first frame after the loading. The counters, as medians over the runs:
// - load_work_s: from "loading game" to the loader's last resource;
// - first_frame_s: from the start to the first frame after the loading;
// - fixed_waits_s: the start-up's deliberate waits (the main thread's sleep
//   and the loading thread's wait for the loading screen);
// - first_frame_less_waits_s: the first frame less those waits;
// - peak_rss_mb: the program's peak resident memory a few seconds after that
//   frame.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for the world map's logo movie to have shown its first images.
constexpr double kSettleSeconds = 3.0;
constexpr double kGiveUpSeconds = 30.0;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct StartTimes {
    double loaderBegan = -1.0;
    double loadingWaits = -1.0;
    double gameLoaded = -1.0;
    double firstFrame = -1.0;
    double mainThreadSleep = 0.0;
    double peakRssMb = -1.0;
};

double peakResidentMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return -1.0;
}

// Notes the arrival time of every marker line the log has received so far.
void readMarkers(const std::string& log, double now, StartTimes& times) {
    auto seen = [&](const char* text) { return log.find(text) != std::string::npos; };
    if (times.loaderBegan < 0 && seen("loading game (version")) times.loaderBegan = now;
    if (times.loadingWaits < 0 && seen("[probe] loading thread waits")) times.loadingWaits = now;
    if (times.gameLoaded < 0 && seen("loading game complete.")) times.gameLoaded = now;
    if (times.firstFrame < 0 && seen("[probe] first frame after loading")) times.firstFrame = now;
    const size_t sleep = log.find("[probe] main thread sleeps ");
    if (sleep != std::string::npos) times.mainThreadSleep = std::atof(log.c_str() + sleep + 27) / 1000.0;
}

// Starts the program with its log on a pipe, reads the log until the first
// frame after the loading and a few seconds more, reads its peak memory and
// ends it.
StartTimes startOnce(const std::string& home, [[maybe_unused]] const char* level) {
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
#if defined(KEZMIRE_EXE) && defined(KEZMIRE_START_PROBE)
        const char* program = std::getenv("KEZMIRE_EXE") ? std::getenv("KEZMIRE_EXE") : KEZMIRE_EXE;
        setenv("LD_PRELOAD", KEZMIRE_START_PROBE, 1);
        execl(program, program, level, static_cast<char*>(nullptr));
#endif
        _exit(127);
    }
    close(fds[1]);
    std::string log;
    char buffer[4096];
    pollfd waitFor{fds[0], POLLIN, 0};
    while (secondsSince(start) < kGiveUpSeconds && poll(&waitFor, 1, 20) >= 0) {
        if (times.firstFrame >= 0 && secondsSince(start) > times.firstFrame + kSettleSeconds) break;
        if (!(waitFor.revents & (POLLIN | POLLHUP))) continue;
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        log.append(buffer, size_t(got));
        readMarkers(log, secondsSince(start), times);
    }
    if (child > 0) {
        if (times.firstFrame >= 0) times.peakRssMb = peakResidentMb(child);
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    close(fds[0]);
    return times;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

void coldStart(benchmark::State& state, const char* level) {
#if !defined(KEZMIRE_EXE) || !defined(KEZMIRE_START_PROBE)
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
    std::vector<double> loadWork, firstFrame, waits, lessWaits, peakRss;
    int runs = 0;
    for (auto _ : state) {
        // A fresh home each time: a first start with no save file.
        const std::string home = std::string(folder) + "/" + std::to_string(runs++);
        std::error_code made;
        std::filesystem::create_directories(home, made);
        const StartTimes times = startOnce(home, level);
        if (times.gameLoaded < 0 || times.loadingWaits < 0 || times.firstFrame < 0) {
            state.SkipWithError("the game did not show its first frame after loading within 30 s");
            break;
        }
        state.SetIterationTime(times.gameLoaded);
        const double fixedWaits = times.mainThreadSleep + (times.gameLoaded - times.loadingWaits);
        loadWork.push_back(times.loadingWaits - times.loaderBegan);
        firstFrame.push_back(times.firstFrame);
        waits.push_back(fixedWaits);
        lessWaits.push_back(times.firstFrame - fixedWaits);
        peakRss.push_back(times.peakRssMb);
    }
    state.counters["load_work_s"] = median(loadWork);
    state.counters["first_frame_s"] = median(firstFrame);
    state.counters["fixed_waits_s"] = median(waits);
    state.counters["first_frame_less_waits_s"] = median(lessWaits);
    state.counters["peak_rss_mb"] = median(peakRss);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void BM_ColdStartToWorldMap(benchmark::State& state) {
    coldStart(state, nullptr);
}

// Started with a level name, the program plays that level once it is loaded.
void BM_ColdStartIntoFoundry(benchmark::State& state) {
    coldStart(state, "Foundry");
}

BENCHMARK(BM_ColdStartToWorldMap)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdStartIntoFoundry)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
