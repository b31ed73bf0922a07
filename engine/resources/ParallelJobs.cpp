#include "engine/resources/ParallelJobs.h"

#include "engine/platform/Environment.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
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
    std::mutex failureMutex;
    std::exception_ptr firstFailure;
    auto work = [&] {
        for (size_t i = next++; i < count; i = next++) {
            try {
                job(i);
            } catch (...) {
                std::lock_guard<std::mutex> hold(failureMutex);
                if (!firstFailure) firstFailure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    const size_t wanted = std::min(threadCount(), count);
    for (size_t t = 1; t < wanted; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error& error) {
            // No further thread: the ones there share the jobs.
            Environment::instance()->debugLog("could not start a job thread (%s); %zu threads share the jobs\n",
                                              error.what(), helpers.size() + 1);
            break;
        }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    if (firstFailure) std::rethrow_exception(firstFailure);
}

}  // namespace Dez
