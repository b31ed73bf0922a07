#include "engine/core/HeightBoundary.h"

#include <algorithm>

namespace RozAva {

HeightBoundary::HeightBoundary(float height, float bottom, float minX, float maxX, int segments)
    : pointCount(std::max(segments, 0) + 1), minX(minX), maxX(maxX), bottom(bottom) {
    heights.assign(pointCount, height);
    xs.assign(pointCount, minX);
    if (segments > 0) {
        const float step = (maxX - minX) / segments;
        for (int i = 0; i < pointCount; ++i) xs[i] = i * step + minX;
    }
}

int HeightBoundary::sampleIndex(float x, int lastIndex) const {
    const float width = maxX - minX;
    if (!(width > 0.0f)) return 0;
    const float scaled = (x - minX) / width * (pointCount - 1);
    // Compare before converting so a point outside the range (or NaN) never
    // reaches an out-of-range conversion.
    if (!(scaled >= 0.0f)) return 0;
    if (scaled >= static_cast<float>(lastIndex)) return lastIndex;
    return static_cast<int>(scaled);
}

int HeightBoundary::getNearestPointIndex(float x) const {
    return sampleIndex(x, pointCount - 1);
}

bool HeightBoundary::contains(const Vector2& p) {
    return contains(p, 0.0f);
}

bool HeightBoundary::contains(const Vector2& p, float) {
    if (p.x < minX || p.x > maxX) return false;
    // A point at the far end (or a line of one point) uses the last segment.
    const int i = sampleIndex(p.x, std::max(pointCount - 2, 0));
    const float h0 = heights[i];
    const float h1 = heights[std::min(i + 1, pointCount - 1)];
    if (p.y <= h0 && p.y <= h1) return p.y > bottom;
    if (p.y >= h0 && p.y >= h1) return false;
    return p.y < (h0 + h1) * 0.5f;
}

std::unique_ptr<Boundary> HeightBoundary::clone() {
    return std::make_unique<HeightBoundary>(*this);
}

}  // namespace RozAva
