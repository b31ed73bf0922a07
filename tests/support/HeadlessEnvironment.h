#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/SDL2Environment.h"
#include "support/MemoryPersistenceLayer.h"
#include "support/RecordingGraphics.h"
#include "support/RecordingNetworkInterface.h"
#include "support/RecordingSoundPlayer.h"

// A Dez::Environment with no window and no OpenGL, for tests: the loop clock is
// whatever the test sets, the drawing surface is a RecordingGraphics of a fixed
// size, a recording sound player, a recording network interface, four mice
// whose state the test sets (mouse 0 connected), keyboard 0 (its events come
// from the test), an in-memory persistent store, the debug log goes to SDL's
// log (capture it with LogCapture), and error boxes are recorded, not shown.
// While it lives it is the environment instance; the previous one comes back
// when it goes.
class HeadlessEnvironment : public Dez::SDL2Environment {
public:
    explicit HeadlessEnvironment(int width = 1280, int height = 720);
    ~HeadlessEnvironment() override;

    // The game the environment tells of mouse changes (init is never run here).
    void attachGame(Dez::Game* attached) { game = attached; }
    void setTime(float seconds) { loopClock = uint32_t(seconds * 1000.0f + 0.5f); }
    void advanceTime(float seconds) { setTime(getTime() + seconds); }
    bool isTimePaused() const { return pauseDepth > 0; }
    Dez::Graphics* getGraphics() override { return &graphics; }
    RecordingGraphics& recording() { return graphics; }
    Dez::Mouse& mouse(int index) { return *services->mice[index]; }
    Dez::Keyboard& keys() { return *services->keyboard; }
    MemoryPersistenceLayer& store() { return *memoryStore; }
    RecordingSoundPlayer& sounds() { return *soundRecorder; }
    RecordingNetworkInterface& network() { return *networkRecorder; }
    // A setting as if read from the settings file.
    void setConfigValue(const std::string& name, const std::string& value) { config[name] = value; }
    // Lends the environment a resource manager that stays the caller's (null
    // gives back the environment's own).
    void setResourceManager(Dez::ResourceManager* manager) { lentResources = manager; }
    Dez::ResourceManager* getResourceManager() override {
        return lentResources ? lentResources : SDL2Environment::getResourceManager();
    }
    // Messages the player would have seen in an error box, in order.
    void showError(const std::string& message) override { errorsShown.push_back(message); }
    const std::vector<std::string>& shownErrors() const { return errorsShown; }
    // Takes back a quit the game asked for, so that a test can go on playing.
    void takeBackQuit() { shuttingDown = false; }

private:
    RecordingGraphics graphics;
    // Owned by the environment's services, like the real ones.
    MemoryPersistenceLayer* memoryStore;
    RecordingSoundPlayer* soundRecorder;
    RecordingNetworkInterface* networkRecorder;
    Dez::ResourceManager* lentResources = nullptr;
    std::vector<std::string> errorsShown;
    Dez::Environment* previous;
};
