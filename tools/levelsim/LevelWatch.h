#pragma once

#include <set>
#include <string>

class LevelModel;
class MubBall;

// Watches a level between updates and prints a line for each event: the
// exit opening or closing, a ball captured into the pipe, a ball entering
// the tank, the undelete question coming up, a goal met. The exit goal is met once enough balls are
// collected; the level's other goals are met when the level's end test
// declares them.
class LevelWatch {
public:
    explicit LevelWatch(LevelModel* level);
    ~LevelWatch();
    LevelWatch(const LevelWatch&) = delete;
    LevelWatch& operator=(const LevelWatch&) = delete;

    void afterUpdate(int update);
    // Watches the copy an undo put in place of the level: balls it holds in
    // the pipe or the tank were counted before.
    void setLevel(LevelModel* newLevel);
    bool goalMet() const { return !metGoals.empty(); }
    // "none", or the goals met so far, comma separated.
    std::string goalState() const;

private:
    static void onLogLine(const char* message);

    LevelModel* level;
    bool exitOpen = false;
    bool undeleteAsked = false;
    int tankBalls = 0;
    std::set<const MubBall*> captured;
    std::set<std::string> metGoals;
};
