#include "physics/StoppedJoint.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace ZezuZod {

StoppedJoint::StoppedJoint(Body* a, Body* b, const char* jointKind)
    : Joint(a, b),
      loStop(-std::numeric_limits<float>::infinity()),
      hiStop(std::numeric_limits<float>::infinity()),
      kind(jointKind) {}

void StoppedJoint::copyStopsTo(StoppedJoint& copy) const {
    copy.loStop = loStop;
    copy.hiStop = hiStop;
    copy.bounce = bounce;
    copy.stopERP = stopERP;
    copy.stopCFM = stopCFM;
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
