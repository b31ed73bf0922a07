#include "physics/Hinge.h"

#include <cmath>

#include "physics/World.h"

namespace ZezuZod {

Hinge::Hinge(const RozAva::Vector2& at, Body* a, Body* b) : StoppedJoint(a, b, "hinge"), anchor(at) {}

std::unique_ptr<RozAva::Cloneable> Hinge::clone(CopyMap* map) {
    auto copy = std::make_unique<Hinge>(anchor, body1, body2);
    copyStopsTo(*copy);
    return recorded(std::move(copy), map);
}

dJointID Hinge::createOdeJoint(World* world) {
    dJointID joint = dJointCreateHinge(world->getOdeWorld(), nullptr);
    attach(joint);
    dJointSetHingeAnchor(joint, anchor.x, anchor.y, 0);
    // The anchor is set first, where the bodies stand now.
    setAxisFromRecordedStance([joint] { dJointSetHingeAxis(joint, 0, 0, 1); });
    return joint;
}

void Hinge::setOdeParam(int param, float value) {
    dJointSetHingeParam(odeJoint, param, value);
}

void Hinge::addTorque(float torque) {
    if (odeJoint && std::isfinite(torque)) dJointAddHingeTorque(odeJoint, torque);
}

}  // namespace ZezuZod
