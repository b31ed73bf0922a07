/*
 * Moves a target along one smooth curve per axis, one step per tick. The curves are made on the
 * first tick, because a mover without a given start can read it only then.
 */
#include "game/flow/Mover.h"

#include "engine/core/Positionable.h"
#include "game/flow/Rez.h"

Mover::Mover(RozAva::Positionable* target, float x0, float y0, float x1, float y1, float seconds)
    : target(target), steps(Rez::updatesIn(seconds)), hasStart(true), x0(x0), y0(y0),
      x1(x1), y1(y1) {}

Mover::Mover(RozAva::Positionable* target, float x1, float y1, float seconds)
    : target(target), steps(Rez::updatesIn(seconds)), hasStart(false), x1(x1), y1(y1) {}

bool Mover::tick() {
    // Curves over zero steps would have no length, so the target goes straight to its end.
    if (steps == 0) {
        target->setPosition(x1, y1);
        return true;
    }
    // With 4 steps, ticks one to four set steps 0 to 3 and the fifth ends here.
    if (step == steps) return true;
    if (step == 0) {
        if (!hasStart) {
            const RozAva::Vector2& start = target->getPosition();
            x0 = start.x;
            y0 = start.y;
        }
        xCurve = std::make_unique<RozAva::SmoothTransitionFunction>(0.0f, float(steps), x0, x1);
        yCurve = std::make_unique<RozAva::SmoothTransitionFunction>(0.0f, float(steps), y0, y1);
    }
    target->setPosition(xCurve->eval(float(step)), yCurve->eval(float(step)));
    ++step;
    return false;
}
