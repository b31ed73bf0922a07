#pragma once

#include <memory>
#include <string>

#include "engine/scene/SceneObject.h"

class SimpleParticleEffect;

// A burning circle of a level: its flame is a particle effect that follows it,
// and balls that come inside its circle catch fire (the level tests them).
class Fire : public Dez::SceneObject {
public:
    // Without a particles name (or with one the effects file lacks) the fire
    // burns unseen.
    Fire(const std::string& id, float radius, float depth, const char* particlesName);
    ~Fire() override;
    Fire& operator=(const Fire&) = delete;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override;
    bool tick() override;
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;

    SimpleParticleEffect* getFlame() const { return flame.get(); }

private:
    Fire(const Fire& other);

    std::unique_ptr<SimpleParticleEffect> flame;
};
