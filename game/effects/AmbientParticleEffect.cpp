/*
 * Keeps a scene populated with drifting particles. Each tick fetches the scene box, advances the
 * particles in their slots and refills vacant slots through createParticle, which puts the
 * newcomer on an entry line; the first pass then overrides that place with a random one. Until the
 * box is finite nothing moves and the first pass stays pending.
 */
#include "game/effects/AmbientParticleEffect.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/effects/AmbientParticleEffectTemplate.h"
#include "game/effects/ParticleRandom.h"

AmbientParticleEffect::AmbientParticleEffect(const RozAva::TickClock& clock, const std::string& name, float depth,
                                             AmbientParticleEffectTemplate* tpl)
    : BaseParticleEffect(clock, name, depth, tpl), margin(tpl->getMargin()) {}

std::unique_ptr<RozAva::Cloneable> AmbientParticleEffect::clone(CopyMap* map) {
    return recorded(std::make_unique<AmbientParticleEffect>(*this), map);
}

bool AmbientParticleEffect::sceneBox(Box& box) {
    if (!scene) return false;
    box = {scene->getMinX(), scene->getMaxX(), scene->getMinY(), scene->getMaxY()};
    // The default bounds are the largest floats: their width is infinite.
    bool finite = std::isfinite(box.maxX - box.minX) && std::isfinite(box.maxY - box.minY) &&
                  std::isfinite(box.minX - margin) && std::isfinite(box.maxX + margin) &&
                  std::isfinite(box.minY - margin) && std::isfinite(box.maxY + margin);
    // The flag keeps a waiting effect from logging on every tick; a copy made afterwards inherits
    // it and stays silent.
    if (!finite && !waitingLogged) {
        RozAva::debugLog("ambient effect '%s' waits for finite scene bounds\n", id.c_str());
        waitingLogged = true;
    }
    return finite;
}

bool AmbientParticleEffect::tick() {
    if (!enabled) return false;
    Box box;
    if (!sceneBox(box)) return false;
    for (int j = 0; j < maxParticles; ++j) {
        if (Particle* particle = slots[size_t(j)].get()) {
            bool dead = particle->tick();
            const RozAva::Vector2& p = particle->getPosition();
            bool out = p.x > box.maxX + margin || p.x < box.minX - margin || p.y > box.maxY + margin ||
                       p.y < box.minY - margin;
            // A particle exactly on the margin edge still counts as inside: with maxX 800 and
            // margin 50, x = 850 stays and 851 goes.
            if (!dead && !out) continue;
            clearSlot(j);
        }
        std::unique_ptr<Particle> fresh = createParticle();
        // Without a new particle the slot gets another try on the next tick.
        if (!fresh) continue;
        if (firstTick) {
            float y = ParticleRandom::between(box.minY, box.maxY);
            float x = ParticleRandom::between(box.minX, box.maxX);
            fresh->SetPos(x, y);
        }
        slots[size_t(j)] = std::move(fresh);
    }
    // Cleared only after the loop, so that the scattering covers all slots and not just the first.
    firstTick = false;
    return false;
}

std::unique_ptr<Particle> AmbientParticleEffect::createParticle() {
    Box box;
    if (!sceneBox(box)) return nullptr;
    // Must come before the placement, which reads the particle's velocity.
    std::unique_ptr<Particle> particle = BaseParticleEffect::createParticle();
    if (particle) placeOnEntryLine(particle.get(), box);
    return particle;
}

void AmbientParticleEffect::placeOnEntryLine(Particle* particle, const Box& box) {
    const float vx = particle->getVelocity().x;
    const float vy = particle->getVelocity().y;
    const float width = box.maxX - box.minX;
    const float height = box.maxY - box.minY;
    const float r = ParticleRandom::unit();
    // A start on the scene box's diagonal that runs across the direction of travel.
    const float x0 = box.minX + r * width;
    const float y0 = vx * vy > 0.0f ? box.minY + (1.0f - r) * height : box.minY + r * height;

    // The entry lines lie one unit inside the margin box, on the sides the
    // particle comes from.
    const float entryY = vy < 0.0f ? box.maxY + margin - 1.0f : box.minY - margin + 1.0f;
    // Starting inside the margin box keeps tick from dropping the newcomer as already out.
    const float entryX = vx > 0.0f ? box.minX - margin + 1.0f : box.maxX + margin - 1.0f;
    // A zero velocity component never meets the matching line, and tracing back to it would divide
    // by zero.
    bool haveHorizontal = vy != 0.0f;
    bool haveVertical = vx != 0.0f;
    RozAva::Vector2 onHorizontal, onVertical;
    if (haveHorizontal) onHorizontal = RozAva::Vector2(x0 + (entryY - y0) / vy * vx, entryY);
    if (haveVertical) onVertical = RozAva::Vector2(entryX, y0 + (entryX - x0) / vx * vy);
    auto distance = [&](const RozAva::Vector2& p) { return std::hypot(p.x - x0, p.y - y0); };

    if (haveHorizontal && haveVertical) {
        // The nearer crossing is the one on the margin box. With a box of 0 to 100 both ways,
        // margin 10, velocity (1, 1) and r = 0.25, the start is (25, 75); tracing back gives (-59,
        // -9) and (-9, 41). The second is nearer and is used, while the first lies beyond the
        // margin and would be dropped.
        particle->SetPos(distance(onHorizontal) < distance(onVertical) ? onHorizontal : onVertical);
    } else if (haveHorizontal) {
        particle->SetPos(onHorizontal);
    } else if (haveVertical) {
        particle->SetPos(onVertical);
    } else {
        particle->SetPos(x0, y0);  // a particle that does not move stays where it starts
    }
}
