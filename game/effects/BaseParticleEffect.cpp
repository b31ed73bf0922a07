/*
 * Keeps particles in a ring of fixed size and carries them from emission to expiry. Emission makes
 * particles from randomly picked definitions, moves them to the effect's place and puts them in at
 * the write index; ticking empties the slots of expired ones, and drawing walks the ring from the
 * write index. The write index ties these together: it marks both the next slot to fill and the
 * start of the drawing order.
 */
#include "game/effects/BaseParticleEffect.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/graphics/Graphics.h"
#include "game/effects/AbstractParticleEffectTemplate.h"

// A negative maximum becomes an empty ring. The slots are declared before maxParticles, so their
// size is already known when it is read here.
BaseParticleEffect::BaseParticleEffect(const RozAva::TickClock& clock, const std::string& name, float depth,
                                       AbstractParticleEffectTemplate* tpl)
    : Effect(name, depth, tpl), clock(&clock), slots(size_t(std::max(0, tpl->getMaxParticles()))),
      maxParticles(int(slots.size())) {
    for (const auto& definition : tpl->getDefinitions())
        definitions.push_back(std::make_unique<ParticleTemplate>(definition.get()));
}

BaseParticleEffect::BaseParticleEffect(const RozAva::TickClock& clock, const std::string& name, float depth,
                                       int maxParticles)
    : Effect(name, depth, nullptr), clock(&clock), slots(size_t(std::max(0, maxParticles))),
      maxParticles(int(slots.size())) {}

BaseParticleEffect::BaseParticleEffect(const BaseParticleEffect& other)
    : Effect(other),
      enabled(other.enabled),
      color(other.color),
      clock(other.clock),
      slots(other.slots.size()),
      writeIndex(other.writeIndex),
      maxParticles(other.maxParticles) {
    // Clones keep their slot numbers, since the copied write index marks the oldest place in the
    // ring.
    for (size_t i = 0; i < slots.size(); ++i) {
        if (other.slots[i]) slots[i] = other.slots[i]->clone();
    }
    for (const auto& definition : other.definitions)
        definitions.push_back(std::make_unique<ParticleTemplate>(definition.get()));
}

// Particles go before their definitions.
BaseParticleEffect::~BaseParticleEffect() {
    // Members are destroyed in reverse order of declaration, which would free the definitions
    // first, so the ring is emptied by hand.
    slots.clear();
}

int BaseParticleEffect::getParticleCount() const {
    int count = 0;
    for (const auto& slot : slots) count += slot ? 1 : 0;
    return count;
}

std::unique_ptr<Particle> BaseParticleEffect::createParticle() {
    if (definitions.empty()) return nullptr;
    ParticleTemplate* definition = definitions[size_t(std::rand()) % definitions.size()].get();
    return std::make_unique<Particle>(*clock, definition, getRotation());
}

void BaseParticleEffect::place(std::unique_ptr<Particle> particle) {
    if (maxParticles == 0) return;  // a ring without slots keeps nothing
    slots[size_t(writeIndex)] = std::move(particle);
    writeIndex = (writeIndex + 1) % maxParticles;
}

void BaseParticleEffect::emit(int count) {
    if (maxParticles == 0) return;
    // With 10 slots, write index 3 and a count of 25, the index jumps to (3 + 25 - 10) % 10 = 8
    // and 10 particles are made. It ends at 8 again, just where 25 single placements would have
    // left it.
    if (count > maxParticles) {
        // Only the last ring-full survives: skip making the ones it replaces.
        writeIndex = int((int64_t(writeIndex) + count - maxParticles) % maxParticles);
        count = maxParticles;
    }
    for (int n = 0; n < count; ++n) {
        std::unique_ptr<Particle> particle = createParticle();
        if (!particle) return;
        const RozAva::Vector2& at = particle->getPosition();
        const RozAva::Vector2& origin = getPosition();
        // The particle's starting position counts as an offset from the effect and is converted
        // once, here.
        particle->SetPos(at.x + origin.x, at.y + origin.y);
        place(std::move(particle));
    }
}

bool BaseParticleEffect::tick() {
    SceneObject::tick();
    // A disabled effect reports false, so it does not count as finished while its particles stand
    // still.
    if (!enabled) return false;
    bool anyLeft = false;
    for (auto& slot : slots) {
        if (!slot) continue;
        if (slot->tick()) slot.reset();
        else anyLeft = true;
    }
    return !anyLeft;
}

void BaseParticleEffect::draw(Dez::Graphics* g, Dez::Camera* camera) {
    if (!enabled) return;
    g->pushDebug("BaseParticleEffect");
    const bool zTest = g->isZTestEnabled();
    const bool alphaTest = g->isAlphaTestEnabled();
    g->setZTestEnabled(false);
    g->setAlphaTestEnabled(false);
    g->setColorizationEnabled(true);
    g->setColor(color);
    for (int j = 0; j < maxParticles; ++j) {
        // With 4 slots and write index 1 the order is 1, 2, 3, 0, so newer particles cover older
        // ones.
        Particle* particle = slots[size_t((j + writeIndex) % maxParticles)].get();
        if (particle) particle->draw(g, camera, depth);
    }
    g->setColorizationEnabled(false);
    g->setZTestEnabled(zTest);
    g->setAlphaTestEnabled(alphaTest);
    g->popDebug();
}
