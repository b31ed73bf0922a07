#pragma once

#include "engine/core/Tickable.h"

class SimpleParticleEffect;

// Puts a particle effect into the scene of the current state's level, which
// then owns it.
class EffectLauncher : public RozAva::Tickable {
public:
    explicit EffectLauncher(SimpleParticleEffect* effect);

    bool tick() override;
    void cancel() override;

private:
    SimpleParticleEffect* effect;
};
