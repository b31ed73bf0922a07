#include "engine/core/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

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

void tellPlayer(const char* format, ...) {
    if (!format) return;
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::string line = std::string("Kezmire: ") + message;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    line += '\n';
    // One write, so that lines of two threads do not mix.
    std::fputs(line.c_str(), stderr);
}

const char* reasonOf(int error, const char* fallback) {
    return error != 0 ? std::strerror(error) : fallback;
}

}  // namespace RozAva
