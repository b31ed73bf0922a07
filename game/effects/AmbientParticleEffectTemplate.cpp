/*
 * Builds each running effect from this recipe, passing itself as a plain pointer, so the effect's
 * constructor can read the margin.
 */
#include "game/effects/AmbientParticleEffectTemplate.h"

#include "game/effects/AmbientParticleEffect.h"

std::unique_ptr<Effect> AmbientParticleEffectTemplate::createInstance(const std::string& instanceName, float depth,
                                                                         const RozAva::TickClock& clock) {
    return std::make_unique<AmbientParticleEffect>(clock, instanceName, depth, this);
}
