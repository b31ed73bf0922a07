/*
 * Makes the chosen data folder the working directory after the base setup, ending the program if
 * that fails.
 */
#include "levelsim/SandboxEnvironment.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

void SandboxEnvironment::setupPlatform() {
    LinuxSDL2Environment::setupPlatform();
    if (dataFolder.empty()) return;
    // A relative folder is resolved against the directory current after the base setup.
    if (chdir(dataFolder.c_str()) != 0) {
        std::fprintf(stderr, "levelsim: cannot read the game data in \"%s\"\n", dataFolder.c_str());
        std::exit(1);
    }
}
