#pragma once

#include <SDL.h>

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

    // An SDL event handed on as the main loop's polling hands it on.
    void deliver(const SDL_Event& event) { handleEvent(event); }
    // There is no window here: the window shortcuts are only counted.
    void toggleFullScreen() override {
        if (!isFullScreenToggleLocked()) ++fullScreenToggles;
    }
    void toggleVSync() override { ++vSyncToggles; }
    int fullScreenToggles = 0;
    int vSyncToggles = 0;
};
