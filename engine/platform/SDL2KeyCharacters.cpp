#include "engine/platform/SDL2KeyCharacters.h"

#include <cwctype>

namespace Dez {

namespace {

constexpr SDL_Keycode kLastCodePoint = 0x10FFFF;

// A key that types a character has that character as its SDL key code, as
// the keyboard layout has it without Shift; the other keys' codes are marked
// as scan codes or are control characters.
wchar_t ownCharacter(SDL_Keycode code) {
    const bool printable =
        code >= 0x20 && code != 0x7F && code <= kLastCodePoint && (code & SDLK_SCANCODE_MASK) == 0;
    return printable ? static_cast<wchar_t>(code) : 0;
}

// Either case: Shift held as well changes the case of the text.
bool sameLetter(wchar_t a, wchar_t b) {
    return std::towlower(static_cast<wint_t>(a)) == std::towlower(static_cast<wint_t>(b));
}

}  // namespace

wchar_t SDL2KeyCharacters::pressed(const SDL_Keysym& key, Keyboard::Modifiers mods) {
    lastPressed = key.scancode;
    lastOwnCharacter = ownCharacter(key.sym);
    shortcutPressed = Keyboard::isShortcut(mods);
    const wchar_t ch = shortcutPressed ? lastOwnCharacter : 0;
    heldKeys[key.scancode] = ch;
    return ch;
}

// SDL reports AltGr as the right Alt, so the text of a key pressed with it is
// typed when it is another character than the key's own (the third one that
// AltGr gives the key, '@' on some keyboards' Q).
bool SDL2KeyCharacters::typed(const UString& text) {
    if (shortcutPressed && text.length() == 1 && sameLetter(text[0], lastOwnCharacter)) return false;
    auto held = heldKeys.find(lastPressed);
    if (text.length() == 1 && held != heldKeys.end()) held->second = text[0];
    return true;
}

wchar_t SDL2KeyCharacters::released(const SDL_Keysym& key) {
    auto held = heldKeys.find(key.scancode);
    if (held == heldKeys.end()) return 0;
    const wchar_t ch = held->second;
    heldKeys.erase(held);
    return ch;
}

}  // namespace Dez
