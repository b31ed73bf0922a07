#pragma once

#include "physics/StoppedJoint.h"

namespace ZezuZod {

// A slider along an axis in the plane, with optional distance stops.
class Slider : public StoppedJoint {
public:
    Slider(const RozAva::Vector2& axis, Body* a, Body* b);

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    dJointID createOdeJoint(World* world) override;

    void addForce(float force);

    const RozAva::Vector2& getAxis() const { return axis; }

protected:
    void setOdeParam(int param, float value) override;

private:
    RozAva::Vector2 axis;
};

}  // namespace ZezuZod
