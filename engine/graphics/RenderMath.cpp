#include "engine/graphics/RenderMath.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>

namespace Dez {
namespace RenderMath {

namespace {

float channel(unsigned int argb, int shift) {
    return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f;
}

Vertex vertex(float x, float y, float z, float u, float v, Color c) {
    return Vertex{u, v, c.r, c.g, c.b, c.a, x, y, z};
}

}  // namespace

Color unpackArgb(unsigned int argb) {
    return Color{channel(argb, 16), channel(argb, 8), channel(argb, 0), channel(argb, 24)};
}

unsigned int withAlpha(unsigned int argb, float alpha) {
    float clamped = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
    unsigned int byte = static_cast<unsigned int>(clamped * 255.0f);
    return (argb & 0x00FFFFFFu) | (byte << 24);
}

unsigned int compareFunction(int func) {
    static const unsigned int table[8] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                          GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    if (func < 0 || func > 7) return GL_LESS;
    return table[func];
}

float stepDepth(float z) {
    z -= kDepthStep;
    return z < 0.0f ? 0.0f : z;
}

glm::mat4 surfaceProjection(int width, int height) {
    const float depthScale = 0.980198f;
    glm::mat4 m(1.0f);
    m[0][0] = 2.0f / static_cast<float>(std::max(width, 1));
    m[1][1] = -2.0f / static_cast<float>(std::max(height, 1));
    m[2][2] = -depthScale;
    m[3][0] = -1.0f;
    m[3][1] = 1.0f;
    m[3][2] = -(1.0f - depthScale);
    return m;
}

glm::mat4 bufferProjection(int width, int height) {
    glm::mat4 m = surfaceProjection(width, height);
    m[2][2] = -1.0f;
    m[3][2] = 0.0f;
    return m;
}

Viewport letterbox(int surfaceWidth, int surfaceHeight, int drawableWidth, int drawableHeight) {
    if (surfaceWidth <= 0 || surfaceHeight <= 0) return Viewport{0, 0, drawableWidth, drawableHeight};
    float aspect = static_cast<float>(surfaceWidth) / static_cast<float>(surfaceHeight);
    int width = drawableWidth;
    int height = static_cast<int>(static_cast<float>(width) / aspect + 0.5f);
    if (height > drawableHeight) {
        height = drawableHeight;
        width = static_cast<int>(static_cast<float>(height) * aspect + 0.5f);
    }
    int x = static_cast<int>(static_cast<float>(drawableWidth) * 0.5f) - width / 2;
    int y = static_cast<int>(static_cast<float>(drawableHeight) * 0.5f) - height / 2;
    return Viewport{x, y, width, height};
}

Viewport letterboxInWindow(int surfaceWidth, int surfaceHeight, int drawableWidth, int drawableHeight,
                           int windowWidth, int windowHeight) {
    if (drawableWidth <= 0 || drawableHeight <= 0) return Viewport{0, 0, windowWidth, windowHeight};
    const Viewport view = letterbox(surfaceWidth, surfaceHeight, drawableWidth, drawableHeight);
    // OpenGL counts viewport rows from the bottom.
    const int top = drawableHeight - (view.y + view.height);
    const float sx = static_cast<float>(windowWidth) / static_cast<float>(drawableWidth);
    const float sy = static_cast<float>(windowHeight) / static_cast<float>(drawableHeight);
    return Viewport{static_cast<int>(std::lround(view.x * sx)), static_cast<int>(std::lround(top * sy)),
                    static_cast<int>(std::lround(view.width * sx)), static_cast<int>(std::lround(view.height * sy))};
}

void imageQuad(Vertex out[4], float x, float y, float width, float height, float powSize, Color color, float z) {
    float scale = powSize > 0.0f ? 1.0f / powSize : 0.0f;
    float left = x * scale;
    float right = (x + width) * scale;
    float top = y * scale;
    float bottom = (y + height) * scale;
    float hw = width / 2.0f;
    float hh = height / 2.0f;
    out[0] = vertex(-hw, hh, z, left, bottom, color);
    out[1] = vertex(-hw, -hh, z, left, top, color);
    out[2] = vertex(hw, hh, z, right, bottom, color);
    out[3] = vertex(hw, -hh, z, right, top, color);
}

void rectQuad(Vertex out[4], float x, float y, float width, float height, Color color, float z) {
    out[0] = vertex(x, y + height, z, 0.0f, 0.0f, color);
    out[1] = vertex(x, y, z, 0.0f, 0.0f, color);
    out[2] = vertex(x + width, y + height, z, 0.0f, 0.0f, color);
    out[3] = vertex(x + width, y, z, 0.0f, 0.0f, color);
}

void bufferQuad(Vertex out[4], float width, float height) {
    const Color white{1.0f, 1.0f, 1.0f, 1.0f};
    out[0] = vertex(0.0f, height, 0.0f, 0.0f, 0.0f, white);
    out[1] = vertex(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, white);
    out[2] = vertex(width, height, 0.0f, 1.0f, 0.0f, white);
    out[3] = vertex(width, 0.0f, 0.0f, 1.0f, 1.0f, white);
}

}  // namespace RenderMath
}  // namespace Dez
