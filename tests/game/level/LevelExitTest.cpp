/*
 * Checks a level exit on its own, with no level around it: a clone carries place, radius and
 * filter, and the two canSuck overloads judge distance and type name separately.
 */
#include "game/level/LevelExit.h"

#include <gtest/gtest.h>

#include <memory>

TEST(LevelExitTest, ACopyIsAnExitWithTheSamePlaceRadiusAndFilter) {
    LevelExit exit(120, -40, 75);
    exit.setFilter("Builder, Drained");
    EXPECT_EQ(exit.getPosition().x, 120);
    EXPECT_EQ(exit.getPosition().y, -40);

    RozAva::Cloneable::CopyMap map;
    std::unique_ptr<LevelExit> copy = RozAva::Cloneable::typedClone(exit, &map);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(map[&exit], copy.get());
    EXPECT_EQ(copy->radius, 75);
    EXPECT_EQ(copy->getPosition().y, -40);
    EXPECT_EQ(copy->getFilter(), (std::vector<std::string>{"Builder", "Drained"}));
}

TEST(LevelExitTest, ItSucksWithinItsRadiusAndTheTypesOfItsFilter) {
    LevelExit exit(0, 0, 50);
    // 30² + 39.9² = 2492.01 is just under 50² = 2500, so this point is inside.
    EXPECT_TRUE(exit.canSuck(RozAva::Vector2(30, 39.9f)));
    EXPECT_FALSE(exit.canSuck(RozAva::Vector2(30, 40)));  // exactly the radius away
    EXPECT_FALSE(exit.isSelective());
    EXPECT_TRUE(exit.canSuck("Anything"));

    // Padding and the empty entry must not keep a name from matching, yet names match whole.
    exit.setFilter(" Builder,,Drained ");
    EXPECT_TRUE(exit.isSelective());
    EXPECT_TRUE(exit.canSuck("Drained"));
    EXPECT_FALSE(exit.canSuck("DrainedIsh"));
    exit.setFilter("");
    EXPECT_FALSE(exit.isSelective());
}
