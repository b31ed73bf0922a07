#pragma once

#include "game/effects/BaseParticleEffect.h"

class SimpleParticleEffectTemplate;

namespace RozAva {
class TickClock;
}

// Emits a burst on its first enabled tick, then particles at a steady rate
// while `emitting`; the burst counts against the rate. It finishes once it
// has no particle left and does not emit.
class SimpleParticleEffect : public BaseParticleEffect {
public:
    SimpleParticleEffect(const RozAva::TickClock& clock, const std::string& name, float depth,
                         SimpleParticleEffectTemplate* tpl);
    // No definitions (add them with addParticleDefinition), rate 0, not emitting.
    SimpleParticleEffect(const RozAva::TickClock& clock, const std::string& name, float depth, int maxParticles);
    SimpleParticleEffect(const SimpleParticleEffect& other) = default;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override { BaseParticleEffect::remap(map); }
    bool tick() override;
    void emit(int count) override;
    std::unique_ptr<Particle> createParticle() override;

    int getTickCount() const { return tickCount; }
    int getEmittedCount() const { return emittedCount; }
    float getRate() const { return rate; }

    bool emitting;
    int burstCount = 0;

protected:
    int tickCount = 0;
    int emittedCount = 0;  // the burst included
    float rate;  // particles per update
};
