#pragma once

#include <string>

namespace Dez {

// Where a name leads through symbolic links, as the system follows them: a
// relative link counts from the folder it lies in. A player may keep a file
// of the game elsewhere (a save in a synced folder) behind a link at its
// name; what the game writes goes to the file the link leads to, so the link
// stays.
class LinkChain {
public:
    // Longer chains count as a loop, as they do for the system (ELOOP).
    static const int kMostLinks = 40;

    struct End {
        // Where the chain ends: path itself when it is no link.
        std::string path;
        // Path is a symbolic link.
        bool throughLink = false;
        // Nothing is at the end: a link that leads nowhere, or no file at all.
        bool nothingThere = false;
        // Why the end could not be found (0 when it was): ELOOP, or what
        // looking a name on the way up gave.
        int error = 0;
    };

    static End follow(const std::string& path);
    // The path for a message to the player: with where it leads, when it is
    // a link, after the separator (a blank in a line, a line break in a box).
    static std::string described(const std::string& path, const char* separator = " ");
    // For a message that tells where what lay at a path was moved (end, as
    // found before the move): a link moves as a link, and says so; what it
    // leads to stays where it is. Empty for what is no link.
    static std::string movedNote(const End& end, const char* separator = " ");
};

}  // namespace Dez
