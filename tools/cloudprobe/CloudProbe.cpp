// Developer probe: the game, started at a level, on the real environment
// except for its network interface, which is the tests' recording one: it
// never opens a socket. Each request the game queues whose "op" has an answer
// file gets that file's body as its answer on the update after, on the main
// thread, as a sender would hand back the server's answer. While the level is
// being played the view is held at the given height, as a player holding it
// there would, so that the sky where other players' clouds float stays on the
// screen.
//
//   kezmire_cloudprobe <level> <view height> [<op>=<answer file>]...
//
// Prints "view at <x> <y>" once, and "queued <op>" and "answered <op>" per
// request (never its parameters, which hold the player's key). Runs until
// the window is closed or SIGTERM.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/audio/SoundPlayer.h"
#include "engine/platform/LinuxSDL2Environment.h"
#include "engine/scene/Camera.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/content/SafeName.h"
#include "support/RecordingNetworkInterface.h"

namespace {

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class ProbeEnvironment : public Dez::LinuxSDL2Environment {
public:
    ProbeEnvironment() {
        auto recorder = std::make_unique<RecordingNetworkInterface>();
        network = recorder.get();
        services->networkInterface = std::move(recorder);
    }
    // Owned by the environment's services; gone once they are destroyed.
    RecordingNetworkInterface* network;
};

// Drives the game and answers what it queued after each of its updates.
class ProbeGame : public Dez::Game {
public:
    ProbeGame(Rez* game, ProbeEnvironment* environment, float viewHeight, std::map<std::string, std::string> answers)
        : game(game), environment(environment), viewHeight(viewHeight), answers(std::move(answers)) {}

    void preInitLoad() override { game->preInitLoad(); }
    void preInitDraw(Dez::Graphics* g) override { game->preInitDraw(g); }
    void init() override { game->init(); }
    void load() override { game->load(); }
    void loadComplete() override { game->loadComplete(); }
    void update() override {
        game->update();
        holdView();
        answerQueued();
    }
    void updateFraction(float f) override { game->updateFraction(f); }
    void draw(Dez::Graphics* g) override { game->draw(g); }
    void windowResized(int oldWidth, int oldHeight, int newWidth, int newHeight) override {
        game->windowResized(oldWidth, oldHeight, newWidth, newHeight);
    }
    void fullscreenToggled(bool fullScreen) override { game->fullscreenToggled(fullScreen); }
    void preShutdown() override { game->preShutdown(); }
    void handleMouseAdded(int index) override { game->handleMouseAdded(index); }
    void handleMouseRemoved(int index) override { game->handleMouseRemoved(index); }
    void focusLost() override { game->focusLost(); }
    void focusGained() override { game->focusGained(); }

private:
    void holdView() {
        if (!game->model || game->model->getState() != Model::STATE_LEVEL) return;
        Dez::Camera* camera = game->model->getCamera();
        if (!camera) return;
        camera->setPosition(camera->getPosition().x, viewHeight);
        if (viewHeld) return;
        viewHeld = true;
        say("view at " + std::to_string(camera->getPosition().x) + " " + std::to_string(camera->getPosition().y));
    }

    void answerQueued() {
        const auto& sent = environment->network->sent();
        for (; handled < sent.size(); ++handled) {
            const std::string op = sent[handled].op;
            say("queued " + op);
            auto answer = answers.find(op);
            if (answer == answers.end()) continue;
            RecordingNetworkInterface::answerFromFile(game, op, answer->second);
            say("answered " + op);
        }
    }

    Rez* game;
    ProbeEnvironment* environment;
    float viewHeight;
    std::map<std::string, std::string> answers;
    bool viewHeld = false;
    size_t handled = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || !isSafeLevelId(argv[1])) {
        std::fprintf(stderr, "usage: kezmire_cloudprobe <level> <view height> [<op>=<answer file>]...\n");
        return 1;
    }
    if (SDL_getenv("KEZMIRE_DEBUG_LOG")) SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
    std::map<std::string, std::string> answers;
    for (int i = 3; i < argc; ++i) {
        const std::string pair = argv[i];
        const size_t equals = pair.find('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "not <op>=<answer file>: %s\n", argv[i]);
            return 1;
        }
        answers[pair.substr(0, equals)] = pair.substr(equals + 1);
    }

    static ProbeEnvironment environment;
    Dez::Environment::gInstance = &environment;
    Rez* rez = Rez::instance();
    rez->setStartupLevel(argv[1]);
    ProbeGame game(rez, &environment, float(std::atof(argv[2])), answers);
    environment.init(&game, 800, 600, "Kezmire", Rez::saveFileKey());
    environment.startMainLoop();
    environment.getSoundPlayer()->stopAllSounds();
    Rez::destroy();
    environment.destroy();
    return 0;
}
