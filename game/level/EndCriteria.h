#pragma once

#include <memory>

class LevelModel;

// A goal of a level other than its exit: when one is met the level ends.
// The level owns its goals, initialises them on its first tick, tests them in
// its end test and copies them with the level for undo points.
class EndCriteria {
public:
    virtual ~EndCriteria() = default;

    // Each goal looks at the level that owns it, handed in by that level.
    virtual void init(LevelModel&) {}
    virtual bool isMet(LevelModel& level) = 0;
    virtual std::unique_ptr<EndCriteria> clone() = 0;
    // The kind, for log lines.
    virtual const char* getKind() const = 0;
};
