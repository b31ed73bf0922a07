#pragma once

#include "engine/core/GameClock.h"

namespace RozAva {

// A game clock read once at the start of each update: everything that moves
// in one update sees one game time and one time factor, even when the game
// changes its factor or restores a saved time halfway through. The
// application time and the update count pass straight through.
class TickClock : public GameClock {
public:
    // The live clock outlives this one.
    explicit TickClock(const GameClock& live) : live(live) {}

    // Takes the live clock's game time and time factor as this update's.
    void takeReading() {
        gameTime = live.getGameTime();
        timeFactor = live.getTimeFactor();
    }
    // The clock as it runs, for what is drawn or timed outside the update.
    const GameClock& getLive() const { return live; }

    float getGameTime() const override { return gameTime; }
    float getTimeFactor() const override { return timeFactor; }
    float getAppTime() const override { return live.getAppTime(); }
    int getUpdateCount() const override { return live.getUpdateCount(); }

private:
    const GameClock& live;
    float gameTime = 0.0f;
    float timeFactor = 1.0f;
};

}  // namespace RozAva
