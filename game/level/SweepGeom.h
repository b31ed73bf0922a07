#pragma once

#include "engine/core/Vector2.h"
#include "physics/Body.h"

// A thin static box along the path a dragged ball took in one tick, so that a
// ball dragged faster than a wall is thick still hits it. It lives for one
// world step and only geometry touches it.
class SweepGeom : public ZezuZod::Body {
public:
    static constexpr unsigned long CATEGORY = 0x2000;

    SweepGeom(int pointer, const RozAva::Vector2& from, const RozAva::Vector2& to);

    int getPointer() const { return pointer; }
    const RozAva::Vector2& getFrom() const { return from; }
    const RozAva::Vector2& getTo() const { return to; }
    float getLength() const;

private:
    int pointer;
    RozAva::Vector2 from;
    RozAva::Vector2 to;
};
