/*
 * Ticks a movie and a step side by side, and lets the step alone decide when both end.
 */
#include "game/flow/LoopingMovieStep.h"

#include "game/animation/MoviePlayer.h"

LoopingMovieStep::LoopingMovieStep(std::unique_ptr<MoviePlayer> player, std::unique_ptr<RozAva::Tickable> step)
    : player(std::move(player)), step(std::move(step)) {}

LoopingMovieStep::~LoopingMovieStep() = default;

bool LoopingMovieStep::tick() {
    if (finished) return true;
    // A player that has ended is not ticked again while the step goes on.
    if (!playerFinished) playerFinished = player->tick();
    if (step && !step->tick()) return false;
    player->cancel();
    finished = true;
    return true;
}

void LoopingMovieStep::cancel() {
    if (finished) return;
    finished = true;
    if (step) step->cancel();
    player->cancel();
}
