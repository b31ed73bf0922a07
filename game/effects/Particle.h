#pragma once

#include <memory>
#include <vector>

#include "engine/core/Function2D.h"
#include "engine/core/Positionable.h"
#include "engine/core/Vector2.h"

class ParticleTemplate;

namespace Dez {
class Camera;
class Graphics;
class Image;
}  // namespace Dez

namespace RozAva {
class Rect;
class TickClock;
}  // namespace RozAva

// One live particle: a small image with its own motion, life span, scale and
// alpha curves, drawn at random from a definition. Its positionable position
// is the base position; sine offsets on top of it give the display position,
// which is what it reports and where it is drawn. It moves by the clock's
// reading of the update and is born, fades, shrinks and spins by the clock as
// it runs; the clock outlives it.
class Particle : public RozAva::Positionable {
public:
    // A particle from a definition, its motion turned by angle (radians).
    Particle(const RozAva::TickClock& clock, ParticleTemplate* tpl, float angle);
    Particle(const Particle& other);
    Particle& operator=(const Particle&) = delete;
    ~Particle() override = default;

    const RozAva::Vector2& getPosition() override;

    // True once the particle has expired.
    virtual bool tick();
    virtual void draw(Dez::Graphics* g, Dez::Camera* camera, float depth);
    virtual void SetPos(const RozAva::Vector2& p);
    virtual void SetPos(float x, float y);
    virtual std::unique_ptr<Particle> clone();
    virtual void draw(Dez::Graphics* g, Dez::Camera* camera, float depth, const RozAva::Rect* source);
    virtual float getScale();
    virtual float getAlpha();
    virtual float getAngle();

    Dez::Image* getImage() const { return image; }
    const RozAva::Vector2& getVelocity() const { return velocity; }
    const RozAva::Vector2& getAcceleration() const { return acceleration; }
    float getLifespan() const { return lifespan; }
    float getDeathTime() const { return deathTime; }
    float getRotationSpeed() const { return rotationSpeed; }
    float getInitialRotation() const { return initialRotation; }
    float getInitialScale() const { return scale; }
    bool isAdditive() const { return additive; }
    const RozAva::TickClock& getClock() const { return *clock; }

protected:
    // A particle without a definition: its maker sets its values.
    explicit Particle(const RozAva::TickClock& clock) : clock(&clock) {}

    float gameTimeNow() const;
    // The part of the life still to come, when the particle has a life.
    bool remainingLife(float& remaining) const;

    const RozAva::TickClock* clock;
    Dez::Image* image = nullptr;
    RozAva::Vector2 velocity;
    RozAva::Vector2 acceleration;
    float dampening = 0.0f;
    float lifespan = 0.0f;
    float deathTime = 0.0f;
    bool additive = false;
    bool directed = false;
    float finalScale = 0.0f;
    bool fade = false;
    float rotationSpeed = 0.0f;
    float initialRotation = 0.0f;
    float scale = 1.0f;
    std::vector<std::unique_ptr<RozAva::Function2D>> offsets;
    RozAva::Vector2 displayPosition;
};
