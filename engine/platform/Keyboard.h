#pragma once

#include <vector>

#include "engine/platform/Controller.h"

namespace Dez {

class KeyboardListener;

// The keyboard. Typed characters arrive as key-downs with KEY_CHARACTER and
// no key-up. A key's own events carry the character 0, but for a key-down
// with Alt, Control or GUI held (a shortcut, which types nothing), which
// carries the key's own character, and a key-up, which carries the character
// its press typed. Of the letter keys only V has a code of its own, so that
// Control+V can paste; the others are KEY_CHARACTER.
class Keyboard : public Controller {
public:
    enum Key {
        KEY_CHARACTER = -1,
        KEY_BACKSPACE = -256,
        KEY_TAB = -255,
        KEY_RETURN = -254,
        KEY_SHIFT = -253,
        KEY_CONTROL = -252,
        KEY_PAUSE = -251,
        KEY_ESCAPE = -250,
        KEY_END = -249,
        KEY_HOME = -248,
        KEY_LEFT = -247,
        KEY_UP = -246,
        KEY_RIGHT = -245,
        KEY_DOWN = -244,
        KEY_INSERT = -243,
        KEY_DELETE = -242,
        KEY_F1 = -241,
        KEY_F2 = -240,
        KEY_F3 = -239,
        KEY_F4 = -238,
        KEY_F5 = -237,
        KEY_F6 = -236,
        KEY_F7 = -235,
        KEY_F8 = -234,
        KEY_F9 = -233,
        KEY_F10 = -232,
        KEY_F11 = -231,
        KEY_F12 = -230,
        KEY_V = 86,
    };

    // A set of MOD_ bits.
    using Modifiers = unsigned int;
    enum : Modifiers {
        MOD_ALT = 0x01,
        MOD_SHIFT = 0x02,
        MOD_CONTROL = 0x04,
        MOD_GUI = 0x08,
        MOD_NUMLOCK = 0x10,
        MOD_CAPSLOCK = 0x20,
    };
    // Alt, Shift, Control and GUI: the modifiers a player holds down, as
    // opposed to the lock states, which a chord of keys must not depend on.
    static constexpr Modifiers kHeldModifiers = MOD_ALT | MOD_SHIFT | MOD_CONTROL | MOD_GUI;
    static Modifiers heldModifiers(Modifiers mods) { return mods & kHeldModifiers; }
    // Alt, Control or GUI held: the key is a shortcut, not typing (Shift
    // alone types capitals).
    static bool isShortcut(Modifiers mods) { return (mods & (MOD_ALT | MOD_CONTROL | MOD_GUI)) != 0; }

    Keyboard() = default;

    void addListener(KeyboardListener* listener);
    void removeListener(KeyboardListener* listener);

    void fireKeyDownEvent(wchar_t ch, Key key, Modifiers mods);
    void fireKeyUpEvent(wchar_t ch, Key key, Modifiers mods);

private:
    template <typename Call>
    void notify(Call call);

    std::vector<KeyboardListener*> listeners;
};

}  // namespace Dez
