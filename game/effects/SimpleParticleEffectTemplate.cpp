/*
 * Builds a running effect that takes its settings from this recipe but carries the instance's
 * name; the caller owns it.
 */
#include "game/effects/SimpleParticleEffectTemplate.h"

#include "game/effects/SimpleParticleEffect.h"

std::unique_ptr<Effect> SimpleParticleEffectTemplate::createInstance(const std::string& instanceName, float depth,
                                                                         const RozAva::TickClock& clock) {
    return std::make_unique<SimpleParticleEffect>(clock, instanceName, depth, this);
}
