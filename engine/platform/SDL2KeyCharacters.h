#pragma once

#include <SDL.h>

#include <map>

#include "engine/core/UString.h"
#include "engine/platform/Keyboard.h"

namespace Dez {

// The character each key event stands for. SDL gives a key's events no
// character: a plain press is followed by its typed text, a release by
// nothing, and a press with Control held by no text at all (with Alt held
// the text comes as if Alt were not held). So a release carries the character
// its press typed, and a shortcut (Control, Alt or GUI held) carries the
// key's own character on its press, while the text SDL sends for it, the
// key's own character again, is not typing and is dropped.
class SDL2KeyCharacters {
public:
    // A key press; the character its key-down carries: the key's own for a
    // shortcut, 0 otherwise (the typed text follows).
    wchar_t pressed(const SDL_Keysym& key, Keyboard::Modifiers mods);
    // Text that SDL sends: whether it is typing, not the key's own character
    // sent for a shortcut just pressed. Typed text of one character is what
    // the last key pressed typed.
    bool typed(const UString& text);
    // A key release; the character its press typed, 0 when none.
    wchar_t released(const SDL_Keysym& key);

private:
    // The character of each key held down, by its place on the keyboard.
    std::map<SDL_Scancode, wchar_t> heldKeys;
    SDL_Scancode lastPressed = SDL_SCANCODE_UNKNOWN;
    wchar_t lastOwnCharacter = 0;
    bool shortcutPressed = false;
};

}  // namespace Dez
