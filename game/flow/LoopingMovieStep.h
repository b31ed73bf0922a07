#pragma once

#include <memory>

#include "engine/core/Tickable.h"

class MoviePlayer;

// A looping movie that plays beside another step and ends with it. It owns
// the player, so the end of the step never reaches a player that has already
// finished and been deleted (a movie that failed to load ends at once).
class LoopingMovieStep : public RozAva::Tickable {
public:
    // Takes the player; takes the step too when the step is marked for
    // deletion.
    LoopingMovieStep(MoviePlayer* player, RozAva::Tickable* step);
    ~LoopingMovieStep() override;
    LoopingMovieStep(const LoopingMovieStep&) = delete;
    LoopingMovieStep& operator=(const LoopingMovieStep&) = delete;

    bool tick() override;
    void cancel() override;

private:
    std::unique_ptr<MoviePlayer> player;
    RozAva::Tickable* step;
    bool playerFinished = false;
    bool finished = false;
};
