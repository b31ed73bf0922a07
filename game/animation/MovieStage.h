#pragma once

class MoviePlayer;

// What a movie player needs from the game that plays it: a place on the list
// of players drawn every frame, the primary pointer whose press skips it, and
// the level's drawing switched off while a full-screen movie covers it.
class MovieStage {
public:
    virtual ~MovieStage() = default;
    virtual void addMoviePlayer(MoviePlayer* player) = 0;
    virtual void removeMoviePlayer(MoviePlayer* player) = 0;
    virtual int getPrimaryMouseId() const = 0;
    virtual void setLevelRenderingEnabled(bool enabled) = 0;
};
