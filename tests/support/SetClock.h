#pragma once

#include "engine/core/GameClock.h"

// A game clock that shows the times a test sets, for objects tested without
// a running game.
class SetClock : public RozAva::GameClock {
public:
    float getGameTime() const override { return gameTime; }
    float getAppTime() const override { return appTime; }
    float getTimeFactor() const override { return timeFactor; }
    int getUpdateCount() const override { return updateCount; }

    float gameTime = 0.0f;
    float appTime = 0.0f;
    float timeFactor = 1.0f;
    int updateCount = 0;
};
