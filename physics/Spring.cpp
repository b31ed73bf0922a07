#include "physics/Spring.h"

#include <algorithm>
#include <cmath>

#include "physics/World.h"

namespace ZezuZod {

namespace {

// The damping force never exceeds this share of the spring force.
constexpr float kDampingCap = 0.15f;

Body* copyOf(Body* body, RozAva::Cloneable::CopyMap& map) {
    if (!body) return nullptr;
    auto it = map.find(body);
    return it == map.end() ? nullptr : dynamic_cast<Body*>(it->second);
}

}  // namespace

Spring::Spring(const std::string& id, Body* a, Body* b, float damping, float naturalLength, float extensionConstant,
               float compressionConstant, float maxForce)
    : Body(id, 1),
      bodyA(a),
      bodyB(b),
      damping(damping),
      maxForce(maxForce),
      naturalLength(naturalLength),
      extensionConstant(extensionConstant),
      compressionConstant(compressionConstant) {}

bool Spring::tick() {
    applyForces();
    return false;
}

void Spring::addedToWorld(World* w) {
    if (getGeomCount() == 0) {
        recordWorld(w);
        return;
    }
    Body::addedToWorld(w);
}

float Spring::getLength() {
    if (!bodyA || !bodyB) return 0;
    const RozAva::Vector2& a = bodyA->getPosition();
    const RozAva::Vector2& b = bodyB->getPosition();
    return length(a - b);
}

float Spring::applyForces() {
    if (!active || !bodyA || !bodyB) return 0;
    const RozAva::Vector2 pa = bodyA->getPosition();
    const RozAva::Vector2 pb = bodyB->getPosition();
    const RozAva::Vector2 d(pa.x - pb.x, pa.y - pb.y);
    const float len = length(d);
    const float x = len - naturalLength;
    float f = x > 0 ? x * extensionConstant : x * compressionConstant;
    f = std::max(-maxForce, std::min(maxForce, f));
    const RozAva::Vector2 n = len > 0 ? d / len : d;
    const RozAva::Vector2 push(f * n.x, f * n.y);
    const RozAva::Vector2 D = dampingForce(n, f);
    // Each end gets the spring and the damping force together: one call
    // each, as the end's addForce is linear in the force.
    bodyA->addForce(-push.x - D.x, -push.y - D.y);
    bodyB->addForce(push.x + D.x, push.y + D.y);
    return f;
}

RozAva::Vector2 Spring::dampingForce(const RozAva::Vector2& n, float f) {
    const RozAva::Vector2 va = bodyA->getVelocity();
    const RozAva::Vector2 vb = bodyB->getVelocity();
    const RozAva::Vector2 r(va.x - vb.x, va.y - vb.y);
    const float rLen = length(r);
    if (rLen == 0 || (n.x == 0 && n.y == 0)) return RozAva::Vector2();
    const float along = std::fabs(n.x * r.x + n.y * r.y);
    const RozAva::Vector2 D(damping * along * r.x, damping * along * r.y);
    const float cap = kDampingCap * std::fabs(f);
    if (length(D) > cap) return cap * r / rLen;
    return D;
}

void Spring::releaseEnd(Body* end) {
    if (!end || (end != bodyA && end != bodyB)) return;
    if (World* w = getWorld()) w->forgetSpringEnd(this, end);
    if (end == bodyA) bodyA = nullptr;
    if (end == bodyB) bodyB = nullptr;
    active = false;
}

void Spring::createOdeBody(dWorldID w) {
    createPlainOdeBody(w);
}

std::unique_ptr<RozAva::Cloneable> Spring::clone(CopyMap* map) {
    return recorded(std::make_unique<Spring>(*this), map);
}

void Spring::remap(CopyMap& map) {
    Body::remap(map);
    bodyA = copyOf(bodyA, map);
    bodyB = copyOf(bodyB, map);
}

}  // namespace ZezuZod
