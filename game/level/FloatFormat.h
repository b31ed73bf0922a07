#pragma once

#include <string>

// Texts from the string tables that are used as printf formats for one
// floating-point number. A translation may hold anything, so only a text
// with exactly one floating conversion (flags, width and precision allowed)
// and any number of "%%" is used as a format.
bool isOneFloatFormat(const std::string& format);

// The value formatted by the text when it is a safe format; otherwise the
// text itself, unformatted, with a log line.
std::string formatOneFloat(const std::string& format, float value);
