/*
 * Tests a level name character by character, turning down null, empty text and any "..", even
 * inside a longer name.
 */
#include "game/level/LevelName.h"

#include <cctype>
#include <cstring>

bool isSafeLevelName(const char* name) {
    if (!name || !*name || std::strstr(name, "..")) return false;
    for (const char* c = name; *c; ++c) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        bool allowed = std::isalnum(static_cast<unsigned char>(*c)) || *c == '_' || *c == '-' || *c == '.';
        if (!allowed) return false;
    }
    return true;
}
