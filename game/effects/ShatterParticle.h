#pragma once

#include "engine/core/Rect.h"
#include "game/effects/Particle.h"

// One piece of a shattered image: a particle that draws only its part of the
// image. Pieces are never copied.
class ShatterParticle : public Particle {
public:
    ShatterParticle(const RozAva::TickClock& clock, Dez::Image* image, const RozAva::Rect& source,
                    const RozAva::Vector2& velocity, const RozAva::Vector2& acceleration, float dampening,
                    float lifespan, float finalScale, bool fade, float rotationSpeed, float rotation, float scale);

    using Particle::draw;
    void draw(Dez::Graphics* g, Dez::Camera* camera, float depth) override;
    // Null: a copied level or scene leaves its flying pieces behind.
    std::unique_ptr<Particle> clone() override;

    const RozAva::Rect& getSource() const { return source; }

private:
    RozAva::Rect source;
};
