#pragma once

#include "engine/core/Vector2.h"

class LevelModel;

// The pointer commands of a level script, given as a player's hand gives
// them: a pointer moved to a world point, pressed and let go. The script
// layer speaks only to this interface, so the road a press takes into the
// level is chosen in one place.
class ScriptPointers {
public:
    virtual ~ScriptPointers() = default;

    virtual void move(int j, const RozAva::Vector2& world) = 0;
    virtual void press(int j) = 0;
    virtual void release(int j) = 0;
    // Clicks the level's newest time bug with the primary pointer, pressing
    // and releasing on it, once it takes clicks (waits until then).
    virtual void clickNewestTimeBug() = 0;
    // The level to drive from now on: an undo puts a copy in its place.
    virtual void setLevel(LevelModel* level) = 0;
    // Before every update: keeps each pointer over its world point while the
    // camera moves, and lets a waiting press pick up the ball it now hovers.
    virtual void beforeUpdate() = 0;
    virtual RozAva::Vector2 position(int j) const = 0;
    virtual bool isUsed(int j) const = 0;
};

// Pointers that drive the level's own pointer operations: a mouse of the
// environment is placed over the world point, a press picks up the hovered
// ball through tryDraggingSelectionCandidate and a release lets it go through
// releaseDragBall, attaching it where it can.
class LevelScriptPointers : public ScriptPointers {
public:
    static constexpr int kCount = 4;

    explicit LevelScriptPointers(LevelModel* level) : level(level) {}

    void move(int j, const RozAva::Vector2& world) override;
    void press(int j) override;
    void release(int j) override;
    void clickNewestTimeBug() override;
    void setLevel(LevelModel* newLevel) override;
    void beforeUpdate() override;
    RozAva::Vector2 position(int j) const override { return target[j]; }
    bool isUsed(int j) const override { return used[j]; }

private:
    void place(int j);
    void pickUpIfHovering(int j);

    LevelModel* level;
    RozAva::Vector2 target[kCount];
    bool used[kCount] = {};
    bool pressed[kCount] = {};
    // The level has looked for a candidate under the pointer's present place.
    bool hovered[kCount] = {};
    bool timeBugClickWaiting = false;
};

// Pointers that play as a person's hand on a real mouse does: each command
// becomes a device event of an environment mouse, which the game's controller
// queues and replays in the next update, so a press reaches the level the way
// a click does (and, like a click, only when the level takes it).
class InputScriptPointers : public ScriptPointers {
public:
    static constexpr int kCount = 4;

    // Registers the game's controller with the mice, as loading does.
    explicit InputScriptPointers(LevelModel* level);
    ~InputScriptPointers() override;
    InputScriptPointers(const InputScriptPointers&) = delete;
    InputScriptPointers& operator=(const InputScriptPointers&) = delete;

    void move(int j, const RozAva::Vector2& world) override;
    void press(int j) override;
    void release(int j) override;
    void clickNewestTimeBug() override;
    void setLevel(LevelModel* newLevel) override;
    void beforeUpdate() override;
    RozAva::Vector2 position(int j) const override { return target[j]; }
    bool isUsed(int j) const override { return used[j]; }

private:
    void place(int j);
    void clickIfHovering(int j);

    LevelModel* level;
    RozAva::Vector2 target[kCount];
    bool used[kCount] = {};
    // A press the script asked for that has not reached a ball yet.
    bool pending[kCount] = {};
    // The button went down in the last update and the level has had it.
    bool down[kCount] = {};
    bool hovered[kCount] = {};
    bool timeBugClickWaiting = false;
};
