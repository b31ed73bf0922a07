#pragma once

// Checks the optional level-name argument. Prints the usage line or the
// "not a directory" line and returns false when the program must end with
// status 1; hands a valid level name to the game.
bool checkCommandLine(int argc, char** argv);
