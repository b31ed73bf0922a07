#pragma once

#include "engine/core/Vector2.h"
#include "game/effects/SimpleParticleEffect.h"

class LevelExit;

namespace RozAva {
class TickClock;
}

// The dust the level's exit pulls in: particles appear on a ring of 0.7 to
// 1.1 times the suction radius around the exit and are drawn into its centre;
// while the exit sucks intensely there are sixty times as many, twelve times
// as quick to speed up, and the suction's begin and loop sounds play. The
// effect keeps the exit's centre and radius from when it was made, so it
// needs no level to run. It emits for as long as it lives.
class SuckEffect : public SimpleParticleEffect {
public:
    // Centred on the exit, when one is given; otherwise on the origin with a
    // radius of 0 until setSuction.
    SuckEffect(const RozAva::TickClock& clock, float depth, bool intense, LevelExit* exit = nullptr);
    // A copy with the same intense flag and pull; it starts no sound.
    SuckEffect(const SuckEffect& other) = default;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    std::unique_ptr<Particle> createParticle() override;

    void setIntense(bool value);
    bool isIntense() const { return intense; }
    float getPull() const { return pull; }
    // Moves the ring: the exit's world position and its suction radius.
    void setSuction(const RozAva::Vector2& centre, float radius);
    const RozAva::Vector2& getCentre() const { return centre; }
    float getRadius() const { return radius; }

    // Stops the looping suction sound, whichever effect started it, and plays
    // the end sound.
    static void stopLoopingSound();

private:
    bool intense = false;
    float pull;  // the base progress acceleration of new particles
    RozAva::Vector2 centre;
    float radius = 0.0f;
};
