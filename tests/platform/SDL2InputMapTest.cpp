/*
 * Checks the functions that translate SDL's key codes, modifier masks, mouse buttons and pointer
 * positions into the engine's own values. They are static and their results depend on the
 * arguments alone, so the tests are tables of inputs and expected results. The pointer tests share
 * one model: a surface is drawn as a picture at some offset and scale inside the window,
 * absolutePointer and relativePointer go from window to surface, and windowPointer goes back.
 */
#include "engine/platform/SDL2InputMap.h"

#include <gtest/gtest.h>

namespace {

using Dez::Keyboard;
using Dez::Mouse;
using Dez::SDL2InputMap;

// Left and right Shift share one code, as do left and right Control, so the side is lost. F1 to
// F12 run upwards without a gap, from -241 to -230: F11 is -241 + 10 = -231. Of the letters
// tested, V alone has a code of its own, 86, the capital letter's ASCII value; the others give -1
// and are told apart by their character.
TEST(SDL2InputMapTest, KeyCodes) {
    const struct {
        SDL_Keycode sdl;
        int key;
    } cases[] = {
        {SDLK_BACKSPACE, -256}, {SDLK_TAB, -255},    {SDLK_RETURN, -254},   {SDLK_LSHIFT, -253}, {SDLK_RSHIFT, -253},
        {SDLK_LCTRL, -252},     {SDLK_RCTRL, -252},  {SDLK_PAUSE, -251},    {SDLK_ESCAPE, -250}, {SDLK_END, -249},
        {SDLK_HOME, -248},      {SDLK_LEFT, -247},   {SDLK_UP, -246},       {SDLK_RIGHT, -245},  {SDLK_DOWN, -244},
        {SDLK_INSERT, -243},    {SDLK_DELETE, -242}, {SDLK_F1, -241},       {SDLK_F2, -240},     {SDLK_F11, -231},
        {SDLK_F12, -230},       {SDLK_v, 86},
        // Everything else, the other letters and digits included, is a character key.
        {SDLK_a, -1},           {SDLK_0, -1},        {SDLK_KP_ENTER, -1},   {SDLK_PAGEUP, -1},   {SDLK_PAGEDOWN, -1},
        {SDLK_PRINTSCREEN, -1}, {SDLK_LALT, -1},     {SDLK_RGUI, -1},       {SDLK_F13, -1},      {SDLK_SPACE, -1},
        {SDLK_UNKNOWN, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SDL2InputMap::keyFor(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
    }
}

// The left and right keys of a pair give the same bit, and KMOD_MODE gives none. The chord is Alt
// with no Shift, Control or GUI, whatever the locks: 0x31 is Alt with both locks and counts, 0x03
// is Alt with Shift and does not.
TEST(SDL2InputMapTest, ModifiersAndTheShortcutChord) {
    const struct {
        Uint16 sdl;
        Keyboard::Modifiers mods;
        bool shortcut;
    } cases[] = {
        {KMOD_NONE, 0, false},
        {KMOD_LALT, 0x01, true},
        {KMOD_RALT, 0x01, true},
        {KMOD_LALT | KMOD_CAPS, 0x21, true},
        {KMOD_RALT | KMOD_NUM, 0x11, true},
        {KMOD_LALT | KMOD_NUM | KMOD_CAPS, 0x31, true},
        {KMOD_LALT | KMOD_LSHIFT, 0x03, false},
        {KMOD_LALT | KMOD_RCTRL, 0x05, false},
        {KMOD_LALT | KMOD_LGUI, 0x09, false},
        {KMOD_RSHIFT, 0x02, false},
        {KMOD_LCTRL, 0x04, false},
        {KMOD_RGUI, 0x08, false},
        {KMOD_MODE, 0, false},
        {KMOD_LALT | KMOD_RALT | KMOD_LSHIFT | KMOD_RSHIFT | KMOD_LCTRL | KMOD_RCTRL | KMOD_LGUI | KMOD_RGUI |
             KMOD_NUM | KMOD_CAPS,
         0x3F, false},
    };
    for (const auto& c : cases) {
        Keyboard::Modifiers mods = SDL2InputMap::modifiersFor(c.sdl);
        EXPECT_EQ(mods, c.mods) << std::hex << c.sdl;
        EXPECT_EQ(SDL2InputMap::isShortcutChord(mods), c.shortcut) << std::hex << c.sdl;
    }
}

TEST(SDL2InputMapTest, Buttons) {
    EXPECT_EQ(SDL2InputMap::buttonFor(SDL_BUTTON_LEFT), Mouse::BUTTON_LEFT);
    EXPECT_EQ(SDL2InputMap::buttonFor(SDL_BUTTON_MIDDLE), Mouse::BUTTON_MIDDLE);
    EXPECT_EQ(SDL2InputMap::buttonFor(SDL_BUTTON_RIGHT), Mouse::BUTTON_RIGHT);
    // A button without an engine counterpart, even the number 0, becomes BUTTON_OTHER instead of
    // being refused.
    EXPECT_EQ(SDL2InputMap::buttonFor(SDL_BUTTON_X1), Mouse::BUTTON_OTHER);
    EXPECT_EQ(SDL2InputMap::buttonFor(0), Mouse::BUTTON_OTHER);
}

TEST(SDL2InputMapTest, AbsolutePointerIsScaledToTheSurfaceAndLimitedToIt) {
    // The six numbers are the surface's width and height, the picture's offset in the window, and
    // the picture's width and height there.
    const SDL2InputMap::Surface scaled{1600, 900, 0, 0, 1280, 720};
    const SDL2InputMap::Surface same{1280, 720, 0, 0, 1280, 720};
    // A picture of size 0 cannot give a scale, so positions pass unscaled and are still limited to
    // the surface: 5000, 5000 becomes 1280, 720.
    const SDL2InputMap::Surface noWindow{1280, 720, 0, 0, 0, 0};
    // A 16:9 surface in a 4:3 window: bars of 96 above and below the picture.
    const SDL2InputMap::Surface barsAbove{1600, 900, 0, 96, 1024, 576};
    // ... and in a wide window: bars of 200 left and right.
    const SDL2InputMap::Surface barsBeside{1600, 900, 200, 0, 1600, 900};
    // The offset is taken off first, then the scale applied, then the limits. For barsAbove, 512,
    // 384 gives 512 * 1600 / 1024 = 800 and (384 - 96) * 900 / 576 = 450. A point on a bar ends at
    // the nearest edge: y 20 lies above the picture and gives 0, y 760 lies below it and gives
    // 900. Fractions are kept, as 1 * 1.25 shows.
    const struct {
        SDL2InputMap::Surface surface;
        int x, y;
        float ex, ey;
    } cases[] = {
        {scaled, 640, 360, 800, 450},      {scaled, 1300, 730, 1600, 900},    {scaled, -5, -1, 0, 0},
        {scaled, 1280, 720, 1600, 900},    {scaled, 1, 1, 1.25f, 1.25f},      {same, 17, 23, 17, 23},
        {noWindow, 17, 23, 17, 23},        {noWindow, 5000, 5000, 1280, 720}, {barsAbove, 512, 384, 800, 450},
        {barsAbove, 0, 96, 0, 0},          {barsAbove, 1024, 672, 1600, 900}, {barsAbove, 512, 20, 800, 0},
        {barsAbove, 512, 760, 800, 900},   {barsBeside, 1000, 450, 800, 450}, {barsBeside, 100, 450, 0, 450},
    };
    for (const auto& c : cases) {
        RozAva::Vector2 p = SDL2InputMap::absolutePointer(c.x, c.y, c.surface);
        EXPECT_FLOAT_EQ(p.x, c.ex) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.ey) << c.x << "," << c.y;
    }
}

TEST(SDL2InputMapTest, RelativePointerMovesFromTheCurrentPositionByTheFactor) {
    // The picture, not the window, sets the scale: 1280 x 720 of a 4:3 window.
    const SDL2InputMap::Surface surface{1600, 900, 0, 120, 1280, 720};
    // A movement is scaled like a position, but the picture's offset plays no part in it. With
    // 1600 / 1280 = 1.25, a dx of 8 moves 10, from 800 to 810; a factor of 2.5 makes that 25. The
    // result is limited to the surface: 10 - 125 stops at 0.
    const struct {
        RozAva::Vector2 current;
        int dx, dy;
        float factor;
        float ex, ey;
    } cases[] = {
        {{800, 450}, 8, -4, 1.0f, 810, 445},
        {{800, 450}, 8, -4, 2.5f, 825, 437.5f},
        {{10, 10}, -100, -100, 1.0f, 0, 0},
        {{1590, 890}, 100, 100, 1.0f, 1600, 900},
    };
    for (const auto& c : cases) {
        RozAva::Vector2 p = SDL2InputMap::relativePointer(c.current, c.dx, c.dy, surface, c.factor);
        EXPECT_FLOAT_EQ(p.x, c.ex) << c.dx << "," << c.dy << " x" << c.factor;
        EXPECT_FLOAT_EQ(p.y, c.ey) << c.dx << "," << c.dy << " x" << c.factor;
    }
}

// The way back, for putting the pointer under a point of the picture: each
// window point comes back to itself through the surface.
TEST(SDL2InputMapTest, WindowPointerIsTheWayBackOfAbsolutePointer) {
    const SDL2InputMap::Surface barsAbove{1600, 900, 0, 96, 1024, 576};
    const SDL2InputMap::Surface barsBeside{1600, 900, 200, 0, 1600, 900};
    const SDL2InputMap::Surface centredWindow{1600, 900, 0, 75, 800, 450};
    const SDL2InputMap::Surface noWindow{1280, 720, 0, 0, 0, 0};
    // These window points all lie within the picture or on its edge. One on a bar would be moved
    // to the edge by absolutePointer and could not come back to itself.
    const struct {
        SDL2InputMap::Surface surface;
        int x, y;
    } cases[] = {
        {barsAbove, 700, 500},     {barsAbove, 0, 96},          {barsAbove, 1024, 672},
        {barsAbove, 333, 401},     {barsBeside, 1000, 450},     {barsBeside, 200, 0},
        {centredWindow, 588, 416}, {centredWindow, 799, 524},   {noWindow, 17, 23},
    };
    for (const auto& c : cases) {
        const RozAva::Vector2 onSurface = SDL2InputMap::absolutePointer(c.x, c.y, c.surface);
        const SDL_Point back = SDL2InputMap::windowPointer(onSurface, c.surface);
        EXPECT_EQ(back.x, c.x) << c.x << "," << c.y;
        EXPECT_EQ(back.y, c.y) << c.x << "," << c.y;
    }
    // A surface point shows where the picture puts it: the middle of a
    // letterboxed picture is the middle of the window.
    const SDL_Point middle = SDL2InputMap::windowPointer(RozAva::Vector2(800, 450), barsAbove);
    EXPECT_EQ(middle.x, 512);
    EXPECT_EQ(middle.y, 384);
}

}  // namespace
