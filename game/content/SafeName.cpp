#include "game/content/SafeName.h"

#include <algorithm>

namespace {

bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

bool isSafeName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), isNameChar);
}

bool isSafeLevelId(const std::string& id) {
    if (id.empty() || id == "." || id.find("..") != std::string::npos) return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return isNameChar(c) || c == '-' || c == '.'; });
}
