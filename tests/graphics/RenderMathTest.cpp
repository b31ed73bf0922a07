#include "engine/graphics/RenderMath.h"

#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/vec4.hpp>

using namespace Dez;
using namespace Dez::RenderMath;

TEST(RenderMathTest, LetterboxKeepsTheSurfaceAspectCentredInTheDrawable) {
    struct Case {
        int surfaceW, surfaceH, drawableW, drawableH;
        Viewport expected;
    } cases[] = {
        {1280, 720, 1000, 1000, {0, 219, 1000, 563}},  // bars above and below
        {1280, 720, 2000, 720, {360, 0, 1280, 720}},   // bars left and right
        {800, 600, 800, 600, {0, 0, 800, 600}},
        {800, 600, 1001, 600, {100, 0, 800, 600}},  // odd spare width: integer halves
        {1280, 0, 640, 480, {0, 0, 640, 480}},      // no surface height: never divides
    };
    for (const Case& c : cases) {
        Viewport v = letterbox(c.surfaceW, c.surfaceH, c.drawableW, c.drawableH);
        SCOPED_TRACE(testing::Message() << c.surfaceW << "x" << c.surfaceH << " in " << c.drawableW << "x"
                                        << c.drawableH);
        EXPECT_EQ(v.x, c.expected.x);
        EXPECT_EQ(v.y, c.expected.y);
        EXPECT_EQ(v.width, c.expected.width);
        EXPECT_EQ(v.height, c.expected.height);
    }
}

TEST(RenderMathTest, LetterboxInWindowCountsFromTheTopInWindowUnits) {
    struct Case {
        int surfaceW, surfaceH, drawableW, drawableH, windowW, windowH;
        Viewport expected;
    } cases[] = {
        {1600, 900, 1024, 768, 1024, 768, {0, 96, 1024, 576}},
        {1600, 900, 2048, 1536, 1024, 768, {0, 96, 1024, 576}},  // twice as many pixels as window units
        {1280, 720, 1000, 1000, 1000, 1000, {0, 218, 1000, 563}},  // the odd spare row lies above
        {1600, 900, 1600, 900, 1600, 900, {0, 0, 1600, 900}},
        {1600, 900, 0, 0, 800, 600, {0, 0, 800, 600}},  // no drawable yet: the whole window
    };
    for (const Case& c : cases) {
        Viewport v = letterboxInWindow(c.surfaceW, c.surfaceH, c.drawableW, c.drawableH, c.windowW, c.windowH);
        SCOPED_TRACE(testing::Message() << c.surfaceW << "x" << c.surfaceH << " in " << c.drawableW << "x"
                                        << c.drawableH << " shown as " << c.windowW << "x" << c.windowH);
        EXPECT_EQ(v.x, c.expected.x);
        EXPECT_EQ(v.y, c.expected.y);
        EXPECT_EQ(v.width, c.expected.width);
        EXPECT_EQ(v.height, c.expected.height);
    }
}

TEST(RenderMathTest, WithAlphaReplacesOnlyTheAlphaByteAndClampsFirst) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        unsigned int argb;
        float alpha;
        unsigned int expected;
    } cases[] = {
        {0xFF112233u, 0.5f, 0x7F112233u},  {0xFF112233u, 1.0f, 0xFF112233u}, {0x00112233u, 0.0f, 0x00112233u},
        {0x40ABCDEFu, 2.0f, 0xFFABCDEFu},  {0xFFABCDEFu, -1.0f, 0x00ABCDEFu}, {0xFFABCDEFu, nan, 0x00ABCDEFu},
        {0x12345678u, 0.999f, 0xFE345678u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withAlpha(c.argb, c.alpha), c.expected) << std::hex << c.argb << " alpha " << c.alpha;
    }
}

TEST(RenderMathTest, UnpackArgbGivesComponentsOfOne) {
    Color c = unpackArgb(0x80FF4000u);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
}

TEST(RenderMathTest, CompareFunctionMapsEightValuesAndDefaultsToLess) {
    const unsigned int expected[8] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                      GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    for (int f = 0; f < 8; ++f) EXPECT_EQ(compareFunction(f), expected[f]) << f;
    for (int f : {8, 9, -1, 1000}) EXPECT_EQ(compareFunction(f), static_cast<unsigned int>(GL_LESS)) << f;
}

TEST(RenderMathTest, DepthStepsDownAndStopsAtZero) {
    EXPECT_FLOAT_EQ(stepDepth(0.5f), 0.4998f);
    EXPECT_FLOAT_EQ(stepDepth(stepDepth(0.5f)), 0.4996f);
    EXPECT_EQ(stepDepth(0.0001f), 0.0f);
    EXPECT_EQ(stepDepth(0.0f), 0.0f);
}

TEST(RenderMathTest, SurfaceProjectionMapsPixelsTopLeftDownAndDepthInsideTheClipVolume) {
    glm::mat4 p = surfaceProjection(1280, 720);
    struct Case {
        glm::vec4 in, out;
    } cases[] = {
        {{0, 0, 0, 1}, {-1, 1, -0.019802f, 1}},
        {{1280, 720, 1, 1}, {1, -1, -1, 1}},
        {{640, 180, 0.5f, 1}, {0, 0.5f, -0.509901f, 1}},
    };
    for (const Case& c : cases) {
        glm::vec4 got = p * c.in;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.out[i], 1e-5f) << "component " << i;
    }
    glm::vec4 b = bufferProjection(1280, 720) * glm::vec4(1280, 0, 0.25f, 1);
    EXPECT_NEAR(b.x, 1.0f, 1e-6f);
    EXPECT_NEAR(b.y, 1.0f, 1e-6f);
    EXPECT_NEAR(b.z, -0.25f, 1e-6f);
}

TEST(RenderMathTest, ImageQuadIsCentredWithTheSourceRectangleInTextureSpace) {
    Vertex q[4];
    imageQuad(q, 16, 8, 32, 16, 64, Color{1, 0.5f, 0.25f, 1}, 0.3f);
    // Bottom left, top left, bottom right, top right (y down).
    const float expected[4][4] = {{-16, 8, 0.25f, 0.375f}, {-16, -8, 0.25f, 0.125f}, {16, 8, 0.75f, 0.375f},
                                  {16, -8, 0.75f, 0.125f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(q[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(q[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(q[i].u, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(q[i].v, expected[i][3]) << i;
        EXPECT_FLOAT_EQ(q[i].z, 0.3f);
        EXPECT_FLOAT_EQ(q[i].g, 0.5f);
    }
}

TEST(RenderMathTest, RectAndBufferQuadsRunBottomLeftTopLeftBottomRightTopRight) {
    Vertex r[4];
    rectQuad(r, 10, 20, 30, 40, Color{0, 0, 1, 1}, 0.1f);
    const float rect[4][2] = {{10, 60}, {10, 20}, {40, 60}, {40, 20}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r[i].x, rect[i][0]);
        EXPECT_EQ(r[i].y, rect[i][1]);
        EXPECT_FLOAT_EQ(r[i].z, 0.1f);
    }

    // The buffer's rows are stored bottom up, so the quad flips them back.
    Vertex b[4];
    bufferQuad(b, 800, 600);
    const float buffer[4][4] = {{0, 600, 0, 0}, {0, 0, 0, 1}, {800, 600, 1, 0}, {800, 0, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b[i].x, buffer[i][0]);
        EXPECT_EQ(b[i].y, buffer[i][1]);
        EXPECT_EQ(b[i].u, buffer[i][2]);
        EXPECT_EQ(b[i].v, buffer[i][3]);
        EXPECT_EQ(b[i].a, 1.0f);
    }
}
