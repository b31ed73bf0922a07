#pragma once

#include <map>
#include <string>

#include "engine/core/UString.h"

class LevelModel;
class Model;

// What a finished level scored: the balls the exit collected, the moves and
// the seconds since the level started. The profile keeps whole seconds; the
// log and the minutes of the end movies read the unrounded ones.
class LevelResult {
public:
    LevelResult(int balls, int moves, float seconds);
    // The result of the level now (nothing without a level).
    static LevelResult of(LevelModel* level, Model* model);

    int getBalls() const { return balls; }
    int getMoves() const { return moves; }
    float getSeconds() const { return seconds; }
    // The seconds truncated toward zero.
    int getTime() const;

    // The texts the end movies show. The harder-goal text is blanked only when
    // this result misses the harder goal; otherwise the movie keeps its own.
    std::map<std::string, Dez::UString> movieParams(int ballsRequired, int extraCredit, bool ocdMet) const;
    // The numbers the flush button sends with its message, as decimal text.
    std::map<std::string, std::string> buttonParams() const;

private:
    int balls;
    int moves;
    float seconds;
};
