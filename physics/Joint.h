#pragma once

#include <ode/ode.h>

#include <memory>

#include "engine/core/Cloneable.h"
#include "engine/core/Vector2.h"

namespace ZezuZod {

class Body;
class World;

// A constraint between two bodies (either may be null for the static world).
// Its ODE joint exists only while it is in a world.
class Joint : public RozAva::Cloneable {
public:
    Joint(Body* body1, Body* body2);
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;
    ~Joint() override = default;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override = 0;
    void remap(CopyMap& map) override;
    virtual void addedToWorld(World* world);
    virtual void removedFromWorld();
    virtual dJointID createOdeJoint(World* world) = 0;

    void setFeedbackEnabled(bool on);
    const RozAva::Vector2& getBody1Force();
    const RozAva::Vector2& getBody2Force();
    const RozAva::Vector2& getBody1Torque();
    const RozAva::Vector2& getBody2Torque();

    dJointID getOdeJoint() const { return odeJoint; }
    Body* getBody1() const { return body1; }
    Body* getBody2() const { return body2; }

protected:
    // Attaches a freshly created ODE joint to the two bodies' ODE bodies.
    void attach(dJointID joint);

    dJointID odeJoint = nullptr;
    Body* body1;
    Body* body2;
    // Present while feedback is on: ODE writes the joint's forces into it.
    std::unique_ptr<dJointFeedback> feedback;
    RozAva::Vector2 body1Force;
    RozAva::Vector2 body2Force;
    RozAva::Vector2 body1Torque;
    RozAva::Vector2 body2Torque;
};

}  // namespace ZezuZod
