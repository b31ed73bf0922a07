/*
 * Keeps the stops of a joint, with their bounce, ERP and CFM, in plain fields and mirrors them
 * into ODE through setOdeParam. The setters write a field at any time and reach ODE only while a
 * joint exists there; entering a world sends all five. The stance the stops are measured from is
 * recorded once and travels with the stops into a copy.
 */
#include "physics/StoppedJoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "physics/Body.h"

namespace ZezuZod {

StoppedJoint::StoppedJoint(Body* a, Body* b, const char* jointKind)
    : Joint(a, b),
      loStop(-std::numeric_limits<float>::infinity()),
      hiStop(std::numeric_limits<float>::infinity()),
      kind(jointKind) {}

// Writes fields only, so it must run before the copy enters a world, where addedToWorld passes
// them to ODE.
void StoppedJoint::copyStopsTo(StoppedJoint& copy) const {
    copy.loStop = loStop;
    copy.hiStop = hiStop;
    copy.bounce = bounce;
    copy.stopERP = stopERP;
    copy.stopCFM = stopCFM;
    copy.hasRecordedStance = hasRecordedStance;
    copy.recordedStance = recordedStance;
}

namespace {

dBodyID odeBodyOf(Body* body) {
    return body ? body->getOdeBody() : nullptr;
}

}  // namespace

void StoppedJoint::setAxisFromRecordedStance(const std::function<void()>& setAxis) {
    // The body that moves is the first one ODE knows; the other, or the
    // world, is the frame the stance is measured in.
    dBodyID moved = odeBodyOf(body1);
    dBodyID frame = odeBodyOf(body2);
    // After the swap frame is null, so a joint whose second body alone is live is measured against
    // the world's origin at angle 0.
    if (!moved) std::swap(moved, frame);
    if (!moved) {
        setAxis();
        return;
    }
    const dReal* mp = dBodyGetPosition(moved);
    const double ma = Body::zAngleOf(dBodyGetRotation(moved));
    const double fx = frame ? dBodyGetPosition(frame)[0] : 0.0;
    const double fy = frame ? dBodyGetPosition(frame)[1] : 0.0;
    const double fa = frame ? Body::zAngleOf(dBodyGetRotation(frame)) : 0.0;
    if (!hasRecordedStance) {
        const double dx = mp[0] - fx, dy = mp[1] - fy;
        // Turns the offset back by the frame's angle: with the frame at (2, 0) turned 90 degrees
        // and the body at (2, 3), the stance is x 3, y 0.
        recordedStance.x = dx * std::cos(fa) + dy * std::sin(fa);
        recordedStance.y = -dx * std::sin(fa) + dy * std::cos(fa);
        recordedStance.angle = ma - fa;
        hasRecordedStance = true;
        setAxis();
        return;
    }
    const Stance& r = recordedStance;
    // Copied by value, since ODE returns pointers into the body that the calls below overwrite.
    dVector3 keptPosition = {mp[0], mp[1], mp[2], 0};
    dQuaternion keptTurn;
    std::copy(dBodyGetQuaternion(moved), dBodyGetQuaternion(moved) + 4, keptTurn);
    dQuaternion turn;
    dQFromAxisAndAngle(turn, 0, 0, 1, fa + r.angle);
    // The inverse of the recording: that stance with the frame now at (5, 1), unturned, gives (8,
    // 1).
    dBodySetPosition(moved, fx + r.x * std::cos(fa) - r.y * std::sin(fa), fy + r.x * std::sin(fa) + r.y * std::cos(fa),
                     keptPosition[2]);
    dBodySetQuaternion(moved, turn);
    setAxis();
    dBodySetPosition(moved, keptPosition[0], keptPosition[1], keptPosition[2]);
    dBodySetQuaternion(moved, keptTurn);
}

void StoppedJoint::addedToWorld(World* world) {
    Joint::addedToWorld(world);
    setOdeParam(dParamBounce, bounce);
    setOdeParam(dParamHiStop, hiStop);
    setOdeParam(dParamLoStop, loStop);
    setOdeParam(dParamStopERP, stopERP);
    setOdeParam(dParamStopCFM, stopCFM);
}

void StoppedJoint::setParam(int param, float value, float& field) {
    // A refused NaN leaves the old value in force; infinity passes and lifts a stop.
    if (std::isnan(value)) {
        RozAva::debugLog("%s parameter %d: NaN refused\n", kind, param);
        return;
    }
    field = value;
    if (odeJoint) setOdeParam(param, value);
}

void StoppedJoint::setLoStop(float value) {
    setParam(dParamLoStop, value, loStop);
}

void StoppedJoint::setHiStop(float value) {
    setParam(dParamHiStop, value, hiStop);
}

void StoppedJoint::setBounce(float value) {
    setParam(dParamBounce, value, bounce);
}

void StoppedJoint::setStopERP(float erp) {
    setParam(dParamStopERP, erp, stopERP);
}

void StoppedJoint::setStopCFM(float cfm) {
    setParam(dParamStopCFM, cfm, stopCFM);
}

}  // namespace ZezuZod
