#pragma once

#include <memory>

#include "engine/core/Tickable.h"

class MoviePlayer;

// A looping movie that plays beside another step and ends with it. It owns
// the player, so the end of the step never reaches a player that has already
// finished and been deleted (a movie that failed to load ends at once).
class LoopingMovieStep : public RozAva::Tickable {
public:
    LoopingMovieStep(std::unique_ptr<MoviePlayer> player, std::unique_ptr<RozAva::Tickable> step);
    ~LoopingMovieStep() override;
    LoopingMovieStep(const LoopingMovieStep&) = delete;
    LoopingMovieStep& operator=(const LoopingMovieStep&) = delete;

    bool tick() override;
    void cancel() override;

private:
    std::unique_ptr<MoviePlayer> player;
    std::unique_ptr<RozAva::Tickable> step;
    bool playerFinished = false;
    bool finished = false;
};
