#pragma once

#include <string>

namespace Dez {

// The per-user folder that holds the settings file, the save and the lock:
// what lies at its name, and making it where nothing does. Paths end in "/",
// as the home folder's always does; a link to a folder elsewhere is as good
// as the folder itself.
class HomeFolder {
public:
    enum class State { folder, missing, notAFolder };

    // What lies at the folder's name; when it is not a folder, reason says
    // what is there instead, in the player's words.
    static State examine(const std::string& folder, std::string& reason);
    // Makes the folder, for its owner alone; false, with why in reason, when
    // that fails.
    static bool make(const std::string& folder, std::string& reason);
};

}  // namespace Dez
