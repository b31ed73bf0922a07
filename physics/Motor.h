#pragma once

#include "physics/Joint.h"

namespace ZezuZod {

// An angular motor about z that drives a body (or a pair) toward a rotation
// speed with at most a given torque.
class Motor : public Joint {
public:
    // Kept with the motor and copied, for the game's use; the motor itself
    // does not look at it. A motor on a single body is anchored to the world.
    enum AnchorType { ANCHOR_BODY = 0, ANCHOR_WORLD = 1 };

    explicit Motor(Body* body);
    Motor(Body* a, Body* b, AnchorType type);

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void addedToWorld(World* world) override;
    dJointID createOdeJoint(World* world) override;

    void setRotationSpeed(float speed);
    void setMaxForce(float force);
    float getRotationSpeed() const { return rotationSpeed; }
    float getMaxForce() const { return maxForce; }
    AnchorType getAnchorType() const { return anchorType; }

private:
    AnchorType anchorType;
    float rotationSpeed = 0.0f;
    float maxForce = 0.0f;
};

}  // namespace ZezuZod
