#include "physics/RadialForceField.h"

#include <cmath>

#include "physics/Body.h"

namespace ZezuZod {

namespace {

constexpr float kReferenceMass = 40.0f;  // mass units, as Body::getMass gives them

}  // namespace

RadialForceField::RadialForceField(FieldType type, const RozAva::Vector2& c, float r, float atCentre, float atEdge,
                                   float linear, float rotational)
    : ForceField(type),
      centre(c),
      forceAtCentre(atCentre),
      forceAtEdge(atEdge),
      radius(r),
      linearDamping(linear),
      rotationalDamping(rotational) {}

std::unique_ptr<RozAva::Cloneable> RadialForceField::clone(CopyMap* map) {
    return recorded(std::make_unique<RadialForceField>(*this), map);
}

bool RadialForceField::contains(const RozAva::Vector2& p) {
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    return std::sqrt(dx * dx + dy * dy) <= radius;
}

void RadialForceField::applyForce(Body* body) {
    if (body->isStackingBall()) return;
    const bool antiGrav = body->isAntiGravEnabled() && body->antiGravFactor != 0;
    if (!affectsAntiGravBodies && antiGrav) return;
    const RozAva::Vector2& p = body->getPosition();
    const RozAva::Vector2 d(p.x - centre.x, p.y - centre.y);
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // No direction at the centre and no area without a radius: pushing there
    // would hand ODE a NaN.
    if (!(len > 0) || !(radius > 0)) return;
    const float t = len / radius;
    if (t > 1 || !enabled) return;
    const float massShare = body->getMass() / kReferenceMass;
    const float m = forceAtEdge + (forceAtCentre - forceAtEdge) * (1 - t) * massShare;
    float s = m * massShare / len;
    if (reversesFor(body)) s *= -body->antiGravFactor;
    body->addForce(d.x * s, d.y * s);
    applyDamping(body, linearDamping, rotationalDamping);
}

}  // namespace ZezuZod
