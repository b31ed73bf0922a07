#include "physics/LinearForceField.h"

#include "engine/core/Boundary.h"
#include "physics/Body.h"

namespace ZezuZod {

namespace {

// Gravity is given for a body of this mass and scales with the body's mass.
constexpr float kGravityReferenceMass = 40.0f;  // mass units, as Body::getMass gives them

}  // namespace

LinearForceField::LinearForceField(FieldType type, const RozAva::Vector2& f, float linear, float rotational,
                                   RozAva::Boundary* area)
    : ForceField(type),
      boundary(area ? area->clone() : nullptr),
      force(f),
      linearDamping(linear),
      rotationalDamping(rotational) {}

LinearForceField::LinearForceField(const LinearForceField& other)
    : ForceField(other),
      boundary(other.boundary ? other.boundary->clone() : nullptr),
      force(other.force),
      linearDamping(other.linearDamping),
      rotationalDamping(other.rotationalDamping) {}

LinearForceField::~LinearForceField() = default;

std::unique_ptr<RozAva::Cloneable> LinearForceField::clone(CopyMap* map) {
    return recorded(std::make_unique<LinearForceField>(*this), map);
}

bool LinearForceField::contains(const RozAva::Vector2& p) {
    return !boundary || boundary->contains(p);
}

void LinearForceField::applyForce(Body* body) {
    if (!enabled || (geomOnly && !body->isGeom())) return;
    float s = type == FIELD_GRAVITY ? body->getMass() / kGravityReferenceMass : 1.0f;
    if (reversesFor(body)) s *= -body->antiGravFactor;
    body->addForce(force * s);
    applyDamping(body, linearDamping, rotationalDamping);
}

}  // namespace ZezuZod
