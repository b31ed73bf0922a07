#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/MessageListener.h"
#include "engine/resources/ResourceManager.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "support/DataFolderEnvironment.h"
#include "support/FakeResourceLoader.h"

class LevelModel;

// Writes down the name of every message the messenger delivers.
class MessageJournal : public RozAva::MessageListener {
public:
    void handleMessage(const std::string& name, RozAva::MessageSource*, std::map<std::string, std::string>*) override {
        names.push_back(name);
    }
    std::vector<std::string> names;
};

// A data folder of its own where sleeping takes no time. The game's load runs
// on the test's thread, so each wait of the load for the loading screen lets
// the screen take a step, as the main thread would meanwhile.
class FlowEnvironment : public DataFolderEnvironment {
public:
    void sleep(int) override;
};

// The game object, made and initialised as at start-up, on a headless
// environment whose data folder is a fresh temporary folder, with a resource
// manager that knows the sounds the flow plays and one loading phrase, so the
// flow model can be driven update by update. Mouse 0 is the primary pointer.
class GameFlowFixture : public testing::Test {
protected:
    GameFlowFixture();
    ~GameFlowFixture() override;

    // Runs n game updates, each followed by a frame: a movie only ends while
    // it is drawn.
    void updates(int n);
    // Writes a level file (the root element's text) and loads the level.
    std::unique_ptr<LevelModel> loadLevel(const std::string& id, const std::string& levelXml = "<level/>");
    // Loads the level into the pending slot, queues the level state and runs
    // the update that enters it.
    LevelModel* playLevel(const std::string& id, const std::string& levelXml = "<level/>");

    FlowEnvironment env;
    FakeResourceLoader loader;
    std::unique_ptr<Dez::ResourceManager> resources;
    Rez* rez;
    Model* model;
    MessageJournal messages;
};
