#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/content/SceneFactory.h"
#include "support/DataFolderEnvironment.h"
#include "support/FakeResourceLoader.h"

class LevelModel;
class Rez;

namespace Dez {
class ResourceManager;
class Scene;
}  // namespace Dez

// The environment of the fuzz inputs: a headless one whose waits take no time,
// whose error boxes are not kept (millions of inputs would pile them up) and
// whose configuration can be read again from its home folder.
class FuzzEnvironment : public DataFolderEnvironment {
public:
    explicit FuzzEnvironment(const std::string& dataFolder) : DataFolderEnvironment(dataFolder) {}
    void sleep(int) override;
    void showError(const std::string&) override {}
    // Reads "config.user.txt" in the home folder as start-up does and makes
    // every choice start-up makes from it.
    void readConfiguration(const std::string& home);
};

// The game as its readers meet a file: a copy of the built game data as the
// working folder, resources whose images and sounds are made without decoding
// a file, and the game object initialised on them. While it lives it is the
// current world; one world at a time.
class FuzzWorld {
public:
    explicit FuzzWorld(const std::string& gameData);
    ~FuzzWorld();
    FuzzWorld(const FuzzWorld&) = delete;
    FuzzWorld& operator=(const FuzzWorld&) = delete;

    static FuzzWorld& current();

    // The level whose file the level entry writes; it stands in the sandbox's scene.
    static constexpr const char* kFuzzLevel = "FuzzLevel";

    // Writes a file of the data folder, making its folders.
    void write(const std::string& relative, const uint8_t* data, size_t size) const;
    void write(const std::string& relative, const std::string& text) const;
    void remove(const std::string& relative) const;
    std::string read(const std::string& relative) const;
    std::string path(const std::string& relative) const;

    FuzzEnvironment& environment() { return *env; }
    FakeResourceLoader& loader() { return fakeLoader; }
    Dez::ResourceManager& resources() { return *resourceManager; }
    Rez& game() { return *rez; }

    // A fresh copy of the sandbox level, its scene kept loaded between copies.
    std::unique_ptr<LevelModel> loadSandbox();
    void unload(std::unique_ptr<LevelModel> level);
    // Plays a level of the game data through the flow, as a map click would,
    // and returns it once it is the level in play.
    LevelModel* playLevel(const std::string& id);
    // Runs game updates, each followed by a frame.
    void updates(int count);

private:
    void copyGameData(const std::string& gameData);

    std::string folder;
    std::unique_ptr<FuzzEnvironment> env;
    FakeResourceLoader fakeLoader;
    std::unique_ptr<Dez::ResourceManager> resourceManager;
    Rez* rez = nullptr;
    std::vector<SceneFactory::SceneHandle> heldScenes;
    static FuzzWorld* currentWorld;
};
