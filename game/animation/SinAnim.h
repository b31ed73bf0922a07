#pragma once

#include "game/animation/Animation.h"

class SinAnimTemplate;

// Scales or shifts a ball part along a sine wave:
// v = amplitude * sin(2 pi (time * frequency + phase)).
class SinAnim : public Animation {
public:
    enum Type : int { SCALE = 0, TRANSLATE = 1 };

    // Takes the template's values plus its variance's current offsets.
    explicit SinAnim(SinAnimTemplate* source);

    void apply(float time, Dez::Graphics* graphics) override;
    float valueAt(float time) const;

    Type getType() const { return type; }
    bool isAxisY() const { return axisY; }
    float getFrequency() const { return frequency; }
    float getAmplitude() const { return amplitude; }
    float getPhase() const { return phase; }

private:
    Type type;
    bool axisY;
    float frequency;
    float amplitude;
    float phase;
};
