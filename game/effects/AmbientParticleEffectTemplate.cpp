#include "game/effects/AmbientParticleEffectTemplate.h"

#include "game/effects/AmbientParticleEffect.h"

Effect* AmbientParticleEffectTemplate::createInstance(const std::string& instanceName, float depth,
                                                       const RozAva::TickClock& clock) {
    return new AmbientParticleEffect(clock, instanceName, depth, this);
}
