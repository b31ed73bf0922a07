#pragma once

struct SDL_Window;

namespace Dez {

// SDL keeps the pointer's place in a window as the last pointer event it read
// gave it, in the window's own coordinates. The X server tells nothing when a
// window moves under a pointer that stands still, so once the window has moved
// that record is off by the window's move; and SDL's switch to or from full
// screen puts the real pointer back on its record, which then carries the
// pointer off by as much. Renewing the record just before the switch makes
// that a warp onto the pointer's own place.
class PointerRecord {
public:
    // Brings SDL's record of the pointer in the window to where the pointer
    // really is, without moving it. Nothing while the pointer is outside the
    // window (SDL then puts nothing back) or on a display other than X.
    static void renew(SDL_Window* window);
};

}  // namespace Dez
