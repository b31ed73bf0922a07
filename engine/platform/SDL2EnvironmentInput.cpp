// SDL events become calls on mouse 0, the keyboard, the renderer and the game.
#include <SDL.h>

#include "engine/core/UString.h"
#include "engine/graphics/SDL2Graphics.h"
#include "engine/platform/Game.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/SDL2Environment.h"
#include "engine/platform/SDL2InputMap.h"
#include "engine/platform/SDL2KeyCharacters.h"

namespace Dez {

namespace {

SDL2InputMap::Surface surfaceOf(SDL2Graphics& renderer) {
    const RenderMath::Viewport picture = renderer.getPictureInWindow();
    return SDL2InputMap::Surface{renderer.getWidth(), renderer.getHeight(), picture.x,
                                 picture.y,           picture.width,        picture.height};
}

}  // namespace

void SDL2Environment::pollInput() {
    if (QuitSignals::received() && !shuttingDown) {
        debugLog("Quit requested by a signal.\n");
        shuttingDown = true;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    // After all of them: SDL's own motion that follows a change of the
    // window (it puts the pointer back where it stood in the window) is
    // measured against the window as it was before.
    if (mouseNeedsPlacing) {
        mouseNeedsPlacing = false;
        placeMouseAtPointer();
    }
}

void SDL2Environment::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            debugLog("Quit requested.\n");
            shuttingDown = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKeyEvent(event);
            break;
        case SDL_TEXTINPUT:
            handleTextEvent(event);
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            handleMouseEvent(event);
            break;
        default:
            break;
    }
}

void SDL2Environment::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_ENTER:
            services->mice[0]->fireEnterEvent();
            break;
        case SDL_WINDOWEVENT_LEAVE:
            services->mice[0]->fireLeaveEvent();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            SDL2Graphics* renderer = services->renderer.get();
            if (!renderer) break;
            const int oldWidth = renderer->getWidth();
            const int oldHeight = renderer->getHeight();
            renderer->updateWindowSize();
            windowResized();
            if (game) {
                game->windowResized(oldWidth, oldHeight, renderer->getWidth(), renderer->getHeight());
                game->fullscreenToggled(isFullScreen());
            }
            // In full screen the pointer stays inside the window.
            SDL_SetWindowGrab(renderer->getWindow(), isFullScreen() ? SDL_TRUE : SDL_FALSE);
            if (relativeMouse > 0.0f) setRelativeMouse(*renderer, isFullScreen());
            mouseNeedsPlacing = true;
            break;
        }
        case SDL_WINDOWEVENT_MOVED:
            mouseNeedsPlacing = true;
            break;
        default:
            break;
    }
}

void SDL2Environment::handleKeyEvent(const SDL_Event& event) {
    const Keyboard::Key key = SDL2InputMap::keyFor(event.key.keysym.sym);
    const Keyboard::Modifiers mods = SDL2InputMap::modifiersFor(event.key.keysym.mod);
    if (event.key.state != SDL_PRESSED) {
        services->keyboard->fireKeyUpEvent(keyCharacters->released(event.key.keysym), key, mods);
        return;
    }
    if (SDL2InputMap::isShortcutChord(mods)) {
        if (key == Keyboard::KEY_RETURN) {
            toggleFullScreen();
        } else if (event.key.keysym.sym == SDLK_m) {
            setMute(!isMute());
        } else if (event.key.keysym.sym == SDLK_v) {
            toggleVSync();
        }
    }
    services->keyboard->fireKeyDownEvent(keyCharacters->pressed(event.key.keysym, mods), key, mods);
}

// Typed text arrives only as key-downs, one per character, with no key-up.
void SDL2Environment::handleTextEvent(const SDL_Event& event) {
    const UString text(event.text.text);
    if (!keyCharacters->typed(text)) return;
    for (int i = 0; i < text.length(); ++i) services->keyboard->fireKeyDownEvent(text[i], Keyboard::KEY_CHARACTER, 0);
}

void SDL2Environment::toggleVSync() {
    if (services->renderer) services->renderer->ToggleVSync();
}

void SDL2Environment::handleMouseEvent(const SDL_Event& event) {
    Mouse* mouse = services->mice[0].get();
    if (event.type == SDL_MOUSEMOTION) {
        SDL2Graphics* renderer = services->renderer.get();
        if (!renderer) return;
        const SDL2InputMap::Surface surface = surfaceOf(*renderer);
        moveMouse(SDL_GetRelativeMouseMode()
                      ? SDL2InputMap::relativePointer(mouse->getPosition(), event.motion.xrel, event.motion.yrel,
                                                      surface, relativeMouse)
                      : SDL2InputMap::absolutePointer(event.motion.x, event.motion.y, surface));
        return;
    }
    const Mouse::Button button = SDL2InputMap::buttonFor(event.button.button);
    if (event.button.state == SDL_PRESSED) {
        mouse->fireDownEvent(button, event.button.clicks);
    } else {
        mouse->fireUpEvent(button);
    }
}

// Relative motion moves the game's cursor and the hidden pointer apart. On its
// way out of relative mode SDL puts the pointer back on its own record of it,
// so the record is first set to where the game's cursor is drawn: the pointer
// comes back under the cursor (a warp in relative mode moves only the record).
void SDL2Environment::setRelativeMouse(SDL2Graphics& renderer, bool on) {
    if (!on && SDL_GetRelativeMouseMode()) {
        const SDL_Point cursor = SDL2InputMap::windowPointer(services->mice[0]->getPosition(), surfaceOf(renderer));
        SDL_WarpMouseInWindow(renderer.getWindow(), cursor.x, cursor.y);
    }
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void SDL2Environment::moveMouse(const RozAva::Vector2& position) {
    Mouse* mouse = services->mice[0].get();
    if (!mouse->isInBounds()) mouse->fireEnterEvent();
    mouse->fireMoveEvent(position.x, position.y);
}

// A window that opens, changes size or moves under a still pointer gets no
// motion from it, and a motion queued before the change was measured against
// the old window; so the pointer is read where it really is. A pointer outside
// the window is left to the enter and leave events; in relative mode the
// position is the game's own.
void SDL2Environment::placeMouseAtPointer() {
    SDL2Graphics* renderer = services->renderer.get();
    if (!renderer || SDL_GetRelativeMouseMode()) return;
    int screenX = 0, screenY = 0, windowX = 0, windowY = 0;
    SDL_GetGlobalMouseState(&screenX, &screenY);
    SDL_GetWindowPosition(renderer->getWindow(), &windowX, &windowY);
    const int x = screenX - windowX;
    const int y = screenY - windowY;
    if (x < 0 || y < 0 || x >= renderer->getWindowWidth() || y >= renderer->getWindowHeight()) return;
    moveMouse(SDL2InputMap::absolutePointer(x, y, surfaceOf(*renderer)));
}

}  // namespace Dez
