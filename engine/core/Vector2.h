#pragma once

#include <cmath>

namespace RozAva {

// Every position, size, velocity and offset in the system.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    Vector2() = default;
    Vector2(float x, float y) : x(x), y(y) {}

    // Component by component, each as the same float expression written out
    // for x and y, so results are bit for bit those of the written-out form.
    Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
};

inline Vector2 operator+(Vector2 a, const Vector2& b) {
    return a += b;
}

inline Vector2 operator-(Vector2 a, const Vector2& b) {
    return a -= b;
}

inline Vector2 operator-(const Vector2& v) {
    return Vector2(-v.x, -v.y);
}

inline Vector2 operator*(Vector2 v, float s) {
    return v *= s;
}

inline Vector2 operator*(float s, Vector2 v) {
    return v *= s;
}

inline Vector2 operator/(Vector2 v, float s) {
    return v /= s;
}

inline float length(const Vector2& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

inline float distance(const Vector2& a, const Vector2& b) {
    return length(b - a);
}

}  // namespace RozAva
