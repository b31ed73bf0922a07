#include "engine/core/TickableQueue.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/ScriptedTickable.h"

using RozAva::TickableQueue;
using Journal = std::vector<std::string>;

TEST(TickableQueueTest, EmptyQueueIsAlwaysFinished) {
    TickableQueue queue;
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_TRUE(queue.tick());
    EXPECT_TRUE(queue.tick());
}

TEST(TickableQueueTest, StepsFinishingTogetherRunInOneTick) {
    Journal journal;
    ScriptedTickable kept(journal, "B", 1);
    TickableQueue queue;
    queue.add(std::make_unique<ScriptedTickable>(journal, "A", 1));
    queue.addUnowned(kept);
    queue.add(std::make_unique<ScriptedTickable>(journal, "C", 1));

    EXPECT_TRUE(queue.tick());
    EXPECT_EQ(journal, (Journal{"tick A", "delete A", "tick B", "tick C", "delete C"}));
    EXPECT_TRUE(queue.isEmpty());
}

TEST(TickableQueueTest, StepsRunOneAfterAnother) {
    Journal journal;
    TickableQueue queue;
    queue.add(std::make_unique<ScriptedTickable>(journal, "A", 2));
    queue.add(std::make_unique<ScriptedTickable>(journal, "B", 2));

    EXPECT_FALSE(queue.tick());
    EXPECT_EQ(journal, (Journal{"tick A"}));
    EXPECT_FALSE(queue.tick());
    EXPECT_EQ(journal, (Journal{"tick A", "tick A", "delete A", "tick B"}));
    EXPECT_TRUE(queue.tick());
    EXPECT_TRUE(queue.isEmpty());
}

TEST(TickableQueueTest, CancelCancelsEveryStepBeforeDeletingAny) {
    Journal journal;
    ScriptedTickable kept(journal, "B", 5);
    TickableQueue queue;
    queue.add(std::make_unique<ScriptedTickable>(journal, "A", 5));
    queue.addUnowned(kept);
    queue.add(std::make_unique<ScriptedTickable>(journal, "C", 5));
    queue.tick();
    journal.clear();

    queue.cancel();
    EXPECT_EQ(journal, (Journal{"cancel A", "cancel B", "cancel C", "delete A", "delete C"}));
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_TRUE(queue.tick());
}

TEST(TickableQueueTest, DestroyingDeletesOnlyOwnedSteps) {
    Journal journal;
    ScriptedTickable kept(journal, "B", 1);
    {
        TickableQueue queue;
        // Ownership follows the call, whatever the item's own flag says.
        queue.add(std::make_unique<ScriptedTickable>(journal, "A", 1));
        queue.addUnowned(kept);
    }
    EXPECT_EQ(journal, (Journal{"delete A"}));
}
