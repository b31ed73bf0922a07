#include "game/effects/SimpleParticleEffectTemplate.h"

#include "game/effects/SimpleParticleEffect.h"

Effect* SimpleParticleEffectTemplate::createInstance(const std::string& instanceName, float depth,
                                                       const RozAva::TickClock& clock) {
    return new SimpleParticleEffect(clock, instanceName, depth, this);
}
