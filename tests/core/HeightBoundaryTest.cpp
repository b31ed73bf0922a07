#include "engine/core/HeightBoundary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Downcast.h"

using RozAva::HeightBoundary;
using RozAva::Vector2;

TEST(HeightBoundaryTest, SamplesEvenlySpacedPoints) {
    HeightBoundary line(5, -20, 0, 100, 10);
    ASSERT_EQ(line.getPointCount(), 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_FLOAT_EQ(line.getX(i), i * 10.0f);
        EXPECT_FLOAT_EQ(line.getHeight(i), 5);
    }
}

TEST(HeightBoundaryTest, InsideIsBetweenBottomAndSurface) {
    HeightBoundary line(5, -20, 0, 100, 10);
    line.setHeight(5, 4);
    line.setHeight(6, 6);
    struct Case {
        Vector2 p;
        bool inside;
    };
    const Case cases[] = {
        {{20, 0}, true},   {{20, -25}, false}, {{20, -20}, false}, {{20, 6}, false},
        {{20, 5}, true},   {{-1, 0}, false},   {{101, 0}, false},  {{0, 0}, true},
        // Between the heights 4 and 6 of one segment the midpoint decides.
        {{55, 5.5f}, false}, {{55, 4.5f}, true},
        // The far end falls past the last sample and uses the last segment.
        {{100, 0}, true},  {{100, 6}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(line.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
        EXPECT_EQ(line.contains(c.p, 50), c.inside) << "the margin changes nothing";
    }
}

TEST(HeightBoundaryTest, DegenerateLinesStayWithinTheirSamples) {
    HeightBoundary single(5, 0, 0, 100, 0);
    ASSERT_EQ(single.getPointCount(), 1);
    EXPECT_FLOAT_EQ(single.getX(0), 0);
    EXPECT_TRUE(single.contains(Vector2(100, 3)));
    EXPECT_FALSE(single.contains(Vector2(50, 6)));
    EXPECT_EQ(single.getNearestPointIndex(100), 0);

    HeightBoundary narrow(5, 0, 10, 10, 4);
    EXPECT_TRUE(narrow.contains(Vector2(10, 3)));
    EXPECT_FALSE(narrow.contains(Vector2(10.5f, 3)));
    EXPECT_EQ(narrow.getNearestPointIndex(10), 0);
}

TEST(HeightBoundaryTest, NearestPointIndexIsClampedToTheLine) {
    HeightBoundary line(5, -20, 0, 100, 10);
    struct Case {
        float x;
        int index;
    };
    const Case cases[] = {{0, 0}, {19.9f, 1}, {20, 2}, {100, 10}, {-50, 0}, {1e9f, 10}, {NAN, 0}};
    for (const Case& c : cases) EXPECT_EQ(line.getNearestPointIndex(c.x), c.index) << c.x;
}

TEST(HeightBoundaryTest, CloneOwnsItsOwnSamples) {
    HeightBoundary line(5, -20, 0, 100, 10);
    auto copy = RozAva::downcast<HeightBoundary>(line.clone());
    copy->setHeight(3, 50);
    EXPECT_FLOAT_EQ(line.getHeight(3), 5);
    EXPECT_EQ(copy->getPointCount(), 11);
    EXPECT_FLOAT_EQ(copy->getX(10), 100);
    EXPECT_TRUE(copy->contains(Vector2(35, 20)));
    EXPECT_FALSE(line.contains(Vector2(35, 20)));
}
