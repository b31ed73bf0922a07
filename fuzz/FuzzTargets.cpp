/*
 * Finds the reader entry that belongs to a target's name and gives the entries their shared check.
 * Names must match in full.
 */
#include "fuzz/FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

const std::vector<Target>& targets() {
    static const std::vector<Target> all = {
        {"savefile", readSaveFile},   {"oldsave", readOldSave},     {"config", readConfig},
        {"png", readPng},             {"font", readFont},           {"resources", readResourceList},
        {"strings", readStringTable}, {"materials", readMaterials}, {"animation", readAnimation},
        {"movie", readMovie},         {"scene", readScene},         {"effects", readEffects},
        {"island", readIsland},       {"profile", readProfileRecord}, {"structure", readStructure},
        {"ball", readBall},           {"level", readLevel},         {"stats", readStatsAnswer},
    };
    return all;
}

const Target* targetNamed(const std::string& name) {
    // The answer points into the static table, so it stays valid after the call.
    for (const Target& target : targets()) {
        if (name == target.name) return &target;
    }
    return nullptr;
}

// Aborting instead of throwing keeps a catch block in the code being run from hiding the failure.
void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace fuzzing
