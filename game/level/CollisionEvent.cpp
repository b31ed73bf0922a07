/*
 * Stores both bodies by base pointer and casts them on request, so the cast getters go by a body's
 * real class, not by the type field.
 */
#include "game/level/CollisionEvent.h"

#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/level/SweepGeom.h"

// Overwrites each field, so an event can be reused. The world and bodies are not owned.
void CollisionEvent::set(CollisionType t, ZezuZod::World* w, ZezuZod::Body* a, ZezuZod::Body* b,
                         const RozAva::Vector2& n, const RozAva::Vector2& p, float d) {
    type = t;
    world = w;
    first = a;
    second = b;
    normal = n;
    point = p;
    depth = d;
}

MubBall* CollisionEvent::getBall1() const {
    // A fresh event holds null bodies, which cast to null.
    return dynamic_cast<MubBall*>(first);
}

MubBall* CollisionEvent::getBall2() const {
    return dynamic_cast<MubBall*>(second);
}

MubStrand* CollisionEvent::getStrand() const {
    return dynamic_cast<MubStrand*>(second);
}

SweepGeom* CollisionEvent::getSweepGeom() const {
    return dynamic_cast<SweepGeom*>(first);
}
