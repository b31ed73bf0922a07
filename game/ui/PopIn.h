#pragma once

#include <memory>

class ImageAnimation;

namespace Dez {
class Graphics;
}

// The pop-in that tooltips and level pop-ups share: an own copy of the
// animation "level_name_popup" sampled at a time that moves 0.01 per update
// toward 0.2 while shown and toward 0 while hidden. At 0 nothing is drawn.
class PopIn {
public:
    static constexpr float kShownTime = 0.2f;  // seconds of the animation
    static constexpr float kStep = 0.01f;  // seconds of the animation, each update

    PopIn();
    ~PopIn();
    PopIn(const PopIn&) = delete;
    PopIn& operator=(const PopIn&) = delete;

    // A fresh animation copy, hidden, at time 0.
    void start();
    void stop();
    void step();
    void setShown(bool value) { shown = value; }
    bool isShown() const { return shown; }
    bool isDrawn() const { return time > 0.0f; }
    float getTime() const { return time; }
    // The animation's transform at the current time; none without the animation.
    void apply(Dez::Graphics* g) const;

private:
    std::unique_ptr<ImageAnimation> animation;
    float time = 0.0f;
    bool shown = false;
};
