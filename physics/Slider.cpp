#include "physics/Slider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "physics/World.h"

namespace ZezuZod {

Slider::Slider(const RozAva::Vector2& direction, Body* a, Body* b) : StoppedJoint(a, b, "slider"), axis(direction) {}

std::unique_ptr<RozAva::Cloneable> Slider::clone(CopyMap* map) {
    auto copy = std::make_unique<Slider>(axis, body1, body2);
    copyStopsTo(*copy);
    return recorded(std::move(copy), map);
}

dJointID Slider::createOdeJoint(World* world) {
    dJointID joint = dJointCreateSlider(world->getOdeWorld(), nullptr);
    attach(joint);
    RozAva::Vector2 direction = axis;
    // ODE cannot normalise a zero-length axis.
    if (!(std::hypot(direction.x, direction.y) > 0)) {
        RozAva::debugLog("slider without an axis direction: sliding along x\n");
        direction = RozAva::Vector2(1, 0);
    }
    setAxisFromRecordedStance([joint, direction] { dJointSetSliderAxis(joint, direction.x, direction.y, 0); });
    return joint;
}

void Slider::setOdeParam(int param, float value) {
    dJointSetSliderParam(odeJoint, param, value);
}

void Slider::addForce(float force) {
    if (odeJoint && std::isfinite(force)) dJointAddSliderForce(odeJoint, force);
}

}  // namespace ZezuZod
