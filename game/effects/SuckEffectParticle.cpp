/*
 * Moves a particle along a straight line by a fraction whose speed grows each tick, so after n
 * ticks the fraction is progressAcceleration * n * (n + 1) / 2.
 */
#include "game/effects/SuckEffectParticle.h"

#include <algorithm>

SuckEffectParticle::SuckEffectParticle(const RozAva::TickClock& clock, ParticleTemplate* tpl, float startX,
                                       float startY, const RozAva::Vector2& target, float progressAcceleration)
    : Particle(clock, tpl, 0.0f), start(startX, startY), target(target), progressAcceleration(progressAcceleration) {}

bool SuckEffectParticle::tick() {
    alpha = std::min(1.0f, alpha + 0.01f);
    progressSpeed += progressAcceleration;
    progress += progressSpeed;
    // Finishes before SetPos, so no position past the target is set. With an acceleration of 0.001
    // the 44th tick reaches 0.99 and the 45th, at 1.035, ends it.
    if (progress > 1.0f) return true;
    SetPos(start.x + (target.x - start.x) * progress, start.y + (target.y - start.y) * progress);
    return false;
}

std::unique_ptr<Particle> SuckEffectParticle::clone() {
    return std::make_unique<SuckEffectParticle>(*this);
}

float SuckEffectParticle::getAlpha() {
    return alpha;
}
