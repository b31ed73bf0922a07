#pragma once

namespace Dez {
class Graphics;
}

class AnimTemplate;

// One ball part's running copy of an animation template.
class Animation {
public:
    explicit Animation(AnimTemplate* source) : animTemplate(source) {}
    virtual ~Animation() = default;

    // Multiplies the animation's transform at the time onto the graphics.
    virtual void apply(float time, Dez::Graphics* graphics) = 0;

    AnimTemplate* getTemplate() const { return animTemplate; }
    // Whether the animation runs in the ball's current state; the ball sets
    // it on every change of state.
    bool isActive() const { return active; }
    void setActive(bool on) { active = on; }

private:
    AnimTemplate* animTemplate;  // not owned
    bool active = true;
};
