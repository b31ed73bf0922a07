#include "game/effects/SimpleParticleEffectTemplate.h"

#include "game/effects/SimpleParticleEffect.h"

Effect* SimpleParticleEffectTemplate::createInstance(const std::string& instanceName, float depth) {
    return new SimpleParticleEffect(instanceName, depth, this);
}
