#include "physics/Joint.h"

#include "engine/core/Log.h"
#include "physics/Body.h"

namespace ZezuZod {

namespace {

dBodyID odeBodyOf(Body* body) {
    return body ? body->getOdeBody() : nullptr;
}

RozAva::Vector2 planar(const dVector3 v) {
    return RozAva::Vector2(float(v[0]), float(v[1]));
}

}  // namespace

Joint::Joint(Body* first, Body* second) : body1(first), body2(second) {}

void Joint::remap(CopyMap& map) {
    for (Body** body : {&body1, &body2}) {
        if (!*body) continue;
        auto it = map.find(*body);
        *body = it == map.end() ? nullptr : dynamic_cast<Body*>(it->second);
    }
}

void Joint::attach(dJointID joint) {
    dBodyID a = odeBodyOf(body1);
    dBodyID b = odeBodyOf(body2);
    if (a && a == b) {
        // ODE cannot join a body to itself.
        RozAva::debugLog("joint of body '%s' to itself left unattached\n", body1->getId().c_str());
        return;
    }
    dJointAttach(joint, a, b);
}

void Joint::addedToWorld(World* world) {
    odeJoint = createOdeJoint(world);
    dJointSetData(odeJoint, this);
    if (feedback) dJointSetFeedback(odeJoint, feedback.get());
}

void Joint::removedFromWorld() {
    if (!odeJoint) return;
    dJointDestroy(odeJoint);
    odeJoint = nullptr;
}

void Joint::setFeedbackEnabled(bool on) {
    if (on) {
        if (!feedback) feedback = std::make_unique<dJointFeedback>();
        if (odeJoint) dJointSetFeedback(odeJoint, feedback.get());
        return;
    }
    if (odeJoint) dJointSetFeedback(odeJoint, nullptr);
    feedback.reset();
}

const RozAva::Vector2& Joint::getBody1Force() {
    if (feedback) body1Force = planar(feedback->f1);
    return body1Force;
}

const RozAva::Vector2& Joint::getBody2Force() {
    if (feedback) body2Force = planar(feedback->f2);
    return body2Force;
}

const RozAva::Vector2& Joint::getBody1Torque() {
    if (feedback) body1Torque = planar(feedback->t1);
    return body1Torque;
}

const RozAva::Vector2& Joint::getBody2Torque() {
    if (feedback) body2Torque = planar(feedback->t2);
    return body2Torque;
}

}  // namespace ZezuZod
