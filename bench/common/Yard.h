#pragma once

#include <memory>

#include "engine/audio/SDL2SoundPlayer.h"
#include "game/flow/Rez.h"
#include "levelsim/LevelSandbox.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/BuildPaths.h"

// The game object with the work yard entered and a settled lattice of the
// given number of balls in it, with a few walkers beside it.
class Yard {
public:
    explicit Yard(int balls);
    ~Yard();
    // As the game's update does before the flow model ticks: the clock and
    // the tick caches.
    void beginUpdate();

    ResourceFolderEnvironment env{BuildPaths::gameDir()};
    Dez::SDL2SoundPlayer mixer{16, 1024};
    Rez* rez = nullptr;
    std::unique_ptr<LevelSandbox> sandbox;
    bool ready = false;
};
