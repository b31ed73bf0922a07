#pragma once

#include "physics/Body.h"

// The game's ball. For now it carries only its state values, which the
// ball-part animations compare; the ball's behaviour is built on top later.
class MubBall : public ZezuZod::Body {
public:
    using ZezuZod::Body::Body;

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

    // How many time bugs the ball may still bring when an undo point is kept
    // on its attachment.
    int timeBugSpawns = 1;
};
