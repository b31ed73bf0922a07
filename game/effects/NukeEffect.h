#pragma once

#include "engine/scene/SceneObject.h"

class EffectHost;

namespace Dez {
class Image;
}

namespace RozAva {
class GameClock;
}

// The flash of a nuked tower: its first tick shakes the level, plays the
// blast and holds the host's undo-effect counter; a grey that fades
// from half brightness to black covers the screen for 1.5 seconds.
class NukeEffect : public Dez::SceneObject {
public:
    static constexpr float kDuration = 1.5f;  // seconds

    // The clock and the host outlive the effect.
    NukeEffect(const RozAva::GameClock& clock, EffectHost& host);

    bool tick() override;
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;
    void cancel() override {}

    float getStartTime() const { return startTime; }
    // The grey level (0 to 127) at a time after the start.
    static int greyLevel(float elapsed);

private:
    const RozAva::GameClock* clock;
    EffectHost* host;
    float startTime = -1.0f;
    Dez::Image* image = nullptr;
};
