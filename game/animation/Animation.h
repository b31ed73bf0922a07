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

private:
    AnimTemplate* animTemplate;  // not owned
};
