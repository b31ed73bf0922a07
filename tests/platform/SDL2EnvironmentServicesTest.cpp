/*
 * Checks the order in which destroyServices deletes an environment's services. NotedEnvironment
 * fills its slots with subclasses that write their names to one global list as they are deleted,
 * so a single call leaves a sequence to compare. The list is emptied before the environment is
 * built, so that it holds only this test's deletions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/NullNetworkInterface.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/SDL2Storage.h"
#include "engine/resources/ResourceManager.h"
#include "support/FakeResourceLoader.h"
#include "support/HeadlessEnvironment.h"

namespace {

std::vector<std::string> gGone;

// A service that notes its name when it is deleted.
template <typename Service>
class Noted : public Service {
public:
    template <typename... Args>
    explicit Noted(std::string name, Args&&... args) : Service(std::forward<Args>(args)...), name(std::move(name)) {}
    // Runs before the base destructor, so the list shows the order in which deletions begin. The
    // override compiles only if Service has a virtual destructor, which deletion through a base
    // pointer needs.
    ~Noted() override { gGone.push_back(name); }

private:
    std::string name;
};

// Every service but the renderer, which needs a window.
class NotedEnvironment : public HeadlessEnvironment {
public:
    NotedEnvironment() {
        Services& s = *services;
        s.storage = std::make_unique<Noted<Dez::SDL2Storage>>("storage");
        s.networkInterface = std::make_unique<Noted<Dez::NullNetworkInterface>>("network interface");
        s.soundPlayer = std::make_unique<Noted<RecordingSoundPlayer>>("sound player");
        s.resourceLoader = std::make_unique<Noted<FakeResourceLoader>>("resource loader");
        s.keyboard = std::make_unique<Noted<Dez::Keyboard>>("keyboard");
        // Has to come after the resource loader, whose raw pointer it takes; the expected order
        // deletes the manager before that loader.
        s.resourceManager =
            std::make_unique<Noted<Dez::ResourceManager>>("resource manager", s.resourceLoader.get(), nullptr, "", "");
        // The four share one name, so their order among themselves is not checked.
        for (int i = 0; i < 4; ++i) s.mice[i] = std::make_unique<Noted<Dez::Mouse>>("mouse", i);
        s.persistenceLayer = std::make_unique<Noted<MemoryPersistenceLayer>>("persistence layer");
    }
    using SDL2Environment::destroyServices;
};

TEST(SDL2EnvironmentServicesTest, ShutdownTakesTheServicesDownInItsFixedOrder) {
    gGone.clear();
    NotedEnvironment env;
    env.destroyServices();
    // This is the exact reverse of the order in which NotedEnvironment sets the services up.
    const std::vector<std::string> expected = {
        "persistence layer", "mouse",           "mouse",        "mouse",
        "mouse",             "resource manager", "keyboard",     "resource loader",
        "sound player",      "network interface", "storage"};
    EXPECT_EQ(gGone, expected);
    EXPECT_EQ(env.getStorage(), nullptr);
    EXPECT_EQ(env.getPersistenceLayer(), nullptr);
    EXPECT_EQ(env.getMouse(0), nullptr);
    EXPECT_EQ(env.getKeyboard(0), nullptr);
    EXPECT_EQ(env.getResourceManager(), nullptr);
}

}  // namespace
