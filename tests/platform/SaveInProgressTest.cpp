#include "engine/platform/SaveInProgress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using Dez::SaveInProgress;
using Ending = SaveInProgress::Ending;

// Each case runs in a child process: once an end has begun, no save starts
// in that process again.
class SaveInProgressTest : public testing::Test {
protected:
    SaveInProgressTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A save on another thread, under way when the end begins.
struct SaveOnAnotherThread {
    std::promise<void> started;
    std::promise<void> mayLand;
    std::atomic<bool> landed{false};
    std::thread thread;

    SaveOnAnotherThread() {
        std::future<void> whenStarted = started.get_future();
        thread = std::thread([this, mayLandFuture = mayLand.get_future()]() mutable {
            SaveInProgress saving;
            started.set_value();
            mayLandFuture.wait();
            landed = true;
        });
        whenStarted.wait();
    }
};

TEST_F(SaveInProgressTest, AnEndWaitsForTheSaveUnderWay) {
    EXPECT_EXIT(
        {
            SaveOnAnotherThread save;
            // The save lands a little after the end began; if the machine is
            // so slow that it lands first, the end finds none under way.
            std::thread lander([&save] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                save.mayLand.set_value();
            });
            const Ending ending = SaveInProgress::beginEnd();
            const bool ok = save.landed && ending != Ending::saveStuck;
            lander.join();
            save.thread.join();
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(SaveInProgressTest, AnEndWithNoSaveUnderWayOrAStuckOneDoesNotWaitLonger) {
    EXPECT_EXIT(
        {
            const bool none = SaveInProgress::beginEnd(std::chrono::milliseconds(1)) == Ending::noSaveUnderWay;
            _exit(none ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            SaveOnAnotherThread stuck;
            const Ending ending = SaveInProgress::beginEnd(std::chrono::milliseconds(50));
            _exit(ending == Ending::saveStuck && !stuck.landed ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
