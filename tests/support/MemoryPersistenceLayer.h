#pragma once

#include "engine/platform/KeyValueStore.h"

// A persistent store that lives in memory only, with the real store's rules;
// persist() just counts.
class MemoryPersistenceLayer : public Dez::KeyValueStore {
public:
    int persistCount = 0;

    void persist() override { ++persistCount; }
    Dez::UString homeDir() override { return Dez::UString("./"); }
};
