#include "game/effects/AmbientParticleEffectTemplate.h"

#include "game/effects/AmbientParticleEffect.h"

Effect* AmbientParticleEffectTemplate::createInstance(const std::string& instanceName, float depth) {
    return new AmbientParticleEffect(instanceName, depth, this);
}
