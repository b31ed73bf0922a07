#pragma once

#include <atomic>

struct SDL_Window;

namespace Dez {

// Ends the process when the X display goes away. Xlib learns of it only at
// the program's next request and then calls exit(), whose static destructors
// would tear the window and the GL context down over the dead connection and
// never finish; so Xlib's handler is replaced by one that ends the process at
// once, and a thread waits on the connection so that the end comes even while
// the main thread is busy elsewhere. Neither touches the display. A save
// under way lands first, and the save file is whole (saves are renamed into
// place); progress since the last save is lost.
class DisplayWatch {
public:
    // Replaces Xlib's handler of a broken connection; at any time.
    static void handleLostConnection();
    // Starts waiting on the connection of the window's X display; nothing
    // for another video driver. Once.
    static void watch(SDL_Window* window);
    // Before the display is closed on purpose.
    static void stop();

    [[noreturn]] static void endOnLostDisplay();

private:
    static void waitForHangUp(int connection);

    static std::atomic<bool> stopping;
};

}  // namespace Dez
