#pragma once

#include "physics/ForceField.h"

namespace ZezuZod {

// A force along the radius of a circle, interpolated from the centre to the
// edge; positive pushes outwards.
class RadialForceField : public ForceField {
public:
    RadialForceField(FieldType type, const RozAva::Vector2& centre, float radius, float forceAtCentre,
                     float forceAtEdge, float linearDamping, float rotationalDamping);
    RadialForceField(const RadialForceField& other) = default;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    RozAva::Boundary* getBoundary() override { return nullptr; }
    bool contains(const RozAva::Vector2& p) override;
    void applyForce(Body* body) override;

    const RozAva::Vector2& getCentre() const { return centre; }
    void setCentre(const RozAva::Vector2& c) { centre = c; }
    float getRadius() const { return radius; }

    bool affectsAntiGravBodies = true;

private:
    RozAva::Vector2 centre;
    float forceAtCentre;
    float forceAtEdge;
    float radius;
    float linearDamping;
    float rotationalDamping;
};

}  // namespace ZezuZod
