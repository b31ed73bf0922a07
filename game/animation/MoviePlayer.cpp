#include "game/animation/MoviePlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "game/animation/Actor.h"
#include "game/animation/ImageAnimation.h"
#include "game/animation/Movie.h"
#include "game/animation/MovieFactory.h"
#include "game/animation/MovieStage.h"

namespace {

// Loading this movie takes a count that the game gives back when the credits
// that follow it are over.
const char* const kLastChapterMovie = "Chapter5End";

// The environment's mouse of that index, or null for -1 or a missing mouse.
Dez::Mouse* environmentMouseOrNull(int index) {
    Dez::Environment* env = Dez::Environment::instance();
    return index >= 0 && index < env->getMouseCount() ? env->getMouse(index) : nullptr;
}

}  // namespace

MoviePlayer::MoviePlayer(MovieStage& stage, const std::string& name, std::unique_ptr<Movie> movie, bool realTime,
                         bool skippable, bool hideLevel)
    : stage(&stage),
      movie(std::move(movie)),
      name(name),
      realTime(realTime),
      skippable(skippable),
      hideLevel(hideLevel) {}

// A player deleted before it finished must not stay on the model's list or
// with its mouse.
MoviePlayer::~MoviePlayer() {
    MoviePlayer::cancel();
}

bool MoviePlayer::tick() {
    if (cancelled) return true;
    if (!movie) {
        if (name.empty()) return true;
        if (firstTick) loadMovie();
    }
    if (firstTick) registerWithStage();
    if (stopped || over) {
        cancel();
        return true;
    }
    return false;
}

// The loop clock stands still while the movie loads, so the load is not
// caught up with extra updates afterwards.
void MoviePlayer::loadMovie() {
    Dez::Environment* env = Dez::Environment::instance();
    MovieFactory* factory = MovieFactory::instance();
    env->pauseTime();
    movie = factory ? factory->getMovie(name.c_str(), nullptr) : nullptr;
    if (factory && name == kLastChapterMovie) factory->incrementRefCounter(kLastChapterMovie);
    env->resumeTime();
    if (!movie) stopped = true;
}

void MoviePlayer::registerWithStage() {
    RozAva::debugLog("movie '%s' plays\n", name.c_str());
    stage->addMoviePlayer(this);
    if (skippable) {
        // A low-level listener hears presses even while the mouse's buttons
        // are switched off for everything else.
        mouse = environmentMouseOrNull(stage->getPrimaryMouseId());
        if (mouse) mouse->addLowLevelListener(this);
    }
    if (hideLevel) stage->setLevelRenderingEnabled(false);
    firstTick = false;
}

void MoviePlayer::cancel() {
    if (cancelled) return;
    cancelled = true;
    if (!firstTick) stage->removeMoviePlayer(this);
    if (mouse) {
        mouse->removeLowLevelListener(this);
        mouse = nullptr;
    }
    if (hideLevel && !firstTick) stage->setLevelRenderingEnabled(true);
}

void MoviePlayer::mouseButtonDown(Dez::Mouse* pressed, Dez::Mouse::Button, int) {
    if (skippable && pressed && pressed->getId() == stage->getPrimaryMouseId()) cancel();
}

float MoviePlayer::getRelTime(float clockTime) const {
    const float length = movie ? movie->getLength() : 0.0f;
    if (length == 0.0f) return 0.0f;
    const float m = clockTime - startTime;
    if (!looping) return m;
    return std::max(0.0f, float(m - std::floor(double(m) / length) * length));
}

bool MoviePlayer::loopsBetween(float t1, float t2) const {
    return getRelTime(t1) > getRelTime(t2);
}

void MoviePlayer::draw(Dez::Graphics* g, float clockTime, float scale, float x, float y) {
    if (!movie) return;
    g->pushDebug("MoviePlayer");
    if (startTime < 0.0f) {
        startTime = clockTime;
        lastMovieTime = 0.0f;
    }
    const float length = movie->getLength();
    float m = getRelTime(clockTime);
    if (m > length) {
        m = length;
        over = true;
    }
    std::string sound;
    for (int i = 0; i < movie->getActorCount(); ++i) {
        Actor* actor = movie->getActor(i);
        actor->draw(g, m, scale, x, y);
        if (actor->getAnim()->getSoundId(lastMovieTime, m, 0.0f, &sound)) {
            Dez::Environment::playSound(sound.c_str(), false, 1.0f);
        }
    }
    lastMovieTime = m;
    g->popDebug();
}
