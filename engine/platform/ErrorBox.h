#pragma once

#include <string>

struct SDL_Window;

namespace Dez {

// The program's error boxes; whoever shows one tells its words on standard
// error too. A program that only shows things (a developer tool) may run
// beside a full-screen game on a bare X server, where nobody can click a box
// and the tool would wait for one for ever: it shows none, and standard error
// is where it tells.
class ErrorBox {
public:
    // For the rest of the process, no box shows.
    static void keepToStandardError();
    static bool keptToStandardError();
    // A modal error box with the title and the message, over parent when one
    // is given; nothing when boxes are kept to standard error.
    static void show(const char* title, const std::string& message, SDL_Window* parent = nullptr);
};

}  // namespace Dez
