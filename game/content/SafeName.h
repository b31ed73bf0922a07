#pragma once

#include <string>

// Whether a name read from data or the command line may become part of a
// path: one or more of A-Z, a-z, 0-9 and '_'.
bool isSafeName(const std::string& name);

// The same for a level id, which may also hold '-' and '.', though never ".."
// and not "." alone, so that no id climbs out of "res/levels/".
bool isSafeLevelId(const std::string& id);
