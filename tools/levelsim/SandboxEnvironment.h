#pragma once

#include <string>

#include "engine/platform/LinuxSDL2Environment.h"

// The program's own window environment, reading the game data from a chosen
// folder instead of the one beside the executable (when one is chosen).
class SandboxEnvironment : public Dez::LinuxSDL2Environment {
public:
    explicit SandboxEnvironment(std::string dataFolder) : dataFolder(std::move(dataFolder)) {}

    // The home folder as usual, then every data path from the chosen folder.
    void setupPlatform() override;

private:
    std::string dataFolder;
};
