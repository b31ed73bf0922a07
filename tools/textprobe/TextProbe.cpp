// Developer probe: loads the start-up resource groups of a game data folder
// and draws, on the loading screen's black backdrop, the first phrase of
// LOADING_TEXT in FONT_LOADING, so a screenshot can show the glyphs.
//
//   kezmire_textprobe <game-data-folder>
//
// Prints "ready <window x> <window y> <left> <top> <right> <bottom>" (the text's
// box in window pixels) once the text is on screen, then keeps drawing until
// SIGTERM or the window is closed: however long a busy machine takes to
// photograph it.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/SDL2Graphics.h"
#include "engine/platform/SDL2Environment.h"
#include "engine/platform/SDL2Storage.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/SDL2ResourceLoader.h"

using Dez::SDL2Environment;

namespace {

// Just enough environment for fonts and XML files to be read through storage.
class ProbeEnvironment : public SDL2Environment {
public:
    ProbeEnvironment() : previous(gInstance) {
        services->storage = std::make_unique<Dez::SDL2Storage>();
        gInstance = this;
    }
    ~ProbeEnvironment() override { gInstance = previous; }

private:
    Dez::Environment* previous;
};

Dez::UString firstPhrase(const Dez::UString& phrases) {
    int comma = phrases.findChar(L',', 0, false);
    return phrases.substr(0, comma).trim();
}

struct Scene {
    Dez::Image* backdrop;
    Dez::Font* font;
    Dez::UString text;
    float x;
    float y;
};

// The backdrop stretched over the surface, then the text starting at (x, y).
void draw(Dez::Graphics& g, const Scene& scene) {
    float w = float(g.getWidth());
    float h = float(g.getHeight());
    g.pushTransform();
    g.scale(2.0f * w / float(scene.backdrop->getWidth()), 2.0f * h / float(scene.backdrop->getHeight()));
    g.translate(w, h);
    g.drawImage(scene.backdrop);
    g.popTransform();
    g.pushTransform();
    g.translate(scene.x, scene.y);
    scene.font->drawString(&g, scene.text, 1.0f);
    g.popTransform();
}

int run(Dez::SDL2Graphics& g, const Scene& scene) {
    int left = int(scene.x);
    int right = left + scene.font->getStringWidth(scene.text);
    int top = int(scene.y) - scene.font->getHeight() / 2;
    int bottom = top + scene.font->getHeight();
    for (int frame = 0;; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) return 0;
        g.beginScene();
        draw(g, scene);
        g.endScene();
        if (frame == 5) {
            int wx = 0;
            int wy = 0;
            SDL_GetWindowPosition(g.getWindow(), &wx, &wy);
            std::printf("ready %d %d %d %d %d %d\n", wx, wy, left, top, right, bottom);
            std::fflush(stdout);
        }
        SDL_Delay(10);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: kezmire_textprobe <game-data-folder>\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    int status = 1;
    {
        ProbeEnvironment environment;
        // Made first so that it goes last: the resources delete their textures
        // while its context still exists.
        Dez::SDL2Graphics g("textprobe", 800, 600, SDL2Environment::FBO_NONE, -1, -1, SDL2Environment::UISCALE_AUTO,
                            1.0f, true);
        Dez::SDL2ResourceLoader loader("en", "", true);
        Dez::ResourceManager resources(&loader, nullptr, "en", "");
        bool loaded = resources.parseResourceFile("properties/resources.xml", nullptr) &&
                      resources.loadResourceGroup("bootstrap") && resources.loadResourceGroup("init");
        Scene scene{resources.getImage("IMAGE_GLOBAL_BLACK_SQUARE_10"), resources.getFont("FONT_LOADING"),
                    firstPhrase(resources.getString("LOADING_TEXT")), 60.0f, 300.0f};
        if (!loaded || !scene.backdrop || !scene.font || scene.text.length() == 0)
            std::fprintf(stderr, "the loading screen's resources did not load\n");
        else
            status = run(g, scene);
    }
    SDL_Quit();
    return status;
}
