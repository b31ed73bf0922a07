#pragma once

namespace Dez {

// SIGTERM and SIGINT ask the program to end. The handler only raises a flag,
// which the main loop and the loading thread read as a quit, and wakes a
// watchdog: whatever the program is doing when the grace time has passed
// (reading a level on the main thread, opening the window, tearing down), the
// watchdog ends the process, except inside a save: a save under way then
// lands first (SaveInProgress), and none starts after. A second signal
// changes nothing. The save file is written to a temporary file and renamed,
// so even an end from outside (kill -9) leaves it whole.
// A child process the program forks (SDL shows its message box in one) ends on
// these signals as any program does and ends with the program, so that no box
// outlives the game that showed it.
class QuitSignals {
public:
    // Milliseconds from the signal to the watchdog's end of the process: a
    // program stuck anywhere but in a save ends within a second.
    static constexpr int kGraceMs = 750;
    // The exit status of an end by the watchdog: 128 plus the signal, as the
    // signal itself would have ended the process.
    static constexpr int kSignalStatusBase = 128;

    // Installs the handlers and starts the watchdog; before SDL starts, so
    // that SDL keeps its own handlers out. Once per process.
    static void install();
    static bool received();
    // Ends the process with the status, once any save under way has landed,
    // after flushing standard output: for the end of a quit asked by a
    // signal, once the game has saved, without tearing down what the system
    // reclaims anyway.
    [[noreturn]] static void endNow(int status);

private:
    static void handle(int signal);
    static void watch();
    static void rememberForkingProcess();
    static void settleForkedChild();
};

}  // namespace Dez
