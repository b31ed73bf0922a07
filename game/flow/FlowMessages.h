#pragma once

#include <map>
#include <string>

// What the map controllers read from their messages.

// The islands the game holds; "island6" names one more that does not exist.
constexpr int kIslandCount = 5;

// The tower level to play for the current profile: destroyed first, then the
// chapter-4 look, else the plain one.
std::string corporationLevelId();

// The profile slot in the message's "id": only "0", "1" or "2" are slots;
// anything else is refused with a log line.
bool profileSlotParam(const std::map<std::string, std::string>* params, int* slot);
