#pragma once

#include <SDL.h>

#include "engine/core/Vector2.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"

namespace Dez {

// How SDL's keys, modifiers, buttons and pointer coordinates become the
// engine's.
class SDL2InputMap {
public:
    // The drawing surface and the part of the window that shows it (the
    // picture, in window units from the window's top left: the whole window,
    // or less where the picture is letterboxed). Pointer coordinates arrive in
    // window units and are wanted in surface pixels, so that the point drawn
    // under the pointer is the point the pointer reports.
    struct Surface {
        int drawWidth;
        int drawHeight;
        int pictureX;
        int pictureY;
        int pictureWidth;
        int pictureHeight;
    };

    static Keyboard::Key keyFor(SDL_Keycode key);
    static Keyboard::Modifiers modifiersFor(Uint16 sdlModifiers);
    static Mouse::Button buttonFor(Uint8 sdlButton);

    // The window shortcuts run only while Alt is the one key held among Alt,
    // Shift, Control and GUI; the lock keys do not matter.
    static bool isShortcutChord(Keyboard::Modifiers mods);

    // Both results are limited to the drawing surface, edges included.
    static RozAva::Vector2 absolutePointer(int x, int y, const Surface& surface);
    static RozAva::Vector2 relativePointer(const RozAva::Vector2& current, int dx, int dy, const Surface& surface,
                                           float factor);
    // Where a point of the drawing surface shows in the window, in window
    // units: the way back of absolutePointer, to the nearest unit.
    static SDL_Point windowPointer(const RozAva::Vector2& point, const Surface& surface);
};

}  // namespace Dez
