#include "game/animation/MoviePlayer.h"

#include "engine/platform/Environment.h"
#include "game/animation/Movie.h"
#include "game/animation/MovieFactory.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"

MoviePlayer::MoviePlayer(const std::string& name, Movie* movie, bool realTime, bool autoDelete, bool skippable,
                         bool hideLevel)
    : RozAva::Tickable(autoDelete),
      movie(movie),
      name(name),
      realTime(realTime),
      skippable(skippable),
      hideLevel(hideLevel) {}

MoviePlayer::~MoviePlayer() {
    if (mouse) mouse->removeLowLevelListener(this);
}

bool MoviePlayer::tick() {
    if (cancelled) return true;
    if (!movie) {
        if (name.empty()) return true;
        if (firstTick) loadMovie();
    }
    if (firstTick) registerWithModel();
    if (stopped || over) {
        cancel();
        return true;
    }
    return false;
}

void MoviePlayer::loadMovie() {
    Dez::Environment* env = Dez::Environment::instance();
    env->pauseTime();
    MovieFactory* factory = MovieFactory::instance();
    movie.reset(factory ? factory->getMovie(name.c_str(), nullptr) : nullptr);
    env->resumeTime();
    if (!movie) stopped = true;
}

void MoviePlayer::registerWithModel() {
    Rez* rez = Rez::instance();
    rez->model->addMoviePlayer(this);
    if (skippable) {
        Dez::Environment* env = Dez::Environment::instance();
        const int primary = rez->model->getPrimaryMouseId();
        if (primary >= 0 && primary < env->getMouseCount()) mouse = env->getMouse(primary);
        if (mouse) mouse->addLowLevelListener(this);
    }
    if (hideLevel) rez->setLevelRenderingEnabled(false);
    firstTick = false;
}

void MoviePlayer::cancel() {
    if (cancelled) return;
    Rez* rez = Rez::instance();
    if (!firstTick) rez->model->removeMoviePlayer(this);
    if (mouse) {
        mouse->removeLowLevelListener(this);
        mouse = nullptr;
    }
    if (hideLevel) rez->setLevelRenderingEnabled(true);
    cancelled = true;
}

void MoviePlayer::mouseButtonDown(Dez::Mouse* pressed, Dez::Mouse::Button, int) {
    if (skippable && pressed && pressed->getId() == Rez::instance()->model->getPrimaryMouseId()) cancel();
}

void MoviePlayer::draw(Dez::Graphics*, float, float, float, float) {
    // Movies without a file draw nothing; drawing movie frames comes with
    // the movie reader.
}
