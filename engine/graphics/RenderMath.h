#pragma once

#include <glm/mat4x4.hpp>

#include "engine/graphics/Vertex.h"

namespace Dez {
namespace RenderMath {

// Colour components in 0..1, unpacked from 0xAARRGGBB.
struct Color {
    float r, g, b, a;
};

struct Viewport {
    int x, y, width, height;
};

// Each drawn image brings the next one this much nearer the far plane.
constexpr float kDepthStep = 0.0002f;  // in the drawing depth that Graphics::setZ sets

Color unpackArgb(unsigned int argb);

// Replaces the alpha byte of argb; alpha is clamped to 0..1 first, so an
// out-of-range value can never spill into the colour bytes.
unsigned int withAlpha(unsigned int argb, float alpha);

// The OpenGL comparison for a Graphics::CompareFunc value; anything outside
// 0..7 is GL_LESS.
unsigned int compareFunction(int func);

// The depth value after one image was drawn at z: one step lower, never below 0.
float stepDepth(float z);

// Pixels of a width x height surface (origin top left, y down) to clip space;
// depth 0..1 lands inside the clip volume, larger depth nearer.
glm::mat4 surfaceProjection(int width, int height);

// Pixels of the off-screen buffer to clip space, depth taken as is, for the
// quad that copies the buffer into the window.
glm::mat4 bufferProjection(int width, int height);

// The largest viewport of the surface's aspect that fits the drawable, centred.
Viewport letterbox(int surfaceWidth, int surfaceHeight, int drawableWidth, int drawableHeight);

// The same picture as the window sees it: in window units (which differ from
// drawable pixels on a high-density display), y measured down from the
// window's top. Pointer positions map back to the surface through this.
Viewport letterboxInWindow(int surfaceWidth, int surfaceHeight, int drawableWidth, int drawableHeight,
                           int windowWidth, int windowHeight);

// The source rectangle (x, y, width, height) of an image whose texture is a
// square of powSize units, as a quad of that size centred on the origin.
void imageQuad(Vertex out[4], float x, float y, float width, float height, float powSize, Color color, float z);

// An untextured rectangle in surface pixels.
void rectQuad(Vertex out[4], float x, float y, float width, float height, Color color, float z);

// The whole off-screen buffer (width x height pixels), rows flipped back upright.
void bufferQuad(Vertex out[4], float width, float height);

}  // namespace RenderMath
}  // namespace Dez
