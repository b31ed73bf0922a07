// Developer probe: starts the environment with a game that draws nothing and
// prints every mouse, keyboard and window call it receives, one per line, so a
// script can drive the window with xdotool and read what arrived.
//
// Prints "ready <window width> <window height> <surface width> <surface height>"
// once loading is complete, and "drawn" for each of the two frames after a
// key-down; runs until the window is closed or SIGTERM.
#include <SDL.h>

#include <cstdarg>
#include <cstdio>

#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Game.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/KeyboardListener.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/MouseListener.h"

namespace {

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

class ProbeGame : public Dez::Game, public Dez::MouseListener, public Dez::KeyboardListener {
public:
    void loadComplete() override {
        Dez::Environment* environment = Dez::Environment::instance();
        environment->getFirstMouse()->addListener(this);
        environment->getKeyboard(0)->addListener(this);
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &windowWidth, &windowHeight);
        say("ready %d %d %d %d", windowWidth, windowHeight, Dez::Environment::screenWidth(),
            Dez::Environment::screenHeight());
    }
    void update() override {}
    // The two frames after a key: a full-screen toggle the key asked for is
    // made at the end of the first, so once the second shows, a later key
    // cannot fall into the same frame.
    void draw(Dez::Graphics*) override {
        if (framesAfterKey == 0) return;
        --framesAfterKey;
        say("drawn");
    }
    void windowResized(int oldWidth, int oldHeight, int newWidth, int newHeight) override {
        say("resized %d %d %d %d", oldWidth, oldHeight, newWidth, newHeight);
    }
    void fullscreenToggled(bool fullScreen) override { say("fullscreen %d", fullScreen ? 1 : 0); }
    void handleMouseAdded(int index) override { say("mouse-added %d", index); }
    void handleMouseRemoved(int index) override { say("mouse-removed %d", index); }
    void focusLost() override {}
    void focusGained() override {}

    void mouseMove(Dez::Mouse* mouse) override {
        say("move %g %g", mouse->getPosition().x, mouse->getPosition().y);
    }
    void mouseButtonDown(Dez::Mouse* mouse, Dez::Mouse::Button button, int clicks) override {
        say("down %d %d at %g %g", button, clicks, mouse->getPosition().x, mouse->getPosition().y);
    }
    void mouseButtonUp(Dez::Mouse*, Dez::Mouse::Button button) override { say("up %d", button); }
    void mouseWheel(Dez::Mouse*, int amount) override { say("wheel %d", amount); }
    void mouseEnter(Dez::Mouse*) override { say("enter"); }
    void mouseLeave(Dez::Mouse*) override { say("leave"); }

    void keyDown(wchar_t ch, Dez::Keyboard::Key key, Dez::Keyboard::Modifiers mods) override {
        say("key-down %d %d %u", int(ch), int(key), mods);
        framesAfterKey = 2;
    }
    void keyUp(wchar_t ch, Dez::Keyboard::Key key, Dez::Keyboard::Modifiers mods) override {
        say("key-up %d %d %u", int(ch), int(key), mods);
    }

private:
    int framesAfterKey = 0;
};

}  // namespace

int main() {
    if (SDL_getenv("KEZMIRE_DEBUG_LOG")) SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
    ProbeGame game;
    Dez::Environment* environment = Dez::Environment::instance();
    environment->init(&game, 800, 600, "Kezmire", nullptr);
    environment->startMainLoop();
    environment->destroy();
    return 0;
}
