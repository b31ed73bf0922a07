#pragma once

namespace RozAva {

// The clocks a game keeps, for the objects that move with them but must not
// know the game object itself (level objects, effects, animations).
class GameClock {
public:
    virtual ~GameClock() = default;
    // Seconds of play: stands still while the game is paused, runs at the time factor.
    virtual float getGameTime() const = 0;
    // Seconds since the program started, whatever the game does.
    virtual float getAppTime() const = 0;
    // How fast game time runs against real time (1 = normal).
    virtual float getTimeFactor() const = 0;
    // Updates run since the game started.
    virtual int getUpdateCount() const = 0;
};

}  // namespace RozAva
