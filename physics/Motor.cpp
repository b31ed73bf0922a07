#include "physics/Motor.h"

#include <cmath>

#include "engine/core/Log.h"
#include "physics/World.h"

namespace ZezuZod {

namespace {

bool usable(float value, const char* what) {
    if (std::isfinite(value)) return true;
    RozAva::debugLog("motor %s %g refused\n", what, value);
    return false;
}

}  // namespace

Motor::Motor(Body* body) : Joint(body, nullptr), anchorType(ANCHOR_WORLD) {}

Motor::Motor(Body* a, Body* b, AnchorType type) : Joint(a, b), anchorType(type) {}

std::unique_ptr<RozAva::Cloneable> Motor::clone(CopyMap* map) {
    auto copy = std::make_unique<Motor>(body1, body2, anchorType);
    copy->rotationSpeed = rotationSpeed;
    copy->maxForce = maxForce;
    return recorded(std::move(copy), map);
}

dJointID Motor::createOdeJoint(World* world) {
    dJointID joint = dJointCreateAMotor(world->getOdeWorld(), nullptr);
    attach(joint);
    dJointSetAMotorNumAxes(joint, 1);
    dJointSetAMotorAxis(joint, 0, 1, 0, 0, 1);
    dJointSetAMotorParam(joint, dParamVel, rotationSpeed);
    return joint;
}

void Motor::addedToWorld(World* world) {
    Joint::addedToWorld(world);
    dJointSetAMotorParam(odeJoint, dParamVel, rotationSpeed);
    dJointSetAMotorParam(odeJoint, dParamFMax, maxForce);
}

void Motor::setRotationSpeed(float speed) {
    if (!usable(speed, "speed")) return;
    rotationSpeed = speed;
    if (odeJoint) dJointSetAMotorParam(odeJoint, dParamVel, speed);
}

void Motor::setMaxForce(float force) {
    if (!usable(force, "maximum force")) return;
    maxForce = force;
    if (odeJoint) dJointSetAMotorParam(odeJoint, dParamFMax, force);
}

}  // namespace ZezuZod
