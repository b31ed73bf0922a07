#pragma once

#include "engine/core/Tickable.h"

class SimpleParticleEffect;

// Stops a particle effect's steady emission; its live particles run out.
class EmitStopper : public RozAva::Tickable {
public:
    explicit EmitStopper(SimpleParticleEffect* effect);

    bool tick() override;
    void cancel() override;

private:
    SimpleParticleEffect* effect;
};
