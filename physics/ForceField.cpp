#include "physics/ForceField.h"

#include "physics/Body.h"
#include "physics/ForceFieldListener.h"

namespace ZezuZod {

void ForceField::handleBodyEnter(Body* body) {
    if (listener) listener->handleBodyEnter(this, body);
}

void ForceField::handleBodyExit(Body* body) {
    if (listener) listener->handleBodyExit(this, body);
}

void ForceField::applyDamping(Body* body, float linearDamping, float rotationalDamping) {
    if (linearDamping != 0) {
        const RozAva::Vector2 v = body->getVelocity();
        body->addForce(-linearDamping * v);
    }
    if (rotationalDamping != 0) body->setRotationSpeed(body->getRotationSpeed() * (1 - rotationalDamping));
}

bool ForceField::reversesFor(Body* body) const {
    return body->isAntiGravEnabled() && body->antiGravFactor != 0 && antigravAffected;
}

}  // namespace ZezuZod
