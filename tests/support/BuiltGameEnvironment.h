#pragma once

#include "game/flow/Rez.h"
#include "game/render/RezRenderer.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/BuildPaths.h"

// The built game data, started as the program starts. The game's load runs on
// the test's thread, so sleeping lets the loading screen take its step, as
// the main thread would meanwhile.
class BuiltGameEnvironment : public ResourceFolderEnvironment {
public:
    BuiltGameEnvironment() : ResourceFolderEnvironment(BuildPaths::gameDir()) {}
    void sleep(int) override {
        if (RezRenderer* renderer = Rez::instance()->getRenderer()) renderer->update();
    }
};
