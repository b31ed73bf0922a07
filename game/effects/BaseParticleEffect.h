#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/effects/Effect.h"
#include "game/effects/Particle.h"
#include "game/effects/ParticleTemplate.h"

class AbstractParticleEffectTemplate;

namespace RozAva {
class TickClock;
}

// A particle effect: a fixed ring of particle slots, the effect's own copies
// of its particle definitions, a colour for all its particles and a switch.
// The next particle always goes into the slot at the write index, so a full
// ring replaces its oldest particle; the ring never grows. Its particles run
// on the clock it is made with, which outlives them.
class BaseParticleEffect : public Effect {
public:
    BaseParticleEffect(const RozAva::TickClock& clock, const std::string& name, float depth,
                       AbstractParticleEffectTemplate* tpl);
    BaseParticleEffect(const RozAva::TickClock& clock, const std::string& name, float depth, int maxParticles);
    // Copies counts, flags and colour, the definitions and every live particle.
    BaseParticleEffect(const BaseParticleEffect& other);
    ~BaseParticleEffect() override;

    void remap(CopyMap& map) override { Effect::remap(map); }
    // Ticks every particle and empties the slots of expired ones; true once
    // no particle is left.
    bool tick() override;
    // Draws the particles oldest first.
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;
    virtual void emit(int count);
    // A new particle from a random definition, or null without definitions.
    virtual std::unique_ptr<Particle> createParticle();

    void addParticleDefinition(std::unique_ptr<ParticleTemplate> definition) {
        definitions.push_back(std::move(definition));
    }
    // Puts a ready particle into the ring as emission does.
    void addParticle(std::unique_ptr<Particle> particle) { place(std::move(particle)); }

    std::vector<std::unique_ptr<ParticleTemplate>>& getDefinitions() { return definitions; }
    int getMaxParticles() const { return maxParticles; }
    int getWriteIndex() const { return writeIndex; }
    Particle* getParticle(int slot) const { return slots[size_t(slot)].get(); }
    int getParticleCount() const;
    const RozAva::TickClock& getClock() const { return *clock; }

    bool enabled = true;  // while false the effect neither ticks nor draws
    unsigned int color = 0xFFFFFFFFu;  // 0xAARRGGBB, applied to every particle

protected:
    // Puts a particle into the slot at the write index, replacing one there.
    void place(std::unique_ptr<Particle> particle);
    // Empties a slot, deleting its particle.
    void clearSlot(int slot) { slots[size_t(slot)].reset(); }

    const RozAva::TickClock* clock;
    std::vector<std::unique_ptr<Particle>> slots;
    int writeIndex = 0;
    int maxParticles;
    std::vector<std::unique_ptr<ParticleTemplate>> definitions;
};
