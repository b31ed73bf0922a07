#pragma once

namespace RozAva {

// The one debug log below the platform layer. Core, physics, scene and game
// code log through this function; the environment connects it to its own
// debug log at start-up, so those layers never include the platform headers.
using LogSink = void (*)(const char* message);

// Returns the sink it replaces.
LogSink setLogSink(LogSink sink);
void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One line on standard error, "Kezmire: " and the message, whether or not the
// debug log shows: for what loses the player's data or refuses a file they
// made. The message names the file and the reason; the debug log keeps the
// details.
void tellPlayer(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The reason an errno value gives, or the fallback when it is 0.
const char* reasonOf(int error, const char* fallback);

}  // namespace RozAva
