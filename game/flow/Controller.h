#pragma once

// The game's input controller, so far only its pause depth: while it is above
// 0 the flow model's tick is skipped (levels, maps and overlay scenes stand
// still) and the queues of one-shot actions run on. Pauses and resumes come in
// pairs, so the depth has no lower bound.
class Controller {
public:
    virtual ~Controller() = default;

    bool isPaused() const { return pauseDepth > 0; }
    virtual void pause() { ++pauseDepth; }
    virtual void resume() { --pauseDepth; }

private:
    int pauseDepth = 0;
};
