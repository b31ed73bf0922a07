/*
 * Compares characters with plain ASCII ranges, so the locale has no say, and turns the empty name
 * away before the loop could pass it.
 */
#include "game/content/PathName.h"

namespace {

bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

bool PathName::isSafeName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        if (!isNameChar(c)) return false;
    }
    return true;
}

bool PathName::isSafeLevelId(const std::string& id) {
    // "a.b" passes, "a..b" does not.
    if (id.empty() || id == "." || id.find("..") != std::string::npos) return false;
    for (char c : id) {
        if (!isNameChar(c) && c != '-' && c != '.') return false;
    }
    return true;
}
