#include "physics/CollisionManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "physics/Body.h"
#include "physics/CollisionListener.h"
#include "physics/GeometryManager.h"
#include "physics/Space.h"
#include "physics/World.h"

namespace ZezuZod {

namespace {

struct CollisionPass {
    World* world;
    CollisionManager* manager;
};

Body* bodyOf(dGeomID g) {
    return static_cast<Body*>(dGeomGetData(g));
}

// The ODE body that carries a side of a contact: a stuck body's contacts act
// on its host. Null stands for the static world.
dBodyID contactBodyOf(Body* body) {
    if (!body) return nullptr;
    Body* host = body->getHost();
    return host ? host->getOdeBody() : body->getOdeBody();
}

}  // namespace

CollisionManager::CollisionManager(GeometryManager* manager) : geometryManager(manager) {}

bool CollisionManager::addCollisionListener(CollisionListener* listener) {
    if (listenerCount == kMaxListeners) {
        RozAva::debugLog("collision listener refused: all %d places taken\n", kMaxListeners);
        return false;
    }
    listeners[listenerCount++] = listener;
    return true;
}

void CollisionManager::removeCollisionListener(CollisionListener* listener) {
    CollisionListener** end = listeners + listenerCount;
    CollisionListener** it = std::find(listeners, end, listener);
    if (it == end) return;
    std::copy(it + 1, end, it);
    listeners[--listenerCount] = nullptr;
}

template <typename Visit>
void CollisionManager::forEachListener(Visit visit) {
    // A listener may remove itself while it is told; the index is checked
    // against the live list at every step, so the next one is neither skipped
    // nor is the walk run past the end.
    for (int i = 0; i < listenerCount;) {
        CollisionListener* listener = listeners[i];
        visit(listener);
        if (i < listenerCount && listeners[i] == listener) ++i;
    }
}

void CollisionManager::doCollisions(World* world, bool withContacts) {
    createContacts = withContacts;
    CollisionPass pass{world, this};
    world->beginCollisionPass();
    dSpaceCollide(geometryManager->getRootSpace()->getOdeSpace(), &pass, &nearCallback);
    world->endCollisionPass();
    forEachListener([world](CollisionListener* listener) { listener->handleCollisionsComplete(world); });
}

void nearCallback(void* data, dGeomID g1, dGeomID g2) {
    auto* pass = static_cast<CollisionPass*>(data);
    if (dGeomGetData(g1) == dGeomGetData(g2)) return;
    if (dGeomIsSpace(g1) || dGeomIsSpace(g2)) {
        dSpaceCollide2(g1, g2, data, &nearCallback);
        if (dGeomIsSpace(g1)) dSpaceCollide(reinterpret_cast<dSpaceID>(g1), data, &nearCallback);
        if (dGeomIsSpace(g2)) dSpaceCollide(reinterpret_cast<dSpaceID>(g2), data, &nearCallback);
        return;
    }
    dContactGeom contacts[CollisionManager::kMaxContactsPerPair] = {};
    int n = dCollide(g1, g2, CollisionManager::kMaxContactsPerPair, contacts, sizeof(dContactGeom));
    for (int i = 0; i < n; ++i) pass->manager->handleCollision(pass->world, g1, g2, contacts[i]);
}

void CollisionManager::handleCollision(World* world, dGeomID g1, dGeomID g2, dContactGeom& contact) {
    Body* a = bodyOf(g1);
    Body* b = bodyOf(g2);
    if (!a || !b) return;
    if (b->getHost() == a || a->getHost() == b) return;
    const bool sticky = a->isSticky() || b->isSticky();
    const bool canStick = (a->canHost() && b->canStickTo(a)) || (b->canHost() && a->canStickTo(b));
    if (sticky && canStick) {
        handleStickyCollision(world, a, b, contact);
    } else {
        handleNonStickyCollision(world, a, b, contact);
    }
}

void CollisionManager::handleStickyCollision(World* world, Body* a, Body* b, dContactGeom& contact) {
    const bool bSticksToA = a->canHost() && b->canStickTo(a);
    Body* sticker = bSticksToA ? b : a;
    Body* host = bSticksToA ? a : b;
    const float strength = std::max(a->getStickiness(), b->getStickiness());
    RozAva::Vector2 n(float(contact.normal[0]), float(contact.normal[1]));
    const float len = std::sqrt(n.x * n.x + n.y * n.y);
    if (len > 0) n = n / len;
    const float depth = float(contact.depth);
    const RozAva::Vector2& p = sticker->getPosition();
    const RozAva::Vector2 point(p.x + n.x * depth, p.y + n.y * depth);
    sticker->setHostBody(host, &point, strength);
    handleNonStickyCollision(world, a, b, contact);
}

void CollisionManager::getSurfaceParams(Body* a, Body* b, dSurfaceParameters& surface) {
    surface.mode = dContactApprox1_1 | dContactApprox1_2 | dContactBounce | dContactFDir1;
    const bool aHas = a->getMaterial() != nullptr;
    const bool bHas = b->getMaterial() != nullptr;
    if (aHas && bHas) {
        surface.mu = std::min(a->getFriction(), b->getFriction());
        surface.bounce = std::min(a->getBounciness(), b->getBounciness());
        surface.bounce_vel = std::max(a->getBounceMinVel(), b->getBounceMinVel());
    } else if (aHas || bHas) {
        Body* m = aHas ? a : b;
        surface.mu = m->getFriction();
        surface.bounce = m->getBounciness();
        surface.bounce_vel = m->getBounceMinVel();
    } else {
        surface.mu = 0;
        surface.bounce = 0.4;
        surface.bounce_vel = 10;
    }
}

void CollisionManager::buildContact(Body* a, Body* b, const dContactGeom& geom, dContact& contact) {
    contact = dContact{};
    getSurfaceParams(a, b, contact.surface);
    if (a->softCFM > 0 || b->softCFM > 0) {
        contact.surface.soft_cfm = std::max(a->softCFM, b->softCFM);
        contact.surface.mode |= dContactSoftCFM;
    }
    if (a->softERP > 0 || b->softERP > 0) {
        contact.surface.soft_erp = std::max(a->softERP, b->softERP);
        contact.surface.mode |= dContactSoftERP;
    }
    contact.geom = geom;
    contact.fdir1[0] = -geom.normal[1];
    contact.fdir1[1] = geom.normal[0];
    contact.fdir1[2] = 0;
}

void CollisionManager::handleNonStickyCollision(World* world, Body* a, Body* b, dContactGeom& contactGeom) {
    if (!a->collisionsEnabled || !b->collisionsEnabled) return;

    dContact contact;
    buildContact(a, b, contactGeom, contact);

    if (a->getOdeBody() && b->getOdeBody() && !a->allowsJointCollisions() && !b->allowsJointCollisions() &&
        a->isConnectedTo(b)) {
        return;
    }
    if (!listenersAccept(world, a, b, contactGeom)) return;

    const bool wantJoint = createContacts && a->isContactEnabled() && b->isContactEnabled();
    const bool aGhost = a->isGhost(b);
    const bool bGhost = b->isGhost(a);
    if (a->getHost() == b || b->getHost() == a || (a->getHost() && a->getHost() == b->getHost())) return;
    if (wantJoint) {
        if (!aGhost && !bGhost) {
            createContactJoint(world, a, b, contact);
        } else {
            if (aGhost) createContactJoint(world, a, nullptr, contact);
            if (bGhost) createContactJoint(world, nullptr, b, contact);
        }
    }
    const RozAva::Vector2 pos(float(contactGeom.pos[0]), float(contactGeom.pos[1]));
    const RozAva::Vector2 normal(float(contactGeom.normal[0]), float(contactGeom.normal[1]));
    a->handleNonStickyCollision(b, pos, normal);
    b->handleNonStickyCollision(a, pos, -normal);
}

bool CollisionManager::listenersAccept(World* world, Body* a, Body* b, const dContactGeom& contact) {
    const RozAva::Vector2 pos(float(contact.pos[0]), float(contact.pos[1]));
    const RozAva::Vector2 normal(float(contact.normal[0]), float(contact.normal[1]));
    bool accepted = true;
    // Every listener hears the contact, even after a veto.
    forEachListener([&](CollisionListener* listener) {
        if (!listener->handleCollision(world, a, b, pos, normal, float(contact.depth))) accepted = false;
    });
    return accepted;
}

void CollisionManager::createContactJoint(World* world, Body* a, Body* b, const dContact& contact) {
    dBodyID first = contactBodyOf(a);
    dBodyID second = contactBodyOf(b);
    // Nothing to push, or both sides ride on one ODE body (which ODE refuses).
    if (first == second) return;
    dJointID joint = dJointCreateContact(world->getOdeWorld(), world->getContactGroup(), &contact);
    dJointAttach(joint, first, second);
}

bool CollisionManager::collide(Body* a, Body* b) {
    for (int i = 0; i < a->getGeomCount(); ++i) {
        for (int k = 0; k < b->getGeomCount(); ++k) {
            dContactGeom contact{};
            if (dCollide(a->getGeom(i), b->getGeom(k), 1, &contact, sizeof(dContactGeom)) > 0) return true;
        }
    }
    return false;
}

}  // namespace ZezuZod
