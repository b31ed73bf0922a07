#pragma once

#include <string>
#include <utility>
#include <vector>

#include "levelsim/LevelSandbox.h"

// The sandbox in a real window (under Xvfb for the tests): the game's own
// renderer draws one frame after every update.
struct LevelWindowOptions {
    bool window = false;
    std::vector<std::pair<int, std::string>> shots;  // after update, PNG file
    // Counted from the update that undid, which waits on the real clock.
    std::vector<std::pair<int, std::string>> undoShots;
    bool frames = false;                             // print the frame times at the end
    bool opening = false;                            // play the level's camera script
    int dragFrom = -1;                               // a free ball dragged toward the structure
    int dragTo = -1;
    bool cameraGiven = false;                        // the camera held at a point
    float cameraX = 0.0f;
    float cameraY = 0.0f;
    std::string data;                                // the game data folder; "": beside the program
};

// Takes the option at argv[i] (and its value) when it is one of the window's;
// false when it is not, or its value is malformed.
bool parseLevelWindowOption(int argc, char** argv, int& i, LevelWindowOptions& options);
int runLevelWindow(const LevelSandbox::Options& sandbox, const LevelWindowOptions& options);
