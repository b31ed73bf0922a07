/*
 * Couples a particle limit fixed at construction with a list of particle definitions that only
 * grows and is handed out by reference, so callers read it in place.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/effects/EffectTemplate.h"
#include "game/effects/ParticleTemplate.h"

// A particle effect recipe: the ring size and the particle definitions.
class AbstractParticleEffectTemplate : public EffectTemplate {
public:
    AbstractParticleEffectTemplate(const std::string& name, int maxParticles)
        : EffectTemplate(name), maxParticles(maxParticles) {}

    int getMaxParticles() const { return maxParticles; }
    const std::vector<std::unique_ptr<ParticleTemplate>>& getDefinitions() const { return definitions; }
    // Takes ownership; definitions keep the order in which they were added.
    void addParticleDefinition(std::unique_ptr<ParticleTemplate> definition) {
        definitions.push_back(std::move(definition));
    }

private:
    int maxParticles;
    std::vector<std::unique_ptr<ParticleTemplate>> definitions;
};
