#pragma once

#include <cstddef>
#include <functional>

namespace Dez {

// Runs independent jobs on several threads, the calling thread among them,
// and returns when every job is done. Jobs share nothing but what they are
// handed; whatever they write is visible to the caller afterwards.
class ParallelJobs {
public:
    // Runs job(0) to job(count - 1), each exactly once, in no fixed order.
    // A job that throws does not stop the others; once all are done, the
    // first exception thrown is thrown again on the calling thread.
    static void run(size_t count, const std::function<void(size_t)>& job);
    // How many threads run jobs at most, the calling one included.
    static size_t threadCount();
};

}  // namespace Dez
