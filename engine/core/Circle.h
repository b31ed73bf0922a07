#pragma once

#include "engine/core/Boundary.h"

namespace RozAva {

class Circle : public Boundary {
public:
    Circle(float x, float y, float radius);

    bool contains(const Vector2& p) override;
    bool contains(const Vector2& p, float margin) override;
    std::unique_ptr<Boundary> clone() override;

    Vector2 center;
    float radius;
};

}  // namespace RozAva
