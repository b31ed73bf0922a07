#include "engine/core/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace RozAva {

namespace {
// The loading thread logs too, so the sink is swapped atomically.
std::atomic<LogSink> gSink{nullptr};
}  // namespace

void setLogSink(LogSink sink) {
    gSink.store(sink);
}

void debugLog(const char* format, ...) {
    LogSink sink = gSink.load();
    if (!sink || !format) return;
    char message[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    sink(message);
}

}  // namespace RozAva
