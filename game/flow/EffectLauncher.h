#pragma once

#include <memory>

#include "engine/core/Tickable.h"

class SimpleParticleEffect;

// Puts a particle effect into the scene of the current state's level, which
// then owns it. Until then the launcher owns it, and a launcher dropped
// before it launched takes the effect with it.
class EffectLauncher : public RozAva::Tickable {
public:
    explicit EffectLauncher(std::unique_ptr<SimpleParticleEffect> effect);
    ~EffectLauncher() override;

    bool tick() override;
    void cancel() override;

private:
    std::unique_ptr<SimpleParticleEffect> effect;
};
