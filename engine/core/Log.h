#pragma once

namespace RozAva {

// The one debug log below the platform layer. Core, physics, scene and game
// code log through this function; the environment connects it to its own
// debug log at start-up, so those layers never include the platform headers.
using LogSink = void (*)(const char* message);

// Returns the sink it replaces.
LogSink setLogSink(LogSink sink);
void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace RozAva
