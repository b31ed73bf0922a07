#pragma once

#include <string>

// The story messages an island level sends when it is completed, which change
// the current profile's switches. False when the name is not one of them.
// Writing the store is left to the profile and to later saves.
bool handleProfileSwitchMessage(const std::string& name);
