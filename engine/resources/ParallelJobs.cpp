#include "engine/resources/ParallelJobs.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace Dez {

namespace {

// Decoding is bound by memory as much as by the processor: past a few threads
// they only crowd the main thread, which draws meanwhile.
constexpr size_t kMaxThreads = 4;

}  // namespace

size_t ParallelJobs::threadCount() {
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min(cores, kMaxThreads);
}

void ParallelJobs::run(size_t count, const std::function<void(size_t)>& job) {
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < count; i = next++) job(i);
    };
    std::vector<std::thread> helpers;
    const size_t wanted = std::min(threadCount(), count);
    for (size_t t = 1; t < wanted; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no further thread: the ones there share the jobs
        }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace Dez
