#include "engine/platform/HomeFolderLock.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/TempFolder.h"

using Dez::HomeFolderLock;

namespace {

TEST(HomeFolderLockTest, OneHolderAtATimeUntilItLetsGo) {
    TempFolder folder;
    const std::string home = folder.path().string() + "/";
    auto first = std::make_unique<HomeFolderLock>();
    ASSERT_EQ(HomeFolderLock::Result::held, first->acquire(home));
    EXPECT_EQ(HomeFolderLock::Result::held, first->acquire(home));  // asked again: still its own

    HomeFolderLock second;
    EXPECT_EQ(HomeFolderLock::Result::heldByAnother, second.acquire(home));
    first.reset();
    EXPECT_EQ(HomeFolderLock::Result::held, second.acquire(home));

    // Moving to another folder lets go of the first.
    TempFolder other;
    EXPECT_EQ(HomeFolderLock::Result::held, second.acquire(other.path().string() + "/"));
    HomeFolderLock third;
    EXPECT_EQ(HomeFolderLock::Result::held, third.acquire(home));
}

TEST(HomeFolderLockTest, AFolderWithoutRoomForTheLockIsUnavailable) {
    TempFolder folder;
    HomeFolderLock lock;
    EXPECT_EQ(HomeFolderLock::Result::unavailable, lock.acquire(folder.file("missing") + "/"));
    EXPECT_EQ(ENOENT, lock.errorNumber());
}

}  // namespace
