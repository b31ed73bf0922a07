#pragma once

#include <memory>

#include "physics/ForceField.h"

namespace ZezuZod {

// A uniform force, everywhere or inside a boundary of its own.
class LinearForceField : public ForceField {
public:
    // Keeps a copy of the boundary (null: everywhere); the caller keeps its own.
    LinearForceField(FieldType type, const RozAva::Vector2& force, float linearDamping, float rotationalDamping,
                     RozAva::Boundary* boundary);
    LinearForceField(const LinearForceField& other);
    ~LinearForceField() override;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    RozAva::Boundary* getBoundary() override { return boundary.get(); }
    bool contains(const RozAva::Vector2& p) override;
    void applyForce(Body* body) override;

    void setForce(const RozAva::Vector2& f) { force = f; }
    const RozAva::Vector2& getForce() const { return force; }
    float getLinearDamping() const { return linearDamping; }
    void setLinearDamping(float damping) { linearDamping = damping; }
    float getRotationalDamping() const { return rotationalDamping; }

private:
    std::unique_ptr<RozAva::Boundary> boundary;
    RozAva::Vector2 force;
    float linearDamping;
    float rotationalDamping;
};

}  // namespace ZezuZod
