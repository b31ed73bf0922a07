#pragma once

#include <SDL.h>

// SDL's input events as the main loop's polling takes them from SDL, for
// tests that hand them to the environment's event translation.
class SdlEvents {
public:
    // A key pressed (SDL_KEYDOWN) or let go (SDL_KEYUP) with the modifiers held.
    static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod, SDL_Scancode code = SDL_SCANCODE_UNKNOWN);
    // Typed text, UTF-8.
    static SDL_Event text(const char* utf8);
};
