/*
 * Checks that a text holds a single floating-point conversion before snprintf gets it as a format.
 * The check matters because a conversion without a matching argument is undefined behaviour.
 */
#include "game/level/FloatFormat.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"

namespace {

// Skips one conversion after its '%'; returns the index after it, or npos
// when it is not a float conversion with flags, width and precision only.
size_t skipFloatConversion(const std::string& f, size_t i) {
    while (i < f.size() && std::strchr("-+ #0", f[i])) ++i;
    while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i]))) ++i;
    if (i < f.size() && f[i] == '.') {
        ++i;
        while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i]))) ++i;
    }
    // A star or a length modifier ends up here and is refused; a star would take an argument of
    // its own.
    if (i < f.size() && std::strchr("eEfFgGaA", f[i])) return i + 1;
    return std::string::npos;
}

}  // namespace

bool isOneFloatFormat(const std::string& format) {
    int conversions = 0;
    for (size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            i += 2;
            continue;
        }
        const size_t next = skipFloatConversion(format, i + 1);
        // One foreign conversion such as "%d", or a lone percent sign at the end, rejects the
        // whole text.
        if (next == std::string::npos) return false;
        ++conversions;
        i = next;
    }
    // "%.1f%%" counts one and passes; "%f %f" counts two, "100%%" none.
    return conversions == 1;
}

std::string formatOneFloat(const std::string& format, float value) {
    if (!isOneFloatFormat(format)) {
        RozAva::debugLog("not a format for one number: '%s'\n", format.c_str());
        return format;
    }
    char buffer[256];
    // Output beyond 255 characters is cut off, still terminated.
    std::snprintf(buffer, sizeof buffer, format.c_str(), double(value));
    return buffer;
}
