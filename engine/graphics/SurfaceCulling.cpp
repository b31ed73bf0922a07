#include "engine/graphics/SurfaceCulling.h"

#include <algorithm>
#include <cmath>

namespace Dez {
namespace SurfaceCulling {

bool quadOffSurface(const glm::mat4& m, float width, float height, float z, int surfaceWidth, int surfaceHeight) {
    if (m[0][3] != 0.0f || m[1][3] != 0.0f || m[2][3] != 0.0f || m[3][3] != 1.0f) return false;
    const float hw = width / 2.0f;
    const float hh = height / 2.0f;
    const float cornersX[4] = {-hw, -hw, hw, hw};
    const float cornersY[4] = {hh, -hh, hh, -hh};
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float x = m[0][0] * cornersX[i] + m[1][0] * cornersY[i] + m[2][0] * z + m[3][0];
        const float y = m[0][1] * cornersX[i] + m[1][1] * cornersY[i] + m[2][1] * z + m[3][1];
        if (std::isnan(x) || std::isnan(y)) return false;
        minX = i == 0 ? x : std::min(minX, x);
        maxX = i == 0 ? x : std::max(maxX, x);
        minY = i == 0 ? y : std::min(minY, y);
        maxY = i == 0 ? y : std::max(maxY, y);
    }
    return maxX < 0.0f || minX > float(surfaceWidth) || maxY < 0.0f || minY > float(surfaceHeight);
}

}  // namespace SurfaceCulling
}  // namespace Dez
