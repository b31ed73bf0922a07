#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"

class LevelModel;
class MubBall;
class ScriptPointers;

// A level script: lines of "<update> <command> <args>", run before the
// update of that number (0 is before the first). The update may also be
// "+N", N updates after the previous line's. Blank lines and lines starting
// with '#' are skipped.
//
//   move j x y       pointer j (0 to 3) to the world point
//   press j          picks up the ball under pointer j (waits, held, until
//                    the hover has found one)
//   grab j x y       moves pointer j onto the free ball nearest the world
//                    point and presses
//   release j        lets pointer j's ball go where the pointer is
//   glide j x y n    moves pointer j to the world point in n even steps, one
//                    before each of the next n updates
//   camera x y       puts the level's camera at the world point
//   message NAME     sends the message, as a level's scripted objects do
//   undo             clicks the newest time bug with the primary pointer
//                    once it takes clicks (waits for one until then); the
//                    undo flash then puts back the level before the move
//   print            the balls, pointers, time bugs and counters now
class LevelScript {
public:
    using Handler = std::function<bool(const std::vector<std::string>& args)>;

    LevelScript(LevelModel* level, ScriptPointers* pointers, std::function<void()> print);

    // False, with a line on standard error, at the first line it cannot read.
    bool parse(const std::string& text, const std::string& origin);
    bool load(const std::string& path);
    // Runs the lines due before update number `update`, then the glides.
    void beforeUpdate(int update);
    int lastUpdate() const { return commands.empty() ? 0 : commands.back().update; }
    bool failed() const { return failure; }
    // Whether any line of the script runs the command.
    bool uses(const std::string& command) const;
    // The level to act on from now on: an undo puts a copy in its place.
    void setLevel(LevelModel* newLevel) { level = newLevel; }

    // Each world point a line names ("move", "grab", "glide"), in line order.
    struct Point {
        int number;
        int update;
        std::string command;
        int pointer;
        RozAva::Vector2 world;
    };
    std::vector<Point> points() const;

    // A command of argCount arguments (-1 for any number).
    void define(const std::string& name, int argCount, Handler handler);

private:
    struct Line {
        int update;
        int number;
        std::string command;
        std::vector<std::string> args;
    };
    struct Glide {
        RozAva::Vector2 from;
        RozAva::Vector2 to;
        int steps = 0;
        int done = 0;
    };
    struct Definition {
        int argCount;
        Handler handler;
    };

    void defineCommands();
    bool pointerIndex(const std::string& text, int& j) const;
    void advanceGlides();
    MubBall* nearestFreeBall(const RozAva::Vector2& point) const;

    LevelModel* level;
    ScriptPointers* pointers;
    std::function<void()> print;
    std::map<std::string, Definition> definitions;
    std::vector<Line> commands;
    size_t next = 0;
    std::map<int, Glide> glides;
    bool failure = false;
};
