#pragma once

#include "engine/core/Vector2.h"

class LevelModel;

// The pointer commands of a level script, given as a player's hand gives
// them: a pointer moved to a world point, pressed and let go. The script
// layer speaks only to this interface, so the road a press takes into the
// level is chosen in one place.
class ScriptPointers {
public:
    static constexpr int kCount = 4;

    explicit ScriptPointers(LevelModel* level) : level(level) {}
    virtual ~ScriptPointers() = default;

    void move(int j, const RozAva::Vector2& world);
    virtual void press(int j) = 0;
    virtual void release(int j) = 0;
    // Clicks the level's newest time bug with the primary pointer, pressing
    // and releasing on it, once it takes clicks (waits until then).
    void clickNewestTimeBug();
    // The level to drive from now on: an undo puts a copy in its place.
    void setLevel(LevelModel* newLevel);
    // Before every update: keeps each pointer over its world point while the
    // camera moves, and lets a waiting press pick up the ball it now hovers.
    virtual void beforeUpdate() = 0;
    RozAva::Vector2 position(int j) const { return target[j]; }
    bool isUsed(int j) const { return used[j]; }

protected:
    // Puts pointer j's mouse over its world point.
    virtual void place(int j) = 0;
    // A waiting press of pointer j takes the ball the level last found under
    // the pointer's present place, if it has looked there and found one.
    virtual void pressIfHovering(int j) = 0;
    // A time bug click the script asked for, made once the bug takes it.
    void clickWaitingTimeBug();

    LevelModel* level;
    RozAva::Vector2 target[kCount];
    bool used[kCount] = {};
    // The level has looked for a candidate under the pointer's present place.
    bool hovered[kCount] = {};

private:
    bool timeBugClickWaiting = false;
};

// Pointers that drive the level's own pointer operations: a mouse of the
// environment is placed over the world point, a press picks up the hovered
// ball through tryDraggingSelectionCandidate and a release lets it go through
// releaseDragBall, attaching it where it can.
class LevelScriptPointers : public ScriptPointers {
public:
    explicit LevelScriptPointers(LevelModel* level) : ScriptPointers(level) {}

    void press(int j) override;
    void release(int j) override;
    void beforeUpdate() override;

private:
    void place(int j) override;
    void pressIfHovering(int j) override;

    bool pressed[kCount] = {};
};

// Pointers that play as a person's hand on a real mouse does: each command
// becomes a device event of an environment mouse, which the game's controller
// queues and replays in the next update, so a press reaches the level the way
// a click does (and, like a click, only when the level takes it).
class InputScriptPointers : public ScriptPointers {
public:
    // Registers the game's controller with the mice, as loading does.
    explicit InputScriptPointers(LevelModel* level);
    ~InputScriptPointers() override;
    InputScriptPointers(const InputScriptPointers&) = delete;
    InputScriptPointers& operator=(const InputScriptPointers&) = delete;

    void press(int j) override;
    void release(int j) override;
    void beforeUpdate() override;

private:
    void place(int j) override;
    void pressIfHovering(int j) override;

    // A press the script asked for that has not reached a ball yet.
    bool pending[kCount] = {};
    // The button went down in the last update and the level has had it.
    bool down[kCount] = {};
    // The button went down since the last update: the level has not had it.
    bool downThisUpdate[kCount] = {};
};
