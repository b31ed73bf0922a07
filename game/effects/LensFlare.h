#pragma once

#include <string>

#include "engine/scene/SceneObject.h"

namespace Dez {
class Image;
}

namespace RozAva {
class GameClock;
}

// A flare sprite that grows, spins and fades once, drawn additively on the
// application clock. It is transient: scene copies leave it out, and it
// leaves its scene when its time is up.
class LensFlare : public Dez::SceneObject {
public:
    // Durations and the delay in seconds, spin in turns per second, size in
    // pixels. The delay counts from the first tick. The clock outlives the flare.
    LensFlare(const RozAva::GameClock& clock, const std::string& id, float duration, float spin, float size,
              float depth, float delay);
    ~LensFlare() override = default;

    // The first tick fixes the start; true once the duration has run out.
    bool tick() override;
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;

    float getStartTime() const { return startTime; }

private:
    const RozAva::GameClock* clock;
    Dez::Image* image;
    float startTime = -1.0f;
    float duration;
    float spin;
    float size;
    float delay;
};
