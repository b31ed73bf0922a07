#pragma once

#include "physics/StoppedJoint.h"

namespace ZezuZod {

// A hinge about the z axis through an anchor point, with optional angle stops.
class Hinge : public StoppedJoint {
public:
    Hinge(const RozAva::Vector2& anchor, Body* a, Body* b);

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    dJointID createOdeJoint(World* world) override;

    void addTorque(float torque);

    const RozAva::Vector2& getAnchor() const { return anchor; }
    float getLoStop() const { return loStop; }
    float getHiStop() const { return hiStop; }

protected:
    void setOdeParam(int param, float value) override;

private:
    RozAva::Vector2 anchor;
};

}  // namespace ZezuZod
