#include "support/SurfaceBox.h"

#include <algorithm>

#include "engine/graphics/Image.h"

SurfaceBox SurfaceBox::landing(const RecordingGraphics::Call& call) {
    const bool part = call.args.size() == 4;
    const float w = part ? float(call.args[2]) : float(call.image->getWidth());
    const float h = part ? float(call.args[3]) : float(call.image->getHeight());
    SurfaceBox box;
    for (float x : {-0.5f * w, 0.5f * w})
        for (float y : {-0.5f * h, 0.5f * h}) box.take(call.toSurface(x, y));
    return box;
}

void SurfaceBox::take(const RozAva::Vector2& p) {
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.x);
    bottom = std::max(bottom, p.y);
}

void SurfaceBox::take(const SurfaceBox& other) {
    if (other.empty()) return;
    take(RozAva::Vector2(other.left, other.top));
    take(RozAva::Vector2(other.right, other.bottom));
}
