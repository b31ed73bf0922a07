#pragma once

#include <chrono>

namespace Dez {

// A file being saved, for as long as the object lives. The ends the program
// gives itself at any moment (its watchdog after a quit signal, its end when
// the display is lost, its end once the game has saved after a signal) let
// the saves under way land first: a save cut short by the program itself
// loses what the player did since the one before. Once such an end has begun,
// no save starts: a thread that would start one waits for the end.
class SaveInProgress {
public:
    // How long an end waits for the saves under way: far longer than a save
    // takes, even on a slow disk. A save still under way then is stuck (a
    // network disk that stopped answering), and the end comes anyway; the file
    // it was to replace keeps what it held.
    static constexpr std::chrono::seconds kLongestWait{30};

    enum class Ending { noSaveUnderWay, savesLanded, saveStuck };

    SaveInProgress();
    ~SaveInProgress();
    SaveInProgress(const SaveInProgress&) = delete;
    SaveInProgress& operator=(const SaveInProgress&) = delete;

    // For a caller that ends the process right after: from now on no save
    // starts, and the saves under way are waited for, up to longest.
    static Ending beginEnd(std::chrono::milliseconds longest = kLongestWait);
};

}  // namespace Dez
