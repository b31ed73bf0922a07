#pragma once

#include "physics/Body.h"

// The game's ball. For now it carries only the values by which ball types
// index their tables; the ball's behaviour is built on top later.
class MubBall : public ZezuZod::Body {
public:
    using ZezuZod::Body::Body;

    // Tables indexed by state have 14 entries; the particle-effect state sets
    // of a type have two more flags, for a sleeping ball and a burning one.
    enum State : int {
        walking = 0,
        climbing = 1,
        falling = 2,
        dragging = 3,
        attached = 4,
        detaching = 5,
        dragging_attached = 6,
        standing = 7,
        stuck = 8,
        stuck_attached = 9,
        stuck_detaching = 10,
        pipe = 11,
        tank = 12,
        dead = 13,
    };

    // The occasions on which a ball plays a sound; ball files name them by
    // the lower-case word after SOUND_.
    enum SoundEvent : int {
        SOUND_THROW = 0,
        SOUND_DROP = 1,
        SOUND_PICKUP = 2,
        SOUND_MARKER = 3,
        SOUND_ATTACH = 4,
        SOUND_ATTACHCLOSER = 5,
        SOUND_DETACHING = 6,
        SOUND_DETACHED = 7,
        SOUND_SNAP = 8,
        SOUND_DEATH = 9,
        SOUND_SUCTION = 10,
        SOUND_IGNITE = 11,
        SOUND_EXTINGUISH = 12,
        SOUND_DETONATE = 13,
        SOUND_COLLIDEGEOM = 14,
        SOUND_COLLIDESAME = 15,
        SOUND_COLLIDEDIFF = 16,
    };

    enum Shape : int { SHAPE_CIRCLE = 0, SHAPE_RECTANGLE = 1 };

    // Where the pupils of every eye look.
    enum PupilState : int {
        PUPIL_RANDOM = 0,    // a glance in one random direction, until it ends
        PUPIL_MOTION = 1,    // along the ball's motion
        PUPIL_CENTERED = 2,  // straight ahead
        PUPIL_POINTER = 3,   // at the nearest pointer
        PUPIL_LOOK_AT = 4,   // at a chosen point
    };

    // How many time bugs the ball may still bring when an undo point is kept
    // on its attachment.
    int timeBugSpawns = 1;
};
