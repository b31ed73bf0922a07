#include "engine/platform/PointerRecord.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace Dez {

namespace {

// The pointer in the window's coordinates, asked of the X server itself: SDL's
// own answers come from the same kind of record that has gone stale.
bool pointerInWindow(SDL_Window* window, int& x, int& y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    unsigned int buttons = 0;
    return XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY, &x, &y,
                         &buttons) == True;
}

}  // namespace

void PointerRecord::renew(SDL_Window* window) {
    if (!window) return;
    // SDL learns of a pointer that entered the window only from the events.
    SDL_PumpEvents();
    if (SDL_GetMouseFocus() != window) return;
    int x = 0;
    int y = 0;
    if (!pointerInWindow(window, x, y)) return;
    int recordedX = 0;
    int recordedY = 0;
    SDL_GetMouseState(&recordedX, &recordedY);
    if (x == recordedX && y == recordedY) return;
    // The warp moves nothing; the motion event it raises carries the place to
    // SDL, which reads it in the next pump.
    SDL_WarpMouseInWindow(window, x, y);
    SDL_PumpEvents();
    // That event is no motion of the player's, and the game would measure it,
    // and motion queued with it, against the window as it was before the
    // change. Without relative mode the environment reads the pointer afresh
    // once the change is through; with it, nothing would put right the place
    // the game's cursor took, so the cursor keeps its own place instead.
    SDL_FlushEvent(SDL_MOUSEMOTION);
}

}  // namespace Dez
