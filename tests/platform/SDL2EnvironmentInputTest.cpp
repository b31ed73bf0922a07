/*
 * Feeds hand-built SDL events to the environment's handleEvent and compares the exact sequence of
 * strings that comes out. InputEnvironment is both the environment under test and the listener on
 * its own mouse 0 and keyboard, so window shortcuts and listener calls land in one shared log,
 * where their order relative to each other is checked too. Key lines read as character code, key
 * code, modifier bits. Handling one event can depend on those before it, so the order in which a
 * test sends them matters.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Keyboard.h"
#include "engine/platform/KeyboardListener.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/MouseListener.h"
#include "support/HeadlessEnvironment.h"
#include "support/LogCapture.h"
#include "support/SdlEvents.h"

namespace {

using Dez::Keyboard;
using Dez::Mouse;

// Records what reaches mouse 0 and the keyboard, and the window shortcuts.
class InputEnvironment : public HeadlessEnvironment, Dez::KeyboardListener, Dez::MouseListener {
public:
    // The new keyboard has to be in place before the listener is added, or the registration would
    // miss the keyboard that the events go to.
    InputEnvironment() {
        services->mice[0]->addListener(this);
        services->keyboard = std::make_unique<Keyboard>();
        services->keyboard->setConnected(true);
        services->keyboard->addListener(this);
    }

    using SDL2Environment::handleEvent;

    // The shortcut overrides only note the call, so the log shows whether a shortcut ran and
    // whether it came before or after the key down.
    void toggleFullScreen() override { log.push_back("toggle full screen"); }
    void toggleVSync() override { log.push_back("toggle vsync"); }
    bool isMute() override { return muted; }
    // Keeps the state as well as the line: a toggle that asks isMute gets the value set last, so
    // two toggles in a row log "mute" and then "unmute".
    void setMute(bool mute) override {
        muted = mute;
        log.push_back(mute ? "mute" : "unmute");
    }

    // The character is printed as a number so that 0, no character, can be seen. Alt and M going
    // down gives "down 109 -1 1": 109 is 'm', -1 the key code that character keys share, 1 the Alt
    // bit.
    void keyDown(wchar_t ch, Keyboard::Key key, Keyboard::Modifiers mods) override {
        log.push_back("down " + std::to_string(int(ch)) + " " + std::to_string(key) + " " + std::to_string(mods));
    }
    void keyUp(wchar_t ch, Keyboard::Key key, Keyboard::Modifiers mods) override {
        log.push_back("up " + std::to_string(int(ch)) + " " + std::to_string(key) + " " + std::to_string(mods));
    }
    void mouseMove(Mouse*) override { log.push_back("move"); }
    void mouseButtonDown(Mouse*, Mouse::Button button, int clicks) override {
        log.push_back("press " + std::to_string(button) + " x" + std::to_string(clicks));
    }
    void mouseButtonUp(Mouse*, Mouse::Button button) override { log.push_back("release " + std::to_string(button)); }
    void mouseWheel(Mouse*, int) override { log.push_back("wheel"); }
    void mouseEnter(Mouse*) override { log.push_back("enter"); }
    void mouseLeave(Mouse*) override { log.push_back("leave"); }

    std::vector<std::string> log;
    bool muted = false;
};

// The state follows from the type, so the two cannot disagree: any type other than
// SDL_MOUSEBUTTONDOWN is marked as released.
SDL_Event buttonEvent(Uint32 type, Uint8 button, Uint8 clicks) {
    SDL_Event event{};
    event.type = type;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.button = button;
    event.button.clicks = clicks;
    return event;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

// A shortcut needs Alt without Shift, Control or GUI, while Caps Lock and Num Lock do not stand in
// its way. The last number adds up the bits: Alt 1, Shift 2, Control 4, GUI 8, Num Lock 16, Caps
// Lock 32. Right Alt with Caps Lock is 33 and toggles full screen; Alt with Shift is 3 and does
// not. The shortcut comes first in the log, and the key down follows whether or not one ran.
TEST(SDL2EnvironmentInputTest, ShortcutsRunOnlyWithAloneAltAndEveryKeyStillGoesDown) {
    const struct {
        SDL_Keycode sym;
        Uint16 mod;
        std::vector<std::string> expected;
    } cases[] = {
        {SDLK_RETURN, KMOD_LALT, {"toggle full screen", "down 0 -254 1"}},
        {SDLK_RETURN, KMOD_RALT | KMOD_CAPS, {"toggle full screen", "down 0 -254 33"}},
        {SDLK_RETURN, KMOD_LALT | KMOD_LSHIFT, {"down 0 -254 3"}},
        {SDLK_RETURN, KMOD_LALT | KMOD_LCTRL, {"down 0 -254 5"}},
        {SDLK_RETURN, KMOD_NONE, {"down 0 -254 0"}},
        {SDLK_m, KMOD_LALT, {"mute", "down 109 -1 1"}},
        {SDLK_m, KMOD_LALT | KMOD_LGUI, {"down 109 -1 9"}},
        {SDLK_v, KMOD_LALT | KMOD_NUM, {"toggle vsync", "down 118 86 17"}},
        {SDLK_ESCAPE, KMOD_LALT, {"down 0 -250 1"}},
    };
    // Each case gets a new environment with an empty log and muted false, which is why Alt and M
    // logs "mute" here.
    for (const auto& c : cases) {
        InputEnvironment environment;
        environment.handleEvent(SdlEvents::key(SDL_KEYDOWN, c.sym, c.mod));
        EXPECT_EQ(environment.log, c.expected) << SDL_GetKeyName(c.sym) << " " << std::hex << c.mod;
    }
}

TEST(SDL2EnvironmentInputTest, EachRepeatOfAltMTogglesMuteAgain) {
    InputEnvironment environment;
    SDL_Event press = SdlEvents::key(SDL_KEYDOWN, SDLK_m, KMOD_LALT);
    // Marks the event as an auto-repeat, which the shortcut does not filter out: the first pass
    // sets muted, the second finds it set and clears it.
    press.key.repeat = 1;
    environment.handleEvent(press);
    environment.handleEvent(press);
    EXPECT_EQ(environment.log, (std::vector<std::string>{"mute", "down 109 -1 1", "unmute", "down 109 -1 1"}));
}

TEST(SDL2EnvironmentInputTest, KeysGoUpWithoutShortcutsAndTypedTextArrivesAsCharacterKeyDowns) {
    InputEnvironment environment;
    environment.handleEvent(SdlEvents::key(SDL_KEYDOWN, SDLK_a, KMOD_NONE));
    // Each UTF-8 code point becomes a key down of its own, with key -1 and no modifiers: the six
    // bytes are 'a' (97), C3 A4 (228) and E2 82 AC (8364).
    environment.handleEvent(SdlEvents::text("a\xC3\xA4\xE2\x82\xAC"));
    environment.handleEvent(SdlEvents::key(SDL_KEYUP, SDLK_a, KMOD_NONE));
    environment.handleEvent(SdlEvents::key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT));
    EXPECT_EQ(environment.log, (std::vector<std::string>{"down 0 -1 0", "down 97 -1 0", "down 228 -1 0",
                                                         "down 8364 -1 0", "up 0 -1 0", "up 0 -254 1"}));
}

// SDL gives a key's own events no character: a plain press is followed by
// the text it types, a release by nothing, a press with Control held by no
// text at all and one with Alt held by its text as if Alt were not held
// (AltGr, which SDL reports as the right Alt, by the character it gives).
TEST(SDL2EnvironmentInputTest, AReleaseSaysWhatItsPressTypedAndAShortcutTypesNothing) {
    const SDL_Event downOne = SdlEvents::key(SDL_KEYDOWN, SDLK_1, KMOD_NONE, SDL_SCANCODE_1);
    const SDL_Event upOne = SdlEvents::key(SDL_KEYUP, SDLK_1, KMOD_NONE, SDL_SCANCODE_1);
    // A modifier key's own events carry the state after the change: the press of Control already
    // has its bit, the release no longer does, hence "down 0 -252 4" and "up 0 -252 0".
    const SDL_Event downCtrl = SdlEvents::key(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL, SDL_SCANCODE_LCTRL);
    const SDL_Event upCtrl = SdlEvents::key(SDL_KEYUP, SDLK_LCTRL, KMOD_NONE, SDL_SCANCODE_LCTRL);
    const SDL_Event downAlt = SdlEvents::key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT, SDL_SCANCODE_LALT);
    const SDL_Event upAlt = SdlEvents::key(SDL_KEYUP, SDLK_LALT, KMOD_NONE, SDL_SCANCODE_LALT);
    // The typed character is remembered for each key: with two keys held, 1 goes up as 49 although
    // 2 has typed 50 since. Text can also replace what the press said: AltGr and Q goes down as
    // 113, its text brings 64, and the release says 64. Text that only repeats the letter of an
    // Alt press is dropped, so Alt and M gives one key down, not two.
    const struct {
        const char* what;
        std::vector<SDL_Event> events;
        // Key downs made from text have modifiers 0 even if Shift helped to type them: Shift and 1
        // gives modifiers 2 for the press, 0 for the '!' and 2 again for the release.
        std::vector<std::string> expected;
    } cases[] = {
        {"1", {downOne, SdlEvents::text("1"), upOne}, {"down 0 -1 0", "down 49 -1 0", "up 49 -1 0"}},
        {"shift and 1 types and lets go of '!'",
         {SdlEvents::key(SDL_KEYDOWN, SDLK_1, KMOD_LSHIFT, SDL_SCANCODE_1), SdlEvents::text("!"),
          SdlEvents::key(SDL_KEYUP, SDLK_1, KMOD_LSHIFT, SDL_SCANCODE_1)},
         {"down 0 -1 2", "down 33 -1 0", "up 33 -1 2"}},
        {"keypad 1 with Num Lock",
         {SdlEvents::key(SDL_KEYDOWN, SDLK_KP_1, KMOD_NUM, SDL_SCANCODE_KP_1), SdlEvents::text("1"),
          SdlEvents::key(SDL_KEYUP, SDLK_KP_1, KMOD_NUM, SDL_SCANCODE_KP_1)},
         {"down 0 -1 16", "down 49 -1 0", "up 49 -1 16"}},
        {"two keys held, let go the other way round",
         {downOne, SdlEvents::text("1"), SdlEvents::key(SDL_KEYDOWN, SDLK_2, KMOD_NONE, SDL_SCANCODE_2), SdlEvents::text("2"), upOne,
          SdlEvents::key(SDL_KEYUP, SDLK_2, KMOD_NONE, SDL_SCANCODE_2)},
         {"down 0 -1 0", "down 49 -1 0", "down 0 -1 0", "down 50 -1 0", "up 49 -1 0", "up 50 -1 0"}},
        {"control and M",
         {downCtrl, SdlEvents::key(SDL_KEYDOWN, SDLK_m, KMOD_LCTRL, SDL_SCANCODE_M),
          SdlEvents::key(SDL_KEYUP, SDLK_m, KMOD_LCTRL, SDL_SCANCODE_M), upCtrl},
         {"down 0 -252 4", "down 109 -1 4", "up 109 -1 4", "up 0 -252 0"}},
        {"alt and M",
         {downAlt, SdlEvents::key(SDL_KEYDOWN, SDLK_m, KMOD_LALT, SDL_SCANCODE_M), SdlEvents::text("m"),
          SdlEvents::key(SDL_KEYUP, SDLK_m, KMOD_LALT, SDL_SCANCODE_M), upAlt},
         {"down 0 -1 1", "mute", "down 109 -1 1", "up 109 -1 1", "up 0 -1 0"}},
        {"typing goes on after a shortcut",
         {downAlt, SdlEvents::key(SDL_KEYDOWN, SDLK_v, KMOD_LALT, SDL_SCANCODE_V), SdlEvents::text("v"),
          SdlEvents::key(SDL_KEYUP, SDLK_v, KMOD_LALT, SDL_SCANCODE_V), upAlt, downOne, SdlEvents::text("1"), upOne},
         {"down 0 -1 1", "toggle vsync", "down 118 86 1", "up 118 86 1", "up 0 -1 0", "down 0 -1 0", "down 49 -1 0",
          "up 49 -1 0"}},
        {"alt, shift and M",
         {downAlt, SdlEvents::key(SDL_KEYDOWN, SDLK_m, KMOD_LALT | KMOD_LSHIFT, SDL_SCANCODE_M), SdlEvents::text("M")},
         {"down 0 -1 1", "down 109 -1 3"}},
        {"AltGr and Q of a German keyboard type '@'",
         {SdlEvents::key(SDL_KEYDOWN, SDLK_RALT, KMOD_RALT, SDL_SCANCODE_RALT),
          SdlEvents::key(SDL_KEYDOWN, SDLK_q, KMOD_RALT, SDL_SCANCODE_Q), SdlEvents::text("@"),
          SdlEvents::key(SDL_KEYUP, SDLK_q, KMOD_RALT, SDL_SCANCODE_Q)},
         {"down 0 -1 1", "down 113 -1 1", "down 64 -1 0", "up 64 -1 1"}},
        {"a release whose press came before", {upOne}, {"up 0 -1 0"}},
    };
    for (const auto& c : cases) {
        InputEnvironment environment;
        // One environment takes the whole sequence of a case, because what a release reports
        // depends on the text that came before it.
        for (const SDL_Event& event : c.events) environment.handleEvent(event);
        EXPECT_EQ(environment.log, c.expected) << c.what;
    }
}

TEST(SDL2EnvironmentInputTest, ButtonsWindowCrossingsAndQuit) {
    InputEnvironment environment;
    LogCapture captured;
    environment.handleEvent(windowEvent(SDL_WINDOWEVENT_ENTER));
    environment.handleEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2));
    environment.handleEvent(buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2));
    // SDL button 4 is the first extra button; it maps to BUTTON_OTHER, which prints as 255.
    environment.handleEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, 4, 1));
    environment.handleEvent(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1));
    environment.handleEvent(windowEvent(SDL_WINDOWEVENT_LEAVE));
    // Only x is set, a sideways turn, and the expected log has no "wheel" line for it.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.x = 1;
    environment.handleEvent(wheel);
    EXPECT_EQ(environment.log, (std::vector<std::string>{"enter", "press 0 x2", "release 0", "press 255 x1",
                                                         "press 2 x1", "leave"}));
    EXPECT_FALSE(environment.mouse(0).isButtonDown(Mouse::BUTTON_LEFT));
    // The right button was pressed and not released: leaving the window takes the mouse out of
    // bounds but does not let go of its buttons.
    EXPECT_TRUE(environment.mouse(0).isButtonDown(Mouse::BUTTON_RIGHT));
    EXPECT_FALSE(environment.mouse(0).isInBounds());
    EXPECT_FALSE(environment.mouse(0).isVisible());

    // Checked before and after the event, so that the change can only come from SDL_QUIT and not
    // from the window or mouse events above.
    EXPECT_FALSE(environment.isShuttingDown());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    environment.handleEvent(quit);
    EXPECT_TRUE(environment.isShuttingDown());
    EXPECT_TRUE(captured.contains("Quit requested."));
}

}  // namespace
