#pragma once

#include <cmath>

namespace RozAva {

// Every position, size, velocity and offset in the system.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    Vector2() = default;
    Vector2(float x, float y) : x(x), y(y) {}
};

inline float length(const Vector2& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

inline float distance(const Vector2& a, const Vector2& b) {
    return length(Vector2(b.x - a.x, b.y - a.y));
}

}  // namespace RozAva
