// Developer probe: opens the renderer in a window and draws a fixed picture
// (rectangles, an image plain and tinted, a triangle strip, depth-tested
// rectangles), so a screenshot can be checked pixel by pixel.
//
//   kezmire_drawprobe picture <png>   800x600 off-screen buffer letterboxed in a 1100x660 window
//   kezmire_drawprobe bad-buffer      an off-screen buffer too large to create
//   kezmire_drawprobe toggle          full screen and vertical sync on and off, kept in
//                                     the store in $HOME
//
// Prints "ready <window x> <window y> <surface width> <surface height>" once the
// picture is on screen, then keeps drawing until SIGTERM or the window is
// closed: however long a busy machine takes to photograph it.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "engine/graphics/SDL2Graphics.h"
#include "engine/graphics/SDL2Image.h"
#include "engine/graphics/SDL2TriStrip.h"
#include "engine/platform/SDL2PersistenceLayer.h"
#include "engine/platform/SDL2Storage.h"

using Dez::Graphics;
using Dez::SDL2Environment;
using Dez::SDL2Graphics;

namespace {

// Just enough environment for the renderer to find the persistent store.
class ProbeEnvironment : public SDL2Environment {
public:
    explicit ProbeEnvironment(Dez::PersistenceLayer* store) : store(store), previous(gInstance) { gInstance = this; }
    ~ProbeEnvironment() override { gInstance = previous; }
    Dez::PersistenceLayer* getPersistenceLayer() override { return store; }

private:
    Dez::PersistenceLayer* store;
    Dez::Environment* previous;
};

void drawPicture(Graphics& g, Dez::Image* image, Dez::TriStrip* strip) {
    g.setClearColor(0xFF0000FFu);
    g.setColor(0xFF404040u);
    g.fillRect(0, 0, g.getWidth(), g.getHeight());
    g.setColor(0xFFFF0000u);
    g.fillRect(50, 50, 200, 100);
    g.setAlpha(0.5f);
    g.fillRect(300, 50, 100, 100);

    g.pushTransform();
    g.scale(2, 2);
    g.translate(500, 150);
    g.drawImage(image);
    g.popTransform();

    g.setColorizationEnabled(true);
    g.setColor(0xFF00FF00u);
    g.pushTransform();
    g.translate(700, 150);
    g.drawImage(image);
    g.popTransform();
    g.setColorizationEnabled(false);

    g.drawTriStrip(strip);

    // Depth writes with "always": what comes later wins even though it lies farther.
    g.setZWriteEnabled(true);
    g.setZFunction(Graphics::COMPARE_ALWAYS);
    g.setColor(0xFF00FFFFu);
    g.setZ(0.5f);
    g.fillRect(500, 350, 200, 200);
    g.setColor(0xFFFFFFFFu);
    g.setZ(0.0f);
    g.fillRect(550, 400, 100, 100);
    g.setZWriteEnabled(false);
}

void report(SDL2Graphics& g) {
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(g.getWindow(), &x, &y);
    std::printf("ready %d %d %d %d\n", x, y, g.getWidth(), g.getHeight());
    std::fflush(stdout);
}

bool pumpEvents(SDL2Graphics& g) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) return false;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) g.updateWindowSize();
    }
    return true;
}

// Draws until told to stop; announces itself after a few frames.
void runFrames(SDL2Graphics& g, Dez::Image* image, Dez::TriStrip* strip) {
    for (int frame = 0;; ++frame) {
        if (!pumpEvents(g)) return;
        g.beginScene();
        drawPicture(g, image, strip);
        g.endScene();
        if (frame == 5) report(g);
        SDL_Delay(10);
    }
}

int toggle(SDL2Graphics& g, Dez::PersistenceLayer& store) {
    // One frame; reports the mode as seen before the window's new size is read.
    auto frame = [&g]() {
        g.beginScene();
        g.endScene();
        bool windowedBeforeUpdate = g.IsWindowedMode();
        SDL_Delay(200);
        pumpEvents(g);
        g.updateWindowSize();
        return windowedBeforeUpdate;
    };
    frame();
    std::printf("start windowed=%d window=%dx%d\n", g.IsWindowedMode(), g.getWindowWidth(), g.getWindowHeight());
    g.ToggleScreenMode();
    g.ToggleScreenMode();  // two requests in one frame switch once
    bool before = frame();
    std::printf("toggled before-update=%d windowed=%d window=%dx%d stored=%s\n", before, g.IsWindowedMode(),
                g.getWindowWidth(), g.getWindowHeight(), store.getString("fullscreen").c_str());
    g.ToggleScreenMode();
    frame();
    std::printf("back windowed=%d stored=%s\n", g.IsWindowedMode(), store.getString("fullscreen").c_str());
    g.ToggleVSync();
    std::printf("vsync stored=%s\n", store.getString("vsync").c_str());
    g.ToggleVSync();
    std::printf("vsync stored=%s\n", store.getString("vsync").c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    int status = 0;
    if (mode == "picture" && argc > 2) {
        SDL2Graphics g("drawprobe", 1100, 660, SDL2Environment::FBO_FIXED, 800, 600, SDL2Environment::UISCALE_AUTO,
                       1.0f, true);
        Dez::SDL2Image image(nullptr, "probe", -1);
        if (!Dez::SDL2Image::tryLoad(&image, argv[2], false)) {
            std::fprintf(stderr, "cannot read %s\n", argv[2]);
            status = 1;
        } else {
            Dez::SDL2TriStrip strip(3);
            strip.setColor(0xFF00C000u);
            strip.setVertPos(0, 100, 350, 0);
            strip.setVertPos(1, 300, 350, 0);
            strip.setVertPos(2, 100, 550, 0);
            runFrames(g, &image, &strip);
            image.destroy(true);
        }
    } else if (mode == "bad-buffer") {
        SDL2Graphics g("drawprobe", 1000, 600, SDL2Environment::FBO_FIXED, 20000, 11000, SDL2Environment::UISCALE_AUTO,
                       1.0f, true);
        Dez::SDL2TriStrip strip(0);
        runFrames(g, nullptr, &strip);
    } else if (mode == "toggle") {
        const char* home = SDL_getenv("HOME");
        Dez::SDL2Storage storage;
        Dez::SDL2PersistenceLayer store(nullptr, Dez::UString((std::string(home ? home : ".") + "/").c_str()),
                                        Dez::UString(""), &storage);
        ProbeEnvironment environment(&store);
        SDL2Graphics g("drawprobe", 1000, 700, SDL2Environment::FBO_NONE, -1, -1, SDL2Environment::UISCALE_AUTO, 1.0f,
                       true);
        status = toggle(g, store);
    } else {
        std::fprintf(stderr, "usage: kezmire_drawprobe picture <png> | bad-buffer | toggle\n");
        status = 2;
    }
    SDL_Quit();
    return status;
}
