// One update of each of our levels in the state its scripted solution leaves
// it in: the solution is played headless until the level's goal is met, then
// the level's update (its tick with its scene's tick and world step, and the
// end tests) is timed. Every level must stay within 2 ms an update.
#include <benchmark/benchmark.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SDL2SoundPlayer.h"
#include "engine/resources/ResourceManager.h"
#include "game/balls/MubBall.h"
#include "game/effects/Particle.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "levelsim/LevelSandbox.h"
#include "support/ResourceFolderEnvironment.h"

namespace {

const int kGoalLimit = 8000;

// The island levels, in island order, that have a scripted solution.
std::vector<std::string> solvedLevels() {
    std::vector<std::string> ids;
    for (int i = 1; i <= 5; ++i) {
        TiXmlDocument document;
        const std::string file = std::string(KEZMIRE_GAME_DIR) + "/res/islands/island" + std::to_string(i) + ".xml";
        if (!document.LoadFile(file)) continue;
        for (const TiXmlElement* entry = document.RootElement()->FirstChildElement(); entry;
             entry = entry->NextSiblingElement()) {
            const char* id = entry->Attribute("id");
            if (id && std::ifstream(std::string(KEZMIRE_SOLUTIONS_DIR) + "/" + id + ".txt").good()) ids.push_back(id);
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

void BM_SolvedLevelUpdate(benchmark::State& state, const std::string& id) {
    ResourceFolderEnvironment env(KEZMIRE_GAME_DIR);
    Dez::SDL2SoundPlayer mixer(16, 1024);
    env.resources().parseResourceFile("properties/resources.xml", nullptr);
    for (const char* group : {"bootstrap", "init", "common"}) env.resources().loadResourceGroup(group);
    Rez* rez = Rez::instance();
    rez->init();
    {
        LevelSandbox::Options options;
        options.level = id;
        options.scriptFile = std::string(KEZMIRE_SOLUTIONS_DIR) + "/" + id + ".txt";
        options.untilGoal = kGoalLimit;
        options.seed = 1;
        auto sandbox = std::make_unique<LevelSandbox>(options);
        bool solved = false;
        {
            QuietOutput quiet;
            if (sandbox->start()) {
                while (!sandbox->finished()) sandbox->update();
                solved = sandbox->outcome() == 0;
            }
        }
        if (!solved) {
            state.SkipWithError("the solution does not reach the goal");
        } else {
            LevelModel* level = sandbox->getLevel();
            for (auto _ : state) {
                rez->countUpdate();
                MubBall::cacheTickGameTime();
                Particle::cacheTickGameTime();
                level->tick();
                level->checkEndOfLevel();
                level->checkIfPlayerIsStranded();
            }
            state.counters["balls"] = level->getMubBallCount();
            state.counters["strands"] = level->getMubStrandCount();
        }
    }
    Rez::destroy();
}

// Registered before main runs, one case per solved level.
const bool kRegistered = [] {
    for (const std::string& id : solvedLevels()) {
        benchmark::RegisterBenchmark(("BM_SolvedLevelUpdate/" + id).c_str(), BM_SolvedLevelUpdate, id)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
