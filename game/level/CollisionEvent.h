#pragma once

#include "engine/core/Vector2.h"

class MubBall;
class MubStrand;
class SweepGeom;

namespace ZezuZod {
class Body;
class World;
}  // namespace ZezuZod

// One contact recorded during a physics step, for the level's rules to act on
// once the step's collision pass is over. The type names the pair and fixes
// which body comes first.
class CollisionEvent {
public:
    enum CollisionType : int {
        BALL_BALL = 0,
        BALL_GEOM = 1,   // the ball first, the geometry second
        GEOM_GEOM = 2,
        GEOM_STRAND = 3,  // the geometry first, the strand second
        SWEEP_GEOM = 4,   // the sweep body first, the geometry second
    };

    CollisionEvent() = default;
    virtual ~CollisionEvent() = default;
    CollisionEvent(const CollisionEvent&) = default;
    CollisionEvent& operator=(const CollisionEvent&) = default;

    void set(CollisionType type, ZezuZod::World* world, ZezuZod::Body* first, ZezuZod::Body* second,
             const RozAva::Vector2& normal, const RozAva::Vector2& point, float depth);

    CollisionType getType() const { return type; }
    ZezuZod::World* getWorld() const { return world; }
    // The bodies as the classes the type promises; null when one is not.
    MubBall* getBall() const { return getBall1(); }
    MubBall* getBall1() const;
    MubBall* getBall2() const;
    ZezuZod::Body* getGeom() const { return type == GEOM_STRAND ? first : second; }
    ZezuZod::Body* getGeom1() const { return first; }
    ZezuZod::Body* getGeom2() const { return second; }
    MubStrand* getStrand() const;
    SweepGeom* getSweepGeom() const;
    const RozAva::Vector2& getNormal() const { return normal; }
    const RozAva::Vector2& getPoint() const { return point; }
    float getPenetrationDepth() const { return depth; }

private:
    CollisionType type = BALL_BALL;
    ZezuZod::World* world = nullptr;
    ZezuZod::Body* first = nullptr;
    ZezuZod::Body* second = nullptr;
    RozAva::Vector2 normal;
    RozAva::Vector2 point;
    float depth = 0.0f;
};
