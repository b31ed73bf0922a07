/*
 * Tests the characters with all_of, which holds for an empty range, hence the check before it.
 */
#include "game/content/SafeName.h"

#include <algorithm>

bool isSafeName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}
