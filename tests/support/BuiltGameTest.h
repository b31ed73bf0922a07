#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/core/Messenger.h"
#include "game/animation/MoviePlayer.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "support/BuiltGameEnvironment.h"
#include "support/LogCapture.h"

// The built game started as the program starts it, stepped at 100 updates a
// second with a frame after each. A test fills env.store() and calls start().
class BuiltGameTest : public testing::Test {
protected:
    // The game draws random numbers (balls walk, effects scatter): every test
    // starts from the state a fresh process has, as under CTest, whatever
    // tests ran before it in the same process.
    BuiltGameTest() { std::srand(1); }
    ~BuiltGameTest() override { Rez::destroy(); }

    // Loads the game with the mouse as pointer 0.
    void start() {
        rez->preInitLoad();
        rez->init();
        rez->load();
        rez->loadComplete();
        rez->handleMouseAdded(0);
        model = rez->model;
    }
    // One update and a frame: movies end as they are drawn.
    void step() {
        env.advanceTime(0.01f);
        rez->update();
        // Nothing here reads the drawing calls: only the last frame's are kept.
        env.recording().clear();
        rez->draw(&env.recording());
        afterStep();
    }
    // The drawing surface takes another size, as a resized window gives it.
    void resize(int width, int height) {
        const int oldWidth = env.recording().getWidth();
        const int oldHeight = env.recording().getHeight();
        env.recording().setSize(width, height);
        rez->windowResized(oldWidth, oldHeight, width, height);
        step();
    }
    // What a test watches after each step.
    virtual void afterStep() {}
    bool stepUntil(const std::function<bool()>& done, int n) {
        for (int i = 0; i < n && !done(); ++i) step();
        return done();
    }
    // Until the flow is in the state with no movie playing.
    bool stepUntilState(Model::State state, int n = 3000) {
        return stepUntil([&] { return model->getState() == state && model->getMoviePlayerCount() == 0; }, n);
    }
    void send(const char* name) { RozAva::Messenger::instance()->sendMessage(name, nullptr, nullptr); }
    // A movie that loops until a click plays.
    bool waitingForAClick() {
        for (int i = 0; i < model->getMoviePlayerCount(); ++i) {
            const std::string& name = model->getMoviePlayer(i)->getName();
            if (name.size() >= 4 && name.compare(name.size() - 4, 4, "loop") == 0) return true;
        }
        return false;
    }
    PlayerProfile* player() { return rez->getCurrentProfile(); }
    std::string currentLevelId() {
        LevelModel* level = model->getLevelModel();
        return level ? LevelFactory::instance()->getId(level) : "";
    }

    BuiltGameEnvironment env;
    Rez* rez = Rez::instance();
    Model* model = nullptr;
    LogCapture log;
};
