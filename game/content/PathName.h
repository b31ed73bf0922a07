#pragma once

#include <string>

// Names read from data files, the command line or the save file that become
// parts of paths: only these shapes are let through, so no name can climb out
// of its folder or name another file.
class PathName {
public:
    // One or more of A-Z, a-z, 0-9 and '_'.
    static bool isSafeName(const std::string& name);
    // A safe name that may also hold '-' and '.', though never "..", and is not ".".
    static bool isSafeLevelId(const std::string& id);
};
