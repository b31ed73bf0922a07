#pragma once

#include "engine/core/Boundary.h"

namespace RozAva {

// An axis-aligned rectangle; top is the smaller y. All edges are inclusive.
class Rect : public Boundary {
public:
    Rect(float x, float y, float width, float height, bool centered);
    Rect(const Rect& other) = default;

    bool contains(const Vector2& p) override;
    bool contains(const Vector2& p, float margin) override;
    std::unique_ptr<Boundary> clone() override;
    virtual Rect& operator=(const Rect& other);
    // The overlap; 0, 0, 0, 0 when there is none.
    virtual Rect intersect(const Rect& other);
    // True only for a proper overlap: touching rectangles do not intersect.
    virtual bool intersects(const Rect& other);
    virtual Rect Union(const Rect& other);

    void set(float x, float y, float width, float height, bool centered);

    float left;
    float top;
    float right;
    float bottom;
};

}  // namespace RozAva
