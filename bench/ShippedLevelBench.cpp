// One update of each of our levels in the state its scripted solution leaves
// it in: the solution is played headless until the level's goal is met, then
// the level's update (its tick with its scene's tick, world step and end
// tests) is timed over 3000 updates: the mean is the case's time, the
// longest single update a counter. Every level must stay within 2 ms an update.
#include <benchmark/benchmark.h>
#include <tinyxml.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SDL2SoundPlayer.h"
#include "engine/resources/ResourceManager.h"
#include "game/balls/MubBall.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "levelsim/LevelSandbox.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/BuildPaths.h"

namespace {

const int kGoalLimit = 8000;
const int kTimedUpdates = 3000;

// The island levels, in island order, that have a scripted solution.
std::vector<std::string> solvedLevels() {
    std::vector<std::string> ids;
    for (int i = 1; i <= 5; ++i) {
        TiXmlDocument document;
        const std::string file = std::string(BuildPaths::gameDir()) + "/res/islands/island" + std::to_string(i) + ".xml";
        if (!document.LoadFile(file)) continue;
        for (const TiXmlElement* entry = document.RootElement()->FirstChildElement(); entry;
             entry = entry->NextSiblingElement()) {
            const char* id = entry->Attribute("id");
            if (id && std::ifstream(std::string(BuildPaths::solutionsDir()) + "/" + id + ".txt").good()) ids.push_back(id);
        }
    }
    return ids;
}

// Standard output is the benchmark's table: the sandbox's own lines go to /dev/null meanwhile.
class QuietOutput {
public:
    QuietOutput() {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietOutput() {
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }

private:
    int saved = -1;
};

struct Timing {
    int solved = 0;
    double meanSeconds = 0.0;
    double maxSeconds = 0.0;
    int balls = 0;
    int strands = 0;
};

// Plays the solution to the goal, then times kTimedUpdates level updates.
Timing solveAndTime(const std::string& id) {
    Timing timing;
    ResourceFolderEnvironment env(BuildPaths::gameDir());
    Dez::SDL2SoundPlayer mixer(16, 1024);
    env.resources().parseResourceFile("properties/resources.xml", nullptr);
    for (const char* group : {"bootstrap", "init", "common"}) env.resources().loadResourceGroup(group);
    Rez* rez = Rez::instance();
    rez->init();
    {
        LevelSandbox::Options options;
        options.level = id;
        options.scriptFile = std::string(BuildPaths::solutionsDir()) + "/" + id + ".txt";
        options.untilGoal = kGoalLimit;
        options.seed = 1;
        options.quiet = true;
        auto sandbox = std::make_unique<LevelSandbox>(options);
        {
            QuietOutput quiet;
            if (sandbox->start()) {
                while (!sandbox->finished()) sandbox->update();
                timing.solved = sandbox->outcome() == 0;
            }
        }
        if (timing.solved) {
            LevelModel* level = sandbox->getLevel();
            double total = 0.0;
            for (int i = 0; i < kTimedUpdates; ++i) {
                const auto start = std::chrono::steady_clock::now();
                rez->countUpdate();
                rez->getTickClock().takeReading();
                level->tick();  // with its own end and stranded tests
                const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                total += took;
                timing.maxSeconds = std::max(timing.maxSeconds, took);
            }
            timing.meanSeconds = total / kTimedUpdates;
            timing.balls = level->getMubBallCount();
            timing.strands = level->getMubStrandCount();
        }
    }
    Rez::destroy();
    return timing;
}

// Each level runs in a child process of its own, as the game runs one game
// object per process: the game's statics would otherwise carry one level's
// play into the next.
void BM_SolvedLevelUpdate(benchmark::State& state, const std::string& id) {
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            const Timing timing = solveAndTime(id);
            const ssize_t written = write(fds[1], &timing, sizeof timing);
            _exit(written == ssize_t(sizeof timing) ? 0 : 1);
        }
        close(fds[1]);
        Timing timing;
        const ssize_t got = child > 0 ? read(fds[0], &timing, sizeof timing) : -1;
        close(fds[0]);
        if (child > 0) waitpid(child, nullptr, 0);
        if (got != ssize_t(sizeof timing) || !timing.solved) {
            state.SkipWithError("the solution does not reach the goal");
            return;
        }
        state.SetIterationTime(timing.meanSeconds);
        state.counters["max_us"] = timing.maxSeconds * 1e6;
        state.counters["balls"] = timing.balls;
        state.counters["strands"] = timing.strands;
    }
}

// Registered before main runs, one case per solved level.
const bool kRegistered = [] {
    for (const std::string& id : solvedLevels()) {
        benchmark::RegisterBenchmark(("BM_SolvedLevelUpdate/" + id).c_str(), BM_SolvedLevelUpdate, id)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
