#include "engine/core/Circle.h"

#include <cmath>

namespace RozAva {

Circle::Circle(float x, float y, float radius) : center(x, y), radius(radius) {}

bool Circle::contains(const Vector2& p) {
    return contains(p, 0.0f);
}

bool Circle::contains(const Vector2& p, float margin) {
    return radius >= std::hypot(p.x - center.x, p.y - center.y) - margin;
}

std::unique_ptr<Boundary> Circle::clone() {
    return std::make_unique<Circle>(*this);
}

}  // namespace RozAva
