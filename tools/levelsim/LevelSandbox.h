#pragma once

#include <memory>
#include <string>
#include <vector>

class LevelModel;
class LevelScript;
class ScriptPointers;
class LevelWatch;
class MubBall;

namespace Dez {
class Graphics;
}

// A level played by the game object as a level start plays it, with a
// structure and falling balls put into it, ticked update by update as the
// game's update does (clocks and tick caches first, then the flow model).
// A script that undoes is played with undo points, as the game plays it.
class LevelSandbox {
public:
    struct Options {
        std::string level = "Workyard";
        int lattice = 0;            // balls of the structure
        int rows = 10;              // its height in balls
        std::string type = "Builder";
        std::string anchor = "Anchor";
        float left = -1e9f;         // x of the lattice's left column; centred when not given
        int drop = 0;               // free balls let fall beside the structure
        std::string dropType = "Builder";
        int updates = 500;
        int every = 0;              // report every this many updates; only at the end when 0
        unsigned seed = 1;
        std::string scriptFile;     // a level script to run (see LevelScript.h)
        std::string scriptText;     // or its lines given inline, ';' between lines
        int untilGoal = 0;          // when above 0: stop at a goal, or fail after this many updates
        // The script's pointers call the level's pointer operations directly
        // instead of sending mouse events through the game's controller.
        bool directPointers = false;
        // Print the script's points as surface pixels through the camera as
        // it stands once the opening flight is over.
        bool pixels = false;
        // With untilGoal: after the goal, play on until the island entry's
        // harder goal is met by the result as the level would record it now.
        bool ocd = false;
        // Leave standard output alone (the level line), for callers whose own
        // output goes there, such as the benchmarks' JSON.
        bool quiet = false;
    };

    explicit LevelSandbox(const Options& options);
    ~LevelSandbox();
    LevelSandbox(const LevelSandbox&) = delete;
    LevelSandbox& operator=(const LevelSandbox&) = delete;

    // Loads the level and enters it; false, with a line on standard error, when it cannot.
    bool start();
    void buildLattice();
    void dropBalls();
    // One game update; reports when it is due.
    void update();
    bool finished() const;
    // The exit status of the run: 0 when it went as asked.
    int outcome() const;
    void report();
    // The level's scene with its overlays, and its balls and strands through their body renderers.
    void draw(Dez::Graphics* g);
    LevelModel* getLevel() const { return level; }
    // The update in which the first undo put a copy of the level in place; -1 before.
    int getFirstUndoUpdate() const { return firstUndoUpdate; }
    // Any ball with a position or velocity that is not a number.
    bool hasNaN() const;

private:
    MubBall* place(const std::string& type, float x, float y);
    bool startScript();
    void reportPointers();
    void printPixelsAfterOpening();
    void reportTimeBugs();
    int attachedCount() const;
    // After an undo the flow model plays a copy of the level: the script,
    // its pointers and the watch follow it.
    void followUndo();
    void playWithUndo();
    // The harder goal judged on the result so far; prints it once when met.
    bool ocdMet();
    void reportOcd() const;

    Options options;
    LevelModel* level = nullptr;
    int done = 0;
    int strandsMade = 0;
    bool openingSeen = false;
    bool pixelsPrinted = false;
    // The application clock moves one update period per update (headless).
    bool clockRuns = false;
    int firstUndoUpdate = -1;
    bool ocdReached = false;
    std::unique_ptr<ScriptPointers> pointers;
    std::unique_ptr<LevelScript> script;
    std::unique_ptr<LevelWatch> watch;
};
