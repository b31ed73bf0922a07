#pragma once

#include <memory>
#include <string>

#include "engine/core/Tickable.h"
#include "engine/platform/MouseListener.h"
#include "game/animation/Movie.h"

namespace Dez {
class Graphics;
}

class MovieStage;

// Plays one movie clone. At its first tick it loads the movie by name when it
// was given none, and registers with its stage so that the renderer
// draws it every frame; a skippable player is cancelled by any press of the
// primary mouse. The movie's time counts from the first draw; the player
// finishes at the tick after a draw found the end, or once stopped or
// cancelled.
class MoviePlayer : public RozAva::Tickable, public Dez::MouseListener {
public:
    // The movie may be null until the first tick; the stage outlives the
    // player.
    MoviePlayer(MovieStage& stage, const std::string& name, std::unique_ptr<Movie> movie, bool realTime,
                bool skippable, bool hideLevel);
    ~MoviePlayer() override;

    bool tick() override;
    void cancel() override;

    void mouseMove(Dez::Mouse*) override {}
    void mouseButtonDown(Dez::Mouse* mouse, Dez::Mouse::Button button, int clickCount) override;
    void mouseButtonUp(Dez::Mouse*, Dez::Mouse::Button) override {}
    void mouseWheel(Dez::Mouse*, int) override {}
    void mouseEnter(Dez::Mouse*) override {}
    void mouseLeave(Dez::Mouse*) override {}

    // Draws the movie at clockTime (application or game clock, as realTime
    // says) with the stage's scale and offset; plays the sounds passed since
    // the last draw.
    void draw(Dez::Graphics* g, float clockTime, float scale, float x, float y);
    // The movie time at clockTime: the time since the first draw, wrapped
    // into the movie's length while looping; 0 for a movie of length 0.
    float getRelTime(float clockTime) const;
    // Whether the movie wraps between the two clock times.
    bool loopsBetween(float t1, float t2) const;
    void setIsLooping(bool value) { looping = value; }
    bool isLooping() const { return looping; }
    void stop() { stopped = true; }
    bool isRealTime() const { return realTime; }
    bool isOver() const { return over; }
    bool isCancelled() const { return cancelled; }
    const std::string& getName() const { return name; }
    Movie* getMovie() const { return movie.get(); }

    // True until the player has registered itself with its stage.
    bool firstTick = true;

private:
    void loadMovie();
    void registerWithStage();

    MovieStage* stage;
    std::unique_ptr<Movie> movie;
    std::string name;
    float startTime = -1.0f;
    float lastMovieTime = -1.0f;
    bool looping = false;
    bool stopped = false;
    bool over = false;
    bool cancelled = false;
    bool realTime;
    bool skippable;
    Dez::Mouse* mouse = nullptr;
    bool hideLevel;
};
