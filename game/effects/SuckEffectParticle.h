#pragma once

#include "engine/core/Vector2.h"
#include "game/effects/Particle.h"

// A speck of dust drawn into the exit: it fades in over 100 updates and
// travels from its start point to the target with a speed that grows by the
// same amount every update, and goes once it arrives.
class SuckEffectParticle : public Particle {
public:
    SuckEffectParticle(const RozAva::TickClock& clock, ParticleTemplate* tpl, float startX, float startY,
                       const RozAva::Vector2& target, float progressAcceleration);
    SuckEffectParticle(const SuckEffectParticle& other) = default;

    bool tick() override;
    std::unique_ptr<Particle> clone() override;
    float getAlpha() override;

    float getProgress() const { return progress; }
    float getProgressAcceleration() const { return progressAcceleration; }
    const RozAva::Vector2& getStart() const { return start; }
    const RozAva::Vector2& getTarget() const { return target; }

private:
    RozAva::Vector2 start;
    RozAva::Vector2 target;
    float progress = 0.0f;  // 0 at the start point, 1 at the target
    float progressSpeed = 0.0f;
    float progressAcceleration;
    float alpha = 0.0f;
};
