/*
 * Turns the attribute texts of one XML element into strings, flags, numbers and lists. TinyXML's
 * Attribute gives null for an absent attribute, and optional reads answer that with the caller's
 * fallback or an empty list. Required reads note a problem in the shared Report and still return a
 * value, so reading goes on and the caller has to look at the report afterwards.
 */
#include "game/balls/BallFileAttributes.h"

#include <tinyxml.h>

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/platform/Environment.h"

namespace {

// Text that does not start with a number reads as 0 and is accepted; "inf" and "nan" are refused,
// and out then keeps its old value.
bool readFloat(const std::string& piece, float& out) {
    float value = float(std::strtod(piece.c_str(), nullptr));
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

}  // namespace

BallFileAttributes::BallFileAttributes(const TiXmlElement* element, Report& report)
    : element(element), report(report) {}

std::vector<std::string> BallFileAttributes::split(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = text.find_first_not_of(", ");
    while (start != std::string::npos) {
        // At the last piece end is npos: substr then takes the rest of the text, and the next
        // search from npos finds nothing, which ends the loop.
        size_t end = text.find_first_of(", ", start);
        pieces.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(", ", end);
    }
    return pieces;
}

// Reads the leading digits and ignores the rest: "12px" gives 12, "2.9" gives 2 and "abc" gives 0.
// Where long is wider than int, the two tests keep the narrowing in range.
int BallFileAttributes::toInt(const std::string& piece) {
    long value = std::strtol(piece.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

const char* BallFileAttributes::elementName() const {
    return element->Value();
}

bool BallFileAttributes::has(const char* name) const {
    return element->Attribute(name) != nullptr;
}

std::string BallFileAttributes::text(const char* name, const std::string& fallback) const {
    const char* value = element->Attribute(name);
    return value ? value : fallback;
}

std::string BallFileAttributes::required(const char* name) {
    if (!has(name)) fail(std::string("missing attribute \"") + name + "\" of <" + elementName() + ">");
    return text(name);
}

// The fallback counts only for an absent attribute: "1" or "True" gives false even when the
// fallback is true.
bool BallFileAttributes::flag(const char* name, bool fallback) const {
    const char* value = element->Attribute(name);
    return value ? std::string(value) == "true" : fallback;
}

int BallFileAttributes::integer(const char* name, int fallback) const {
    const char* value = element->Attribute(name);
    return value ? toInt(value) : fallback;
}

float BallFileAttributes::number(const char* name, float fallback) const {
    const char* value = element->Attribute(name);
    if (!value) return fallback;
    float result = fallback;
    if (!readFloat(value, result)) {
        log("<%s> %s=\"%s\" is not a finite number; the default is kept", elementName(), name, value);
        return fallback;
    }
    return result;
}

std::vector<std::string> BallFileAttributes::list(const char* name) const {
    return split(text(name));
}

std::vector<std::string> BallFileAttributes::requiredList(const char* name) {
    std::vector<std::string> pieces = list(name);
    if (pieces.empty()) fail(std::string("missing attribute \"") + name + "\" of <" + elementName() + ">");
    return pieces;
}

std::vector<int> BallFileAttributes::integers(const char* name) const {
    std::vector<int> values;
    for (const std::string& piece : list(name)) values.push_back(toInt(piece));
    return values;
}

std::vector<float> BallFileAttributes::numbers(const char* name) const {
    std::vector<float> values;
    for (const std::string& piece : list(name)) {
        float value = 0.0f;
        // One bad piece drops the whole list, since skipping it alone would move the later numbers
        // to other positions.
        if (!readFloat(piece, value)) {
            log("<%s> %s=\"%s\" holds a number that is not finite; the default is kept", elementName(), name,
                text(name).c_str());
            return {};
        }
        values.push_back(value);
    }
    return values;
}

void BallFileAttributes::fail(const std::string& problem) {
    if (report.problem.empty()) report.problem = problem;
}

void BallFileAttributes::log(const char* format, ...) const {
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // The message goes in as an argument, not as the format, so percent signs in attribute text
    // are printed as they are.
    Dez::Environment::instance()->debugLog("ball file %s: %s\n", report.file.c_str(), message);
}
