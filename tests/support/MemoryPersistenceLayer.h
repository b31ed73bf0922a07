#pragma once

#include <string>
#include <vector>

#include "engine/platform/KeyValueStore.h"

// A persistent store that lives in memory only, with the real store's rules;
// persist() just counts.
class MemoryPersistenceLayer : public Dez::KeyValueStore {
public:
    int persistCount = 0;
    std::vector<std::string> damageReports;

    void persist() override { ++persistCount; }
    // What the store holds, as a save file would have loaded it.
    std::map<std::string, std::string>& values() { return entries(); }
    Dez::UString homeDir() override { return Dez::UString("./"); }
    void keepDamagedSave(const std::string& problem) override { damageReports.push_back(problem); }
};
