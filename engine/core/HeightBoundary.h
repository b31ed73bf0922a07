#pragma once

#include <vector>

#include "engine/core/Boundary.h"

namespace RozAva {

// A surface line sampled at evenly spaced points over a flat bottom; the area
// between the bottom and the line is inside (y grows upwards).
class HeightBoundary : public Boundary {
public:
    HeightBoundary(float height, float bottom, float minX, float maxX, int segments);

    bool contains(const Vector2& p) override;
    // The margin has no effect.
    bool contains(const Vector2& p, float margin) override;
    std::unique_ptr<Boundary> clone() override;

    int getPointCount() const { return pointCount; }
    float getX(int i) const { return xs[i]; }
    float getHeight(int i) const { return heights[i]; }
    void setHeight(int i, float h) { heights[i] = h; }
    int getNearestPointIndex(float x) const;
    float getBottom() const { return bottom; }
    float getMinX() const { return minX; }
    float getMaxX() const { return maxX; }

private:
    // The sample index at or left of x, within 0 .. lastIndex.
    int sampleIndex(float x, int lastIndex) const;

    std::vector<float> heights;
    std::vector<float> xs;
    int pointCount;
    float minX;
    float maxX;
    float bottom;
};

}  // namespace RozAva
