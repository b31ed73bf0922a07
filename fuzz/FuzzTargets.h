#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The readers of outside data, each with the entry that hands it one input
// the way the game hands it a file. An entry runs inside the current
// FuzzWorld and leaves it as it found it. A reader that breaks aborts: through
// a sanitizer, or through a check of what the game relies on (a record read
// back the same as it was written).
namespace fuzzing {

using Entry = void (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;
    Entry entry;
};

const std::vector<Target>& targets();
// Null for a name no target has.
const Target* targetNamed(const std::string& name);

// The entries, by the data they read.
void readSaveFile(const uint8_t* data, size_t size);
void readOldSave(const uint8_t* data, size_t size);
void readConfig(const uint8_t* data, size_t size);
void readPng(const uint8_t* data, size_t size);
void readFont(const uint8_t* data, size_t size);
void readResourceList(const uint8_t* data, size_t size);
void readStringTable(const uint8_t* data, size_t size);
void readMaterials(const uint8_t* data, size_t size);
void readAnimation(const uint8_t* data, size_t size);
void readMovie(const uint8_t* data, size_t size);
void readScene(const uint8_t* data, size_t size);
void readEffects(const uint8_t* data, size_t size);
void readIsland(const uint8_t* data, size_t size);
void readProfileRecord(const uint8_t* data, size_t size);
void readStructure(const uint8_t* data, size_t size);
void readBall(const uint8_t* data, size_t size);
void readLevel(const uint8_t* data, size_t size);
void readStatsAnswer(const uint8_t* data, size_t size);

// Stops the process when the game's expectation does not hold.
void require(bool holds, const char* what);

}  // namespace fuzzing
