#pragma once

#include <glm/mat4x4.hpp>

namespace Dez {
namespace SurfaceCulling {

// True when a width x height quad centred on the origin, at depth z and placed
// by transform, lies wholly outside a surface of surfaceWidth x surfaceHeight
// pixels, so that it cannot cover any of its pixels. Pixel centres lie half a
// pixel inside the edges, which leaves room for the GPU's own rounding. A
// transform with a perspective row, or any value that is not a number, is
// never culled.
bool quadOffSurface(const glm::mat4& transform, float width, float height, float z, int surfaceWidth,
                    int surfaceHeight);

}  // namespace SurfaceCulling
}  // namespace Dez
