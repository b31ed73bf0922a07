#pragma once

#include <memory>
#include <string>

#include "engine/core/Tickable.h"
#include "engine/platform/MouseListener.h"

namespace Dez {
class Graphics;
}

class Movie;

// Plays one movie: registers with the flow model at its first tick so the
// renderer draws it, can load its movie by name then, can be skipped by a
// click of the primary mouse, and finishes once stopped, over or cancelled.
class MoviePlayer : public RozAva::Tickable, public Dez::MouseListener {
public:
    MoviePlayer(const std::string& name, Movie* movie, bool realTime, bool autoDelete, bool skippable,
                bool hideLevel);
    ~MoviePlayer() override;

    bool tick() override;
    void cancel() override;

    void mouseMove(Dez::Mouse*) override {}
    void mouseButtonDown(Dez::Mouse* mouse, Dez::Mouse::Button button, int clickCount) override;
    void mouseButtonUp(Dez::Mouse*, Dez::Mouse::Button) override {}
    void mouseWheel(Dez::Mouse*, int) override {}
    void mouseEnter(Dez::Mouse*) override {}
    void mouseLeave(Dez::Mouse*) override {}

    void draw(Dez::Graphics* g, float clockTime, float scale, float x, float y);
    void setIsLooping(bool value) { looping = value; }
    bool isLooping() const { return looping; }
    void stop() { stopped = true; }
    bool isRealTime() const { return realTime; }
    const std::string& getName() const { return name; }

    // True until the player has registered itself with the flow model.
    bool firstTick = true;

private:
    void loadMovie();
    void registerWithModel();

    std::unique_ptr<Movie> movie;
    std::string name;
    bool looping = false;
    bool stopped = false;
    bool over = false;
    bool cancelled = false;
    bool realTime;
    bool skippable;
    Dez::Mouse* mouse = nullptr;
    bool hideLevel;
};
