/*
 * Reads a script into a list of lines sorted by update number, then plays it one update at a time.
 * The constructor fills a table of commands; parse looks up each name there and checks its
 * argument count, while the argument values are read only when the line runs. beforeUpdate must be
 * called with rising update numbers: it runs the lines that are due, moves the glides one step and
 * then hands over to the pointers. A command added with define must be in the table before the
 * text that uses it is parsed.
 */
#include "levelsim/LevelScript.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Messenger.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/balls/MubBall.h"
#include "game/level/LevelModel.h"
#include "levelsim/ScriptPointers.h"

namespace {

// strtof leaves errno alone on success, so it is cleared first. Empty text, trailing characters
// ("1.5x"), range errors and the "inf" and "nan" that strtof accepts are refused, and out then
// keeps its value.
bool readFloat(const std::string& text, float& out) {
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || errno != 0 || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Takes whole decimal numbers from 0 to 100000000, so the cast from long to int cannot lose
// anything.
bool readInt(const std::string& text, int& out) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno != 0 || value < 0 || value > 100000000) return false;
    out = int(value);
    return true;
}

// Does not check the size of args: the argument count parse has checked guarantees both entries.
// If only y is bad, x has already been written.
bool readPoint(const std::vector<std::string>& args, size_t first, RozAva::Vector2& out) {
    return readFloat(args[first], out.x) && readFloat(args[first + 1], out.y);
}

}  // namespace

// The handlers capture this, so they stay bound to this object's address.
LevelScript::LevelScript(LevelModel* level, ScriptPointers* pointers, std::function<void()> print)
    : level(level), pointers(pointers), print(std::move(print)) {
    defineCommands();
}

// A name defined again replaces the earlier definition.
void LevelScript::define(const std::string& name, int argCount, Handler handler) {
    definitions[name] = Definition{argCount, std::move(handler)};
}

// readInt refuses negatives, so only the upper bound is left to test here.
bool LevelScript::pointerIndex(const std::string& text, int& j) const {
    return readInt(text, j) && j < 4;
}

void LevelScript::defineCommands() {
    define("move", 3, [this](const std::vector<std::string>& a) {
        int j;
        RozAva::Vector2 p;
        if (!pointerIndex(a[0], j) || !readPoint(a, 1, p)) return false;
        // Without this, advanceGlides would pull the pointer back onto its old path within the
        // same beforeUpdate.
        glides.erase(j);
        pointers->move(j, p);
        return true;
    });
    define("press", 1, [this](const std::vector<std::string>& a) {
        int j;
        if (!pointerIndex(a[0], j)) return false;
        pointers->press(j);
        return true;
    });
    // Picks up the free ball nearest a point: a solution names the ball it
    // wants by where it should be, so a wanderer that strayed a little is
    // still the one taken.
    define("grab", 3, [this](const std::vector<std::string>& a) {
        int j;
        RozAva::Vector2 p;
        if (!pointerIndex(a[0], j) || !readPoint(a, 1, p)) return false;
        // Found before anything changes, so a failed grab leaves the pointer and its glide as they
        // were.
        MubBall* ball = nearestFreeBall(p);
        if (!ball) return false;
        glides.erase(j);
        pointers->move(j, ball->getPosition());
        pointers->press(j);
        return true;
    });
    define("release", 1, [this](const std::vector<std::string>& a) {
        int j;
        if (!pointerIndex(a[0], j)) return false;
        glides.erase(j);
        pointers->release(j);
        return true;
    });
    define("glide", 4, [this](const std::vector<std::string>& a) {
        int j, steps;
        RozAva::Vector2 p;
        if (!pointerIndex(a[0], j) || !readPoint(a, 1, p) || !readInt(a[3], steps) || steps < 1) return false;
        // Starts from where the pointer is now and replaces a glide still under way. The steps < 1
        // test above keeps advanceGlides from dividing by zero.
        glides[j] = Glide{pointers->position(j), p, steps, 0};
        return true;
    });
    define("camera", 2, [this](const std::vector<std::string>& a) {
        RozAva::Vector2 p;
        Dez::Camera* camera = level->getScene() ? level->getScene()->getCamera() : nullptr;
        if (!readPoint(a, 0, p) || !camera) return false;
        camera->setPosition(p);
        return true;
    });
    define("message", 1, [](const std::vector<std::string>& a) {
        RozAva::Messenger* messenger = RozAva::Messenger::instance();
        if (!messenger) return false;
        messenger->sendMessage(a[0], nullptr, nullptr);
        return true;
    });
    define("undo", 0, [this](const std::vector<std::string>&) {
        pointers->clickNewestTimeBug();
        return true;
    });
    define("print", 0, [this](const std::vector<std::string>&) {
        print();
        return true;
    });
}

