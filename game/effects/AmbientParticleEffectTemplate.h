#pragma once

#include "game/effects/AbstractParticleEffectTemplate.h"

// The recipe of an effect that keeps its scene filled with particles.
class AmbientParticleEffectTemplate : public AbstractParticleEffectTemplate {
public:
    AmbientParticleEffectTemplate(const std::string& name, int maxParticles, float margin)
        : AbstractParticleEffectTemplate(name, maxParticles), margin(margin) {}

    std::unique_ptr<Effect> createInstance(const std::string& instanceName, float depth, const RozAva::TickClock& clock) override;
    float getMargin() const { return margin; }

private:
    float margin;  // world units by which the scene bounds grow
};
