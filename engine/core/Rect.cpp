#include "engine/core/Rect.h"

#include <algorithm>

namespace RozAva {

Rect::Rect(float x, float y, float width, float height, bool centered) {
    set(x, y, width, height, centered);
}

void Rect::set(float x, float y, float width, float height, bool centered) {
    if (centered) {
        left = x - width * 0.5f;
        right = x + width * 0.5f;
        top = y - height * 0.5f;
        bottom = y + height * 0.5f;
    } else {
        left = x;
        top = y;
        right = x + width;
        bottom = y + height;
    }
}

bool Rect::contains(const Vector2& p) {
    return contains(p, 0.0f);
}

bool Rect::contains(const Vector2& p, float m) {
    return p.x + m >= left && right >= p.x - m && p.y + m >= top && bottom >= p.y - m;
}

std::unique_ptr<Boundary> Rect::clone() {
    return std::make_unique<Rect>(*this);
}

Rect& Rect::operator=(const Rect& other) {
    left = other.left;
    top = other.top;
    right = other.right;
    bottom = other.bottom;
    return *this;
}

Rect Rect::intersect(const Rect& other) {
    Rect overlap = *this;
    overlap.left = std::max(left, other.left);
    overlap.top = std::max(top, other.top);
    overlap.right = std::min(right, other.right);
    overlap.bottom = std::min(bottom, other.bottom);
    if (overlap.left > overlap.right || overlap.top > overlap.bottom) return Rect(0, 0, 0, 0, false);
    return overlap;
}

bool Rect::intersects(const Rect& other) {
    return std::min(right, other.right) > std::max(left, other.left) &&
           std::min(bottom, other.bottom) > std::max(top, other.top);
}

Rect Rect::Union(const Rect& other) {
    Rect both = *this;
    both.left = std::min(left, other.left);
    both.top = std::min(top, other.top);
    both.right = std::max(right, other.right);
    both.bottom = std::max(bottom, other.bottom);
    return both;
}

}  // namespace RozAva
