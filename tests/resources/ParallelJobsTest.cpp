#include "engine/resources/ParallelJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

using Dez::ParallelJobs;

TEST(ParallelJobsTest, RunsEveryJobOnce) {
    std::vector<std::atomic<int>> runs(100);
    ParallelJobs::run(runs.size(), [&](size_t i) { ++runs[i]; });
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i], 1) << i;
}

// A failing job neither ends the program from a helper thread nor stops the
// other jobs; its exception reaches the caller.
TEST(ParallelJobsTest, FailingJobsLetTheOthersRunAndReachTheCaller) {
    std::vector<std::atomic<int>> runs(40);
    EXPECT_THROW(ParallelJobs::run(runs.size(),
                                   [&](size_t i) {
                                       ++runs[i];
                                       if (i % 7 == 3) throw std::runtime_error("job failed");
                                   }),
                 std::runtime_error);
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i], 1) << i;
}

}  // namespace
