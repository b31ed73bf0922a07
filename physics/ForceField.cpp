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

void ForceField::pushAndDamp(Body* body, const RozAva::Vector2& push, float linearDamping, float rotationalDamping) {
    if (linearDamping != 0) {
        const RozAva::Vector2 v = body->getVelocity();
        body->addForce(push.x - linearDamping * v.x, push.y - linearDamping * v.y);
    } else {
        body->addForce(push.x, push.y);
    }
    if (rotationalDamping != 0) body->setRotationSpeed(body->getRotationSpeed() * (1 - rotationalDamping));
}

bool ForceField::reversesFor(Body* body) const {
    return body->isAntiGravEnabled() && body->antiGravFactor != 0 && antigravAffected;
}

}  // namespace ZezuZod
