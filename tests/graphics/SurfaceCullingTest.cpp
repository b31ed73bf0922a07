#include "engine/graphics/SurfaceCulling.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/graphics/TransformStack.h"

using Dez::SurfaceCulling::quadOffSurface;
using Dez::TransformStack;

TEST(SurfaceCullingTest, OnlyAQuadWhollyOutsideTheSurfaceIsCulled) {
    // A 100 x 40 quad on an 800 x 600 surface, placed as the sprites are:
    // scaled, turned, then moved.
    struct Case {
        float scale, degrees, x, y;
        bool culled;
        const char* what;
    } cases[] = {
        {1, 0, 400, 300, false, "in the middle"},
        {1, 0, -49, 300, false, "one pixel still on the left"},
        {1, 0, -51, 300, true, "just off the left"},
        {1, 0, 851, 300, true, "just off the right"},
        {1, 0, 849, 300, false, "one pixel still on the right"},
        {1, 0, 400, -21, true, "just off the top"},
        {1, 0, 400, 621, true, "just off the bottom"},
        {1, 0, -2000, -2000, true, "far off a corner"},
        {4, 0, -190, 300, false, "scaled up far enough to reach in"},
        {1, 90, -21, 300, true, "turned upright, off the left by its height"},
        {1, 90, -19, 300, false, "turned upright, reaching in"},
        {1, 45, -45, -45, false, "turned: its box reaches in, so it is kept"},
    };
    for (const Case& c : cases) {
        TransformStack t;
        t.scale(c.scale, c.scale);
        t.rotateDeg(c.degrees);
        t.translate(c.x, c.y);
        EXPECT_EQ(quadOffSurface(t.top(), 100.0f, 40.0f, 0.2f, 800, 600), c.culled) << c.what;
    }
}

TEST(SurfaceCullingTest, TransformsItCannotJudgeAreNeverCulled) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TransformStack t;
    t.translate(-5000.0f, nan);
    EXPECT_FALSE(quadOffSurface(t.top(), 10.0f, 10.0f, 0.0f, 800, 600));

    glm::mat4 perspective(1.0f);
    perspective[3][0] = -5000.0f;
    perspective[0][3] = 0.5f;
    EXPECT_FALSE(quadOffSurface(perspective, 10.0f, 10.0f, 0.0f, 800, 600));
}
