#pragma once

#include <string>

#include "engine/core/Vector2.h"
#include "game/effects/BaseParticleEffect.h"

namespace Dez {
class Image;
}

namespace RozAva {
class TickClock;
}

// An image broken into a grid of pieces that fly apart, spin, fall and shrink
// to nothing in 4 seconds of game time, each with a puff of dust from the
// effect "geomExplosionDust". Built whole at once; it only ticks afterwards
// and finishes when its last particle is gone. It is left out when its scene
// or level is copied.
class ShatterParticleEffect : public BaseParticleEffect {
public:
    // position: the world point of the image's centre; angle: the image's
    // rotation in radians. The two scales are not used. Column and row counts
    // below 1 count as 1.
    ShatterParticleEffect(const RozAva::TickClock& clock, const std::string& id, float depth, Dez::Image* image,
                          const RozAva::Vector2& position, float angle, float scaleX, float scaleY, int columns,
                          int rows);

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override;
    void emit(int count) override;
};
