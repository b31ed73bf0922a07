/*
 * Builds a running game around a private copy of the game data, so that a fuzz entry can write a
 * file and have the game read it. The constructor goes from environment to data, resources, game
 * object and held scenes, and the destructor takes them down from the game's side first. Entries
 * then reach the one world through current(), and either load levels directly or play them through
 * the flow's queue with updates().
 */
#include "fuzz/FuzzWorld.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "engine/resources/ResourceManager.h"
#include "engine/scene/Scene.h"
#include "game/content/SceneFactory.h"
#include "game/flow/LevelUnloader.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/render/RezRenderer.h"

namespace {

const char* const kSandboxLevel = "Workyard";

// Loads a level into the flow's pending slot when the queue reaches it.
class PendingLevelLoad : public RozAva::Tickable {
public:
    PendingLevelLoad(std::unique_ptr<LevelModel>* slot, const std::string& id) : slot(slot), id(id) {}
    // One tick does the whole load, and true reports it finished. The slot is only borrowed, so
    // its owner must outlive the queued step.
    bool tick() override {
        *slot = LevelFactory::instance()->loadLevel(id, true);
        return true;
    }

private:
    std::unique_ptr<LevelModel>* slot;
    std::string id;
};

}  // namespace

FuzzWorld* FuzzWorld::currentWorld = nullptr;

// A wait moves the renderer on by one update and returns at once. Before the game has a renderer
// it does nothing.
void FuzzEnvironment::sleep(int) {
    if (Rez::instance()->getRenderer()) Rez::instance()->getRenderer()->update();
}

void FuzzEnvironment::readConfiguration(const std::string& home) {
    homeFolder = home;
    // Settings of an earlier file must go first, or they would linger wherever the new file leaves
    // them out.
    config.clear();
    loadConfig();
    postLoadConfig();
    readDisplaySettings();
    setupScreensize();
}

FuzzWorld::FuzzWorld(const std::string& gameData) {
    if (currentWorld) throw std::logic_error("one fuzz world at a time");
    env = std::make_unique<FuzzEnvironment>("");
    folder = env->data().path().string();
    copyGameData(gameData);
    resourceManager = std::make_unique<Dez::ResourceManager>(&fakeLoader, nullptr, "", "");
    env->setResourceManager(resourceManager.get());
    resourceManager->parseResourceFile("properties/resources.xml", nullptr);
    for (const char* group : {"bootstrap", "init", "common"}) resourceManager->loadResourceGroup(group);
    rez = Rez::instance();
    rez->init();
    rez->model->setPrimaryMouseId(0);
    // The level files read come with the sandbox's scene; both scenes stay
    // loaded between inputs.
    const std::string sandbox = std::string("res/levels/") + kSandboxLevel + "/" + kSandboxLevel;
    // The fuzz level borrows the sandbox's scene file, which must be in its folder before getScene
    // looks for it below.
    write(std::string("res/levels/") + kFuzzLevel + "/" + kFuzzLevel + ".scene", read(sandbox + ".scene"));
    heldScenes.push_back(SceneFactory::instance()->getScene(kSandboxLevel, (std::string("res/levels/") + kSandboxLevel).c_str()));
    heldScenes.push_back(SceneFactory::instance()->getScene(kFuzzLevel, (std::string("res/levels/") + kFuzzLevel).c_str()));
    // Set last, so a constructor that throws leaves no half-built world as the current one.
    currentWorld = this;
}

FuzzWorld::~FuzzWorld() {
    currentWorld = nullptr;
    // The scene handles are given back while the game still stands. The environment then forgets
    // the resource manager before it is deleted, so no pointer to it is left behind.
    heldScenes.clear();
    Rez::destroy();
    env->setResourceManager(nullptr);
    resourceManager.reset();
}

FuzzWorld& FuzzWorld::current() {
    if (!currentWorld) throw std::logic_error("no fuzz world");
    return *currentWorld;
}

void FuzzWorld::copyGameData(const std::string& gameData) {
    // The folder itself may exist already, but a file that is already in it makes the copy throw.
    std::filesystem::copy(gameData, folder, std::filesystem::copy_options::recursive);
}

std::string FuzzWorld::path(const std::string& relative) const {
    return folder + "/" + relative;
}

void FuzzWorld::write(const std::string& relative, const uint8_t* data, size_t size) const {
    const std::filesystem::path target = path(relative);
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

void FuzzWorld::write(const std::string& relative, const std::string& text) const {
    write(relative, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void FuzzWorld::remove(const std::string& relative) const {
    // With an error code given, a missing or locked file is passed over instead of throwing.
    std::error_code ignored;
    std::filesystem::remove(path(relative), ignored);
}

// A file that cannot be opened reads as an empty string.
std::string FuzzWorld::read(const std::string& relative) const {
    std::ifstream in(path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::unique_ptr<LevelModel> FuzzWorld::loadSandbox() {
    return LevelFactory::instance()->loadLevel(kSandboxLevel, true);
}

void FuzzWorld::unload(std::unique_ptr<LevelModel> level) {
    if (level) LevelFactory::instance()->unloadLevel(std::move(level));
}

LevelModel* FuzzWorld::playLevel(const std::string& id) {
    Model* model = rez->model;
    // The old level's unloader is queued ahead of the load that fills the pending slot, and the
    // change of state comes after both.
    model->queueTickable(std::make_unique<LevelUnloader>(model->getCurrentLevelSlot()));
    model->queueTickable(std::make_unique<PendingLevelLoad>(model->getPendingLevelSlot(), id));
    model->queueState(Model::STATE_LEVEL);
    // The limit of 1000 updates keeps a level that never comes into play from hanging the run.
    for (int i = 0; i < 1000 && model->getState() != Model::STATE_LEVEL; ++i) updates(1);
    // The level's opening steps finish before it takes input.
    updates(50);
    return model->getLevelModel();
}

void FuzzWorld::updates(int count) {
    for (int i = 0; i < count; ++i) {
        rez->update();
        rez->draw(&env->recording());
        // Recorded drawing is dropped after each frame, so it does not pile up over a long run.
        env->recording().clear();
    }
}
