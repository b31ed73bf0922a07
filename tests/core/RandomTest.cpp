#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The top values of the generator used to round up to exactly 1.0f.
TEST(RandomTest, EveryGeneratorValueMapsIntoTheHalfOpenUnitRange) {
    EXPECT_EQ(RozAva::unitFromRand(0), 0.0f);
    for (int below = 0; below < 256; ++below) {
        const float unit = RozAva::unitFromRand(RAND_MAX - below);
        EXPECT_LT(unit, 1.0f) << "RAND_MAX - " << below;
        EXPECT_GT(unit, 0.99f) << "RAND_MAX - " << below;
    }
}

// Draws below the top keep the value they always had: scripted solutions
// depend on the same numbers coming out of the same rand() sequence.
TEST(RandomTest, ValuesBelowTheTopAreTheExactFraction) {
    for (int value : {1, 2, 1000, 12345, RAND_MAX / 2, RAND_MAX / 3}) {
        EXPECT_EQ(RozAva::unitFromRand(value), float(double(value) / (double(RAND_MAX) + 1.0))) << value;
    }
}

TEST(RandomTest, ADrawUsesOneValueOfTheGenerator) {
    std::srand(77);
    const int first = std::rand();
    const int second = std::rand();
    std::srand(77);
    EXPECT_EQ(RozAva::randomUnit(), RozAva::unitFromRand(first));
    EXPECT_EQ(RozAva::randomUnit(), RozAva::unitFromRand(second));
}

}  // namespace