// Distances of 30, 12 and 12 give the second ball: the strict comparison keeps the lower index on
// a tie. Null when no ball is free.
MubBall* LevelScript::nearestFreeBall(const RozAva::Vector2& point) const {
    MubBall* nearest = nullptr;
    float best = 0.0f;
    for (int i = 0; i < level->getMubBallCount(); ++i) {
        MubBall* ball = level->getMubBall(i);
        if (ball->isAttached() || !ball->isDraggable()) continue;
        const float d = RozAva::distance(ball->getPosition(), point);
        if (!nearest || d < best) {
            nearest = ball;
            best = d;
        }
    }
    return nearest;
}

bool LevelScript::uses(const std::string& command) const {
    for (const Line& line : commands) {
        if (line.command == command) return true;
    }
    return false;
}

bool LevelScript::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "levelsim: cannot read the script \"%s\"\n", path.c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
}

// Lines "10 press 0", "+5 release 0" and "12 print" get updates 10 and 15, and the third is
// refused because 12 is below 15. Lines accepted before an error stay in the list.
bool LevelScript::parse(const std::string& text, const std::string& origin) {
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    int previous = 0;
    while (std::getline(lines, raw)) {
        ++number;
        std::istringstream words(raw);
        std::string when;
        if (!(words >> when) || when[0] == '#') continue;
        Line line{0, number, "", {}};
        const bool relative = when[0] == '+';
        int update = 0;
        auto complain = [&](const char* why) {
            std::fprintf(stderr, "levelsim: %s:%d: %s: %s\n", origin.c_str(), number, why, raw.c_str());
            return false;
        };
        // A lone "+" leaves an empty string, which readInt refuses.
        if (!readInt(relative ? when.substr(1) : when, update)) return complain("no update number");
        line.update = relative ? previous + update : update;
        if (line.update < previous) return complain("the update number goes back");
        if (!(words >> line.command)) return complain("no command");
        for (std::string arg; words >> arg;) line.args.push_back(arg);
        auto found = definitions.find(line.command);
        if (found == definitions.end()) return complain("unknown command");
        if (found->second.argCount >= 0 && int(line.args.size()) != found->second.argCount)
            return complain("wrong number of arguments");
        previous = line.update;
        commands.push_back(std::move(line));
    }
    return true;
}

void LevelScript::beforeUpdate(int update) {
    // The test is <= rather than ==, so lines for an update number that was passed over still run.
    // A failed line sets failure for good but does not stop the lines after it.
    while (next < commands.size() && commands[next].update <= update) {
        const Line& line = commands[next++];
        if (!definitions[line.command].handler(line.args)) {
            std::printf("script line %d: '%s' failed\n", line.number, line.command.c_str());
            failure = true;
        }
    }
    // Glides come after the commands, so a glide started just now takes its first step before this
    // same update.
    advanceGlides();
    pointers->beforeUpdate();
}

// A glide of 4 steps from x = 0 to x = 100 puts the pointer at 25, 50, 75 and 100, and is then
// dropped.
void LevelScript::advanceGlides() {
    for (auto it = glides.begin(); it != glides.end();) {
        Glide& g = it->second;
        ++g.done;
        const float t = float(g.done) / float(g.steps);
        pointers->move(it->first, g.from + (g.to - g.from) * t);
        it = g.done >= g.steps ? glides.erase(it) : std::next(it);
    }
}

// Reads the points from the stored text without running anything. A line whose values do not parse
// is left out, and a grab gives the point it names, not the ball's position.
std::vector<LevelScript::Point> LevelScript::points() const {
    std::vector<Point> found;
    for (const Line& line : commands) {
        const bool named = line.command == "move" || line.command == "grab" || line.command == "glide";
        int j;
        RozAva::Vector2 p;
        if (named && pointerIndex(line.args[0], j) && readPoint(line.args, 1, p))
            found.push_back(Point{line.number, line.update, line.command, j, p});
    }
    return found;
}
