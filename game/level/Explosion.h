#pragma once

#include "engine/core/Vector2.h"
#include "physics/Body.h"

// A burst that pushes the geometry it overlaps: a static circle whose mass is
// the push. It acts during two world steps: the world deletes a body as soon
// as its tick reports it killed, so it kills itself on its third tick.
class Explosion : public ZezuZod::Body {
public:
    static constexpr unsigned long CATEGORY = 0x1000;

    Explosion(const RozAva::Vector2& position, float radius, float force);

    bool tick() override;
    float getRadius() const { return radius; }
    float getForce() const { return force; }

private:
    float radius;
    float force;
    int ticks = 0;
};
