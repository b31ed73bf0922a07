/*
 * Checks a text field's editing, pasting, limits, keyboard hookup and drawing, mostly against
 * tables of expected text and caret positions. The editing tests hand keys straight to the field,
 * while the paste tests send SDL events through the environment to a field that sits in a scene,
 * because a field hears the keyboard only there. The fixture owns the font and images that the
 * fields borrow by pointer. Expected positions rest on letters 10 pixels wide and on a field 300
 * wide with an inset of 30.
 */
#include "engine/scene/InputFieldGizmo.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Keyboard.h"
#include "engine/scene/Scene.h"
#include "scene/SceneTestSupport.h"
#include "support/HeadlessEnvironment.h"
#include "support/SdlEvents.h"

namespace {

using Dez::InputFieldGizmo;
using Dez::Keyboard;
using Dez::UString;

// One key of a script: a typed character, or a key with its modifiers.
struct Key {
    Keyboard::Key key;
    // Zero for a key that types nothing; it goes with KEY_CHARACTER otherwise.
    wchar_t ch;
    Keyboard::Modifiers mods;
};
Key typed(wchar_t ch) {
    return {Keyboard::KEY_CHARACTER, ch, 0};
}
// The character stays 0, so the field has to act on the key code alone.
Key press(Keyboard::Key key, Keyboard::Modifiers mods = 0) {
    return {key, 0, mods};
}

// Key presses as SDL reports them, through the environment's own translation.
class KeyEventEnvironment : public HeadlessEnvironment {
public:
    using HeadlessEnvironment::HeadlessEnvironment;

    // SDL's modifier bits keep left and right Shift or Control and the lock keys apart, so a
    // script can name the exact chord.
    struct SdlKey {
        SDL_Keycode sym;
        Uint16 mod;
    };
    // The modifiers travel inside the events, and no separate press of Shift or Control is sent.
    // The matching key-up means no key is left held when the next one of a script arrives.
    void press(const SdlKey& key) {
        handleEvent(SdlEvents::key(SDL_KEYDOWN, key.sym, key.mod));
        handleEvent(SdlEvents::key(SDL_KEYUP, key.sym, key.mod));
    }
};
using SdlKey = KeyEventEnvironment::SdlKey;

// The test font draws only 'a', 'b', 'X', 'W' and the blank, each letter 10 wide.
class InputFieldGizmoTest : public ::testing::Test {
protected:
    // The paste tests need the video subsystem, since SDL refuses to set clipboard text without
    // it.
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // The caller owns the field, but the font and images stay with the fixture, so the field must
    // not outlive the test.
    std::unique_ptr<InputFieldGizmo> makeField(int maxLength = 16) {
        auto field = std::make_unique<InputFieldGizmo>("name", font.get(), &bg, &caret, 300, 0.0f);
        field->setMaxStringLength(maxLength);
        field->setInset(30);
        field->disallow(UString(","));
        return field;
    }
    // Calls keyDown directly, so the field needs neither a scene nor an SDL event. The character
    // goes first here, while Key lists the key code first.
    static void run(InputFieldGizmo& field, const std::vector<Key>& keys) {
        for (const Key& k : keys) field.keyDown(k.ch, k.key, k.mods);
    }

