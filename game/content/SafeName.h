#pragma once

#include <string>

// Whether a name read from data or the command line may become part of a
// path: one or more of A-Z, a-z, 0-9 and '_'.
bool isSafeName(const std::string& name);
