#include "game/flow/LoopingMovieStep.h"

#include "game/animation/MoviePlayer.h"

LoopingMovieStep::LoopingMovieStep(MoviePlayer* player, RozAva::Tickable* step)
    : RozAva::Tickable(true), player(player), step(step) {
    this->player->autoDelete = false;
}

LoopingMovieStep::~LoopingMovieStep() {
    if (step && step->autoDelete) delete step;
}

bool LoopingMovieStep::tick() {
    if (finished) return true;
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
