/*
 * Translates SDL key codes, modifier bits, button numbers and pointer positions into the engine's
 * values, and surface points back into window units. Nothing is stored between calls, so a result
 * depends on the arguments alone. Incoming pointer values are scaled from the picture's size to
 * the surface's and then clamped to the surface; the way back scales, rounds and adds the
 * picture's offset.
 */
#include "engine/platform/SDL2InputMap.h"

#include <algorithm>
#include <cmath>

namespace Dez {

namespace {

// A length in window units to surface pixels; a picture of no size leaves the
// value unscaled rather than dividing by zero.
float toSurface(int value, int drawSize, int pictureSize) {
    // Multiplying as floats keeps the fraction and cannot overflow an int: 100 units on a 960-wide
    // picture of a 1920-wide surface give 200.
    const float scaled = static_cast<float>(value) * static_cast<float>(drawSize);
    return pictureSize > 0 ? scaled / static_cast<float>(pictureSize) : static_cast<float>(value);
}

// A length in surface pixels to window units, the other way.
int toWindow(float value, int drawSize, int pictureSize) {
    // Here drawSize is the divisor, so it must be positive too; otherwise the value is only
    // rounded.
    const bool scales = pictureSize > 0 && drawSize > 0;
    const float scaled = scales ? value * static_cast<float>(pictureSize) / static_cast<float>(drawSize) : value;
    return static_cast<int>(std::lround(scaled));
}

// std::clamp needs its upper bound no lower than its lower one, hence the max with 0 for a
// negative size.
RozAva::Vector2 limitToSurface(float x, float y, const SDL2InputMap::Surface& surface) {
    return RozAva::Vector2(std::clamp(x, 0.0f, static_cast<float>(std::max(surface.drawWidth, 0))),
                           std::clamp(y, 0.0f, static_cast<float>(std::max(surface.drawHeight, 0))));
}

}  // namespace

Keyboard::Key SDL2InputMap::keyFor(SDL_Keycode key) {
    // The offset carries over only while the engine's F keys are numbered consecutively, as SDL's
    // are: F5 is KEY_F1 + 4.
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<Keyboard::Key>(Keyboard::KEY_F1 + (key - SDLK_F1));
    switch (key) {
        case SDLK_BACKSPACE: return Keyboard::KEY_BACKSPACE;
        case SDLK_TAB: return Keyboard::KEY_TAB;
        case SDLK_RETURN: return Keyboard::KEY_RETURN;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return Keyboard::KEY_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return Keyboard::KEY_CONTROL;
        case SDLK_PAUSE: return Keyboard::KEY_PAUSE;
        case SDLK_ESCAPE: return Keyboard::KEY_ESCAPE;
        case SDLK_END: return Keyboard::KEY_END;
        case SDLK_HOME: return Keyboard::KEY_HOME;
        case SDLK_LEFT: return Keyboard::KEY_LEFT;
        case SDLK_UP: return Keyboard::KEY_UP;
        case SDLK_RIGHT: return Keyboard::KEY_RIGHT;
        case SDLK_DOWN: return Keyboard::KEY_DOWN;
        case SDLK_INSERT: return Keyboard::KEY_INSERT;
        case SDLK_DELETE: return Keyboard::KEY_DELETE;
        case SDLK_v: return Keyboard::KEY_V;
        default: return Keyboard::KEY_CHARACTER;
    }
}

Keyboard::Modifiers SDL2InputMap::modifiersFor(Uint16 sdlModifiers) {
    Keyboard::Modifiers mods = 0;
    // Each KMOD mask here except NUM and CAPS joins a left and a right bit, so either side's key
    // is enough.
    if (sdlModifiers & KMOD_ALT) mods |= Keyboard::MOD_ALT;
    if (sdlModifiers & KMOD_SHIFT) mods |= Keyboard::MOD_SHIFT;
    if (sdlModifiers & KMOD_CTRL) mods |= Keyboard::MOD_CONTROL;
    if (sdlModifiers & KMOD_GUI) mods |= Keyboard::MOD_GUI;
    if (sdlModifiers & KMOD_NUM) mods |= Keyboard::MOD_NUMLOCK;
    if (sdlModifiers & KMOD_CAPS) mods |= Keyboard::MOD_CAPSLOCK;
    return mods;
}

Mouse::Button SDL2InputMap::buttonFor(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return Mouse::BUTTON_LEFT;
        case SDL_BUTTON_MIDDLE: return Mouse::BUTTON_MIDDLE;
        case SDL_BUTTON_RIGHT: return Mouse::BUTTON_RIGHT;
        default: return Mouse::BUTTON_OTHER;
    }
}

bool SDL2InputMap::isShortcutChord(Keyboard::Modifiers mods) {
    return Keyboard::heldModifiers(mods) == Keyboard::MOD_ALT;
}

RozAva::Vector2 SDL2InputMap::absolutePointer(int x, int y, const Surface& surface) {
    // With a picture 800 wide at 100 and a surface 1600 wide, x = 500 gives 800, while x = 50,
    // left of the picture, gives -100 and is limited to 0.
    return limitToSurface(toSurface(x - surface.pictureX, surface.drawWidth, surface.pictureWidth),
                          toSurface(y - surface.pictureY, surface.drawHeight, surface.pictureHeight), surface);
}

RozAva::Vector2 SDL2InputMap::relativePointer(const RozAva::Vector2& current, int dx, int dy, const Surface& surface,
                                              float factor) {
    // A movement has no origin, so the picture's offset is not subtracted.
    return limitToSurface(current.x + toSurface(dx, surface.drawWidth, surface.pictureWidth) * factor,
                          current.y + toSurface(dy, surface.drawHeight, surface.pictureHeight) * factor, surface);
}

SDL_Point SDL2InputMap::windowPointer(const RozAva::Vector2& point, const Surface& surface) {
    // No limit is applied: a point outside the surface lands outside the picture.
    return SDL_Point{surface.pictureX + toWindow(point.x, surface.drawWidth, surface.pictureWidth),
                     surface.pictureY + toWindow(point.y, surface.drawHeight, surface.pictureHeight)};
}

}  // namespace Dez
