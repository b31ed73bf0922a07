#pragma once

#include <cfloat>

#include "engine/core/Vector2.h"
#include "support/RecordingGraphics.h"

// The axis-aligned box on the drawing surface that recorded drawing covers.
struct SurfaceBox {
    float left = FLT_MAX;
    float top = FLT_MAX;
    float right = -FLT_MAX;
    float bottom = -FLT_MAX;

    // Where a recorded image or glyph lands: images are drawn centred on their
    // origin, glyphs as their part of the font's image.
    static SurfaceBox landing(const RecordingGraphics::Call& call);

    bool empty() const { return left > right; }
    void take(const RozAva::Vector2& p);
    void take(const SurfaceBox& other);
    bool overlaps(const SurfaceBox& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};
