#pragma once

#include "game/effects/AbstractParticleEffectTemplate.h"

// The recipe of an effect that bursts and then emits at a steady rate.
class SimpleParticleEffectTemplate : public AbstractParticleEffectTemplate {
public:
    SimpleParticleEffectTemplate(const std::string& name, int maxParticles, float rate)
        : AbstractParticleEffectTemplate(name, maxParticles), rate(rate) {}

    std::unique_ptr<Effect> createInstance(const std::string& instanceName, float depth, const RozAva::TickClock& clock) override;
    float getRate() const { return rate; }

private:
    float rate;  // particles per update
};
