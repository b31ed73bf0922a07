#pragma once

#include "game/effects/BaseParticleEffect.h"

class AmbientParticleEffectTemplate;

namespace RozAva {
class TickClock;
}

// Keeps every slot of its ring filled: its first enabled tick scatters
// particles all over the scene, and afterwards each particle that expires or
// leaves the scene bounds grown by the margin is replaced at once by one
// entering from the edge it travels away from. It never finishes. It needs a
// scene with finite bounds and waits until it has one.
class AmbientParticleEffect : public BaseParticleEffect {
public:
    AmbientParticleEffect(const RozAva::TickClock& clock, const std::string& name, float depth,
                          AmbientParticleEffectTemplate* tpl);
    AmbientParticleEffect(const AmbientParticleEffect& other) = default;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override { BaseParticleEffect::remap(map); }
    bool tick() override;
    // A new particle placed on the entry line of the margin box.
    std::unique_ptr<Particle> createParticle() override;

    float getMargin() const { return margin; }
    bool isFirstTick() const { return firstTick; }

private:
    struct Box {
        float minX, maxX, minY, maxY;
    };
    // The scene's bounds, when the effect is in a scene whose bounds and
    // margin box are finite.
    bool sceneBox(Box& box);
    void placeOnEntryLine(Particle* particle, const Box& box);

    bool firstTick = true;
    float margin;
    bool waitingLogged = false;
};
