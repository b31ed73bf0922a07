// Each test leaves the process as it found it: no game object, factory or
// sound player of its own still standing, and the environment and the core
// log's sink where they were. A test that leaves one behind passes alone and
// breaks a test after it when the binary runs whole (as a developer runs it
// with a filter), so it fails itself here instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/SDL2SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Messenger.h"
#include "engine/platform/Environment.h"
#include "game/animation/AnimationFactory.h"
#include "game/animation/MovieFactory.h"
#include "game/balls/BallFactory.h"
#include "game/content/SceneFactory.h"
#include "game/effects/EffectsFactory.h"
#include "game/flow/IslandFactory.h"
#include "game/flow/Rez.h"
#include "game/level/LevelFactory.h"
#include "game/profile/PlayerProfileFactory.h"
#include "physics/MaterialFactory.h"

namespace {

// What a test may leave standing, listed by name.
std::vector<std::string> standing() {
    std::vector<std::string> names;
    const auto note = [&](const void* instance, const char* name) {
        if (instance) names.push_back(name);
    };
    note(Rez::existing(), "the game object (Rez)");
    note(RozAva::Messenger::instance(), "the messenger");
    note(Dez::SDL2SoundPlayer::gInstance, "a sound player");
    note(BallFactory::instance(), "the ball factory");
    note(MaterialFactory::instance(), "the material factory");
    note(EffectsFactory::instance(), "the effects factory");
    note(AnimationFactory::instance(), "the animation factory");
    note(MovieFactory::instance(), "the movie factory");
    note(SceneFactory::instance(), "the scene factory");
    note(LevelFactory::instance(), "the level factory");
    note(IslandFactory::instance(), "the island factory");
    note(PlayerProfileFactory::instance(), "the player profile factory");
    return names;
}

RozAva::LogSink currentLogSink() {
    const RozAva::LogSink sink = RozAva::setLogSink(nullptr);
    RozAva::setLogSink(sink);
    return sink;
}

// Compares the state after each test with the state it started in, and
// puts the environment and the log's sink back, so that only the test that
// left something fails.
class LeftoverStateCheck : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        environment = Dez::Environment::gInstance;
        logSink = currentLogSink();
        before = standing();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        EXPECT_EQ(before, standing()) << "left standing after the test";
        EXPECT_EQ(environment, Dez::Environment::gInstance) << "the environment was not put back";
        EXPECT_EQ(logSink, currentLogSink()) << "the core log's sink was not put back";
        Dez::Environment::gInstance = environment;
        RozAva::setLogSink(logSink);
    }

private:
    Dez::Environment* environment = nullptr;
    RozAva::LogSink logSink = nullptr;
    std::vector<std::string> before;
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new LeftoverStateCheck);
    return true;
}();

}  // namespace
