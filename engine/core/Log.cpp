#include "engine/core/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace RozAva {

namespace {
// The loading thread logs too, so the sink is swapped atomically.
std::atomic<LogSink> gSink{nullptr};
}  // namespace

LogSink setLogSink(LogSink sink) {
    return gSink.exchange(sink);
}

void debugLog(const char* format, ...) {
    LogSink sink = gSink.load();
    if (!sink || !format) return;
    // As long as the longest line the environment's log takes.
    char message[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    sink(message);
}

}  // namespace RozAva