    // Members are destroyed in reverse order: the font goes before the loader it was made with,
    // and the environment goes last.
    KeyEventEnvironment env{1280, 720};
    FakeResourceLoader loader;
    std::unique_ptr<Dez::Font> font = scenetest::makeTestFont(loader);
    scenetest::SizedImage bg{"bg", 60, 40}, caret{"caret", 2, 20};
};

TEST_F(InputFieldGizmoTest, KeysEditAtTheCaretWithinTheTextAndTheFilter) {
    struct Case {
        const char* what;
        const char* start;
        std::vector<Key> keys;
        const char* text;
        // Counts the characters before the caret, so it runs from 0 to the length of the text.
        int caret;
    };
    // A refused key must leave both text and caret alone: 'z' and the accented letter have no
    // glyph, and a seventeenth character finds no room. Alt, Control or GUI outweighs Shift, so X
    // with GUI and Shift is dropped while W with Shift and Caps Lock is typed.
    const Case cases[] = {
        {"typing", "", {typed('a'), typed('b'), typed(' '), typed('W')}, "ab W", 4},
        {"letters arrive as key codes with no character", "", {press(Keyboard::Key(65))}, "", 0},
        {"disallowed", "", {typed('a'), typed(','), typed('b')}, "ab", 2},
        {"no glyph", "", {typed('a'), typed('z'), typed(L'\u00e9')}, "a", 1},
        {"control characters", "", {typed('\t'), typed('\n'), typed(0x7f)}, "", 0},
        {"full", "aaaaaaaaaaaaaaaa", {typed('b')}, "aaaaaaaaaaaaaaaa", 16},
        {"insert in the middle", "ab", {press(Keyboard::KEY_LEFT), typed('X')}, "aXb", 2},
        {"backspace", "ab", {press(Keyboard::KEY_BACKSPACE)}, "a", 1},
        {"backspace at the start",
         "ab",
         {press(Keyboard::KEY_LEFT), press(Keyboard::KEY_LEFT), press(Keyboard::KEY_BACKSPACE)},
         "ab",
         0},
        {"delete", "ab", {press(Keyboard::KEY_LEFT), press(Keyboard::KEY_LEFT), press(Keyboard::KEY_DELETE)}, "b", 0},
        {"delete at the end", "ab", {press(Keyboard::KEY_DELETE)}, "ab", 2},
        {"left stops at 0", "ab", {press(Keyboard::KEY_LEFT), press(Keyboard::KEY_LEFT), press(Keyboard::KEY_LEFT)},
         "ab", 0},
        {"right stops at the end", "ab", {press(Keyboard::KEY_RIGHT)}, "ab", 2},
        {"a character with Alt, Control or GUI held is a shortcut, one with Shift typed",
         "",
         {Key{Keyboard::KEY_CHARACTER, 'a', Keyboard::MOD_ALT}, Key{Keyboard::KEY_CHARACTER, 'b', Keyboard::MOD_CONTROL},
          Key{Keyboard::KEY_CHARACTER, 'X', Keyboard::MOD_GUI | Keyboard::MOD_SHIFT},
          Key{Keyboard::KEY_CHARACTER, 'W', Keyboard::MOD_SHIFT | Keyboard::MOD_CAPSLOCK}},
         "W",
         1},
        {"other keys",
         "ab",
         {press(Keyboard::KEY_RETURN), press(Keyboard::KEY_ESCAPE), press(Keyboard::KEY_HOME), press(Keyboard::KEY_END)},
         "ab",
         2},
    };
    for (const Case& c : cases) {
        auto field = makeField();
        // setText leaves the caret at the end, and the cases count on it. With "ab" the caret
        // starts at 2, Left moves it to 1, X goes in there, and the result is "aXb" with the caret
        // at 2.
        field->setText(UString(c.start));
        run(*field, c.keys);
        EXPECT_STREQ(field->getText().toUtf8(), c.text) << c.what;
        EXPECT_EQ(field->getCaret(), c.caret) << c.what;
    }
}

TEST_F(InputFieldGizmoTest, ControlVAndShiftInsertPasteWhateverTheLocksSayAndPassTheFilter) {
    const SdlKey shiftInsert{SDLK_INSERT, KMOD_LSHIFT};
    const SdlKey controlV{SDLK_v, KMOD_LCTRL};
    struct Case {
        const char* what;
        const char* clipboard;
        const char* start;
        // Pressed in order on one field, so the two right-hand chords paste "XW" twice and give
        // "XWXW".
        std::vector<SdlKey> keys;
        const char* text;
        int caret;
    };
    // Pasted text is filtered first and only then cut to the room left. With 13 letters present
    // there is room for 3: "b,b,b" and so on loses its commas and gives "bbb", where cutting first
    // would keep "b,b" and end at 15 characters.
    const Case cases[] = {
        {"shift and insert", "aX,W\tb", "", {shiftInsert}, "aXWb", 4},
        {"control and V", "a\nb\x7fz\xc3\xa9W", "", {controlV}, "abW", 3},
        {"right keys with every lock on", "XW", "", {{SDLK_v, KMOD_RCTRL | KMOD_NUM | KMOD_CAPS | KMOD_SCROLL},
                                                      {SDLK_INSERT, KMOD_RSHIFT | KMOD_NUM | KMOD_CAPS | KMOD_SCROLL}},
         "XWXW", 4},
        {"at the caret", "XW", "ab", {{SDLK_LEFT, KMOD_NONE}, {SDLK_v, KMOD_LCTRL | KMOD_NUM}}, "aXWb", 3},
        {"cut to what is left", "bbbbbbbbbbbbbbbbbbbb", "aaaaaaaaaa", {{SDLK_INSERT, KMOD_LSHIFT | KMOD_CAPS}},
         "aaaaaaaaaabbbbbb", 16},
        {"filtered before cutting", "b,b,b,b,b,b,b,b,b", "aaaaaaaaaaaaa", {controlV}, "aaaaaaaaaaaaabbb", 16},
        {"full", "b", "aaaaaaaaaaaaaaaa", {shiftInsert}, "aaaaaaaaaaaaaaaa", 16},
        {"other chords",
         "ab",
         "",
         {{SDLK_INSERT, KMOD_NONE},
          {SDLK_INSERT, KMOD_LSHIFT | KMOD_LCTRL},
          {SDLK_INSERT, KMOD_LCTRL},
          {SDLK_v, KMOD_NONE},
          {SDLK_v, KMOD_LSHIFT},
          {SDLK_v, KMOD_LCTRL | KMOD_LALT},
          {SDLK_v, KMOD_LCTRL | KMOD_LGUI},
          {SDLK_b, KMOD_LCTRL}},
         "",
         0},
    };
    // In the last case nothing may paste: an extra Control spoils Shift and Insert, and an extra
    // Alt or GUI spoils Control and V. A plain V adds nothing either, because the key event itself
    // types no character.
    for (const Case& c : cases) {
        // The clipboard is shared state, so each case sets its own text before any key is pressed.
        ASSERT_EQ(SDL_SetClipboardText(c.clipboard), 0) << SDL_GetError();
        // One scene per case: when it goes at the end of the pass, its field stops listening and
        // cannot take the next case's keys.
        Dez::Scene scene("s", false);
        std::unique_ptr<InputFieldGizmo> owned = makeField();
        // Ownership moves into the scene below, so this plain pointer is kept for the checks and
        // is valid while the scene holds the field.
        InputFieldGizmo* field = owned.get();
        field->setText(UString(c.start));
        scene.addObject(std::move(owned));
        for (const SdlKey& key : c.keys) env.press(key);
        EXPECT_STREQ(field->getText().toUtf8(), c.text) << c.what;
        EXPECT_EQ(field->getCaret(), c.caret) << c.what;
    }
}

TEST_F(InputFieldGizmoTest, LimitsCutTheTextAndKeepTheCaretInsideIt) {
    auto field = makeField(4);
    field->setText(UString("abXWab"));
    EXPECT_STREQ(field->getText().toUtf8(), "abXW");
    EXPECT_EQ(field->getCaret(), 4);
    // Lowering the limit cuts the text at once and pulls the caret from 4 back to the new end at
    // 2.
    field->setMaxStringLength(2);
    EXPECT_STREQ(field->getText().toUtf8(), "ab");
    EXPECT_EQ(field->getCaret(), 2);
    // Delete finds nothing after a caret at the end, so only Backspace removes a character.
    run(*field, {press(Keyboard::KEY_DELETE), press(Keyboard::KEY_BACKSPACE)});
    EXPECT_STREQ(field->getText().toUtf8(), "a");

    // A copy keeps the limits and the filter.
    field->setText(UString("ab"));
    std::unique_ptr<InputFieldGizmo> copy = RozAva::Cloneable::typedClone(*field, nullptr);
    EXPECT_EQ(copy->getMaxStringLength(), 2);
    EXPECT_EQ(copy->getCaret(), 2);
    // At the copied limit of 2 the field is already full, so the limit has to rise before the X
    // can go in.
    copy->setMaxStringLength(8);
    run(*copy, {typed(','), typed('X')});
    EXPECT_STREQ(copy->getText().toUtf8(), "abX");

    // A field whose owner sets nothing still has a limit.
    InputFieldGizmo bare("bare", font.get(), &bg, &caret, 300, 0.0f);
    // The input must be at least as long as kDefaultMaxLength; with a default above 100 the length
    // would stay 100 and the check would fail.
    bare.setText(UString(std::string(100, 'a').c_str()));
    EXPECT_EQ(bare.getText().length(), InputFieldGizmo::kDefaultMaxLength);
}

TEST_F(InputFieldGizmoTest, TheFieldHearsKeyboardZeroExactlyWhileItIsInAScene) {
    Dez::Scene scene("s", false);
    std::unique_ptr<InputFieldGizmo> owned = makeField();
    InputFieldGizmo* field = owned.get();
    // Fired before the field joins the scene, so this letter must be lost.
    env.keys().fireKeyDownEvent('a', Keyboard::KEY_CHARACTER, 0);
    scene.addObject(std::move(owned));
    field->setVisible(false);  // hidden fields still listen
    env.keys().fireKeyDownEvent('b', Keyboard::KEY_CHARACTER, 0);
    // Removal hands ownership back, so field still points at a live object when its text is read
    // below.
    std::unique_ptr<Dez::SceneObject> removed = scene.removeObject(field);
    env.keys().fireKeyDownEvent('X', Keyboard::KEY_CHARACTER, 0);
    EXPECT_STREQ(field->getText().toUtf8(), "b");
    EXPECT_FALSE(field->isListening());

    std::unique_ptr<InputFieldGizmo> copy = RozAva::Cloneable::typedClone(*field, nullptr);
    EXPECT_FALSE(copy->isListening());
    scene.addObject(std::move(removed));
    // The scene takes the field out, and its keyboard with it, as it goes.
    {
        // The copy dies with this scene. If it stayed registered, the W fired afterwards would be
        // delivered to a destroyed field.
        Dez::Scene other("o", false);
        other.addObject(std::move(copy));
    }
    env.keys().fireKeyDownEvent('W', Keyboard::KEY_CHARACTER, 0);
    EXPECT_STREQ(field->getText().toUtf8(), "bW");
}

TEST_F(InputFieldGizmoTest, DrawsThreeSlicesTheTextAndABlinkingCaretAfterTheCaretCharacters) {
    auto field = makeField();
    field->setContext(Dez::SceneObject::CONTEXT_SCREEN);
    field->setPosition(400.0f, 200.0f);
    field->setText(UString("abX"));
    // Left puts the caret at 2, between b and X, so the X must not count towards the caret's
    // position.
    run(*field, {press(Keyboard::KEY_LEFT)});

    struct Case {
        float time;
        bool caretShown;
    };
    // The times fit a cycle of half a second that begins with the caret shown: 5.1 and 5.6 lie 0.1
    // into a cycle, 5.3 and 5.8 lie 0.3 into one.
    const Case cases[] = {{5.1f, true}, {5.3f, false}, {5.6f, true}, {5.8f, false}};
    for (const Case& c : cases) {
        env.setTime(c.time);
        // Without this the slices and carets of earlier passes would be counted again.
        env.recording().clear();
        field->draw(&env.recording(), nullptr);
        // Must stay alive for the whole pass, since the vectors below point into it.
        const auto draws = env.recording().draws();
        std::vector<const RecordingGraphics::Call*> slices, carets;
        for (const auto& d : draws) {
            // Draws are told apart by the address of their image, not by its name.
            if (d.image == &bg) slices.push_back(&d);
            if (d.image == &caret) carets.push_back(&d);
        }
        // Stops the test before the indexing below could run past the end.
        ASSERT_EQ(slices.size(), 3u) << c.time;
        // Caps 20 wide at either end of a 300 field; the middle spans the gap and a little more.
        EXPECT_NEAR(slices[0]->toSurface(-10, 0).x, 400.0f - 140.0f - 10.0f, 0.01f);
        EXPECT_NEAR(slices[1]->toSurface(10, 0).x, 400.0f + 140.0f + 10.0f, 0.01f);
        // The slices arrive as left cap, right cap, middle. The gap is 300 - 2 * 20 = 260, and the
        // middle is stretched to 286.
        EXPECT_NEAR(slices[2]->toSurface(10, 0).x - slices[2]->toSurface(-10, 0).x, 260.0f * 1.1f, 0.01f);
        ASSERT_EQ(carets.size(), c.caretShown ? 1u : 0u) << c.time;
        // Two letters of 10 pixels before the caret, from the inset of 30 inside the left edge.
        if (c.caretShown) {
            // The left edge is at 250, the text starts at 280, and two letters put the caret at
            // 300.
            EXPECT_NEAR(carets[0]->toSurface().x, 400.0f - 150.0f + 30.0f + 20.0f, 0.01f);
        }
    }
    // The recording still holds the last pass, because it is cleared only at the start of one.
    const auto names = env.recording().names();
    EXPECT_EQ(names.front(), "pushDebug");
    EXPECT_EQ(names.back(), "popDebug");
}

}  // namespace
