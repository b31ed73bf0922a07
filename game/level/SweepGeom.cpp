#include "game/level/SweepGeom.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

std::string sweepId(int pointer) {
    char id[32];
    std::snprintf(id, sizeof id, "sweep_geom_%d", pointer);
    return id;
}

}  // namespace

SweepGeom::SweepGeom(int j, const RozAva::Vector2& a, const RozAva::Vector2& b)
    : ZezuZod::Body(sweepId(j), 1), pointer(j), from(a), to(b) {
    // atan of the slope: the box's direction, whichever way the ball went;
    // a vertical move gives atan(±inf) = ±90 degrees.
    const float angle = std::atan((a.y - b.y) / (a.x - b.x));
    addRectangleGeom(getLength(), 5.0f, 1.0f, 1.0f, 0.0f, 0.0f, std::isfinite(angle) ? angle : 0.0f);
    setPosition((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    setCategoryBits(CATEGORY);
    setCollideBits(0xE0);
    setIsStatic(true);
}

float SweepGeom::getLength() const {
    return std::hypot(to.x - from.x, to.y - from.y);
}
