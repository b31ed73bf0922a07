#include "engine/core/TickableSet.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/ScriptedTickable.h"

using RozAva::TickableSet;
using Journal = std::vector<std::string>;

TEST(TickableSetTest, EmptySetIsAlwaysFinished) {
    TickableSet set;
    EXPECT_TRUE(set.tick());
    EXPECT_TRUE(set.tick());
}

TEST(TickableSetTest, TicksAllItemsLastToFirstAndDropsFinishedOnes) {
    Journal journal;
    ScriptedTickable kept(journal, "B", 1);
    TickableSet set;
    set.add(std::make_unique<ScriptedTickable>(journal, "A", 2));
    set.addUnowned(kept);
    set.add(std::make_unique<ScriptedTickable>(journal, "C", 1));

    EXPECT_FALSE(set.tick());
    EXPECT_EQ(journal, (Journal{"tick C", "delete C", "tick B", "tick A"}));
    journal.clear();
    EXPECT_TRUE(set.tick());
    EXPECT_EQ(journal, (Journal{"tick A", "delete A"}));
}

TEST(TickableSetTest, ItemsAddedDuringAPassWaitForTheNext) {
    Journal journal;
    TickableSet set;
    auto adder = std::make_unique<ScriptedTickable>(journal, "A", 1);
    adder->onTick = [&] { set.add(std::make_unique<ScriptedTickable>(journal, "late", 1)); };
    set.add(std::move(adder));

    EXPECT_FALSE(set.tick());
    EXPECT_EQ(journal, (Journal{"tick A", "delete A"}));
    EXPECT_TRUE(set.tick());
}

TEST(TickableSetTest, CancelCancelsAllThenDeletesOwnedItems) {
    Journal journal;
    ScriptedTickable kept(journal, "B", 5);
    TickableSet set;
    set.add(std::make_unique<ScriptedTickable>(journal, "A", 5));
    set.addUnowned(kept);
    set.add(std::make_unique<ScriptedTickable>(journal, "C", 5));

    set.cancel();
    EXPECT_EQ(journal, (Journal{"cancel A", "cancel B", "cancel C", "delete A", "delete C"}));
    EXPECT_TRUE(set.tick());
}

TEST(TickableSetTest, DestroyingDeletesOwnedItemsLastToFirst) {
    Journal journal;
    ScriptedTickable kept(journal, "B", 1);
    {
        TickableSet set;
        set.add(std::make_unique<ScriptedTickable>(journal, "A", 1));
        set.addUnowned(kept);
        set.add(std::make_unique<ScriptedTickable>(journal, "C", 1));
    }
    EXPECT_EQ(journal, (Journal{"delete C", "delete A"}));
}
