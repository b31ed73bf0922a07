#pragma once

#include <string>

#include "engine/platform/LinuxSDL2Environment.h"

// The program's own window environment, reading the game data from a chosen
// folder instead of the one beside the executable (when one is chosen). It
// never writes the save, so it runs beside a game on the same home folder.
class SandboxEnvironment : public Dez::LinuxSDL2Environment {
public:
    explicit SandboxEnvironment(std::string dataFolder) : dataFolder(std::move(dataFolder)) { keepSaveReadOnly(); }

    // The home folder as usual, then every data path from the chosen folder.
    void setupPlatform() override;

private:
    std::string dataFolder;
};
