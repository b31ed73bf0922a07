/*
 * Turns the text TinyXML holds for one element into strings, numbers, flags, colours and pairs.
 * The readers go through raw(), whose null for an absent attribute selects the fallback. need()
 * notes a missing required name as the caller reads, so complete() has to be called after the
 * required reads and before the values are used.
 */
#include "game/content/SceneAttributes.h"

#include <tinyxml.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "game/content/AttributeParsers.h"

SceneAttributes::SceneAttributes(const TiXmlElement* element, const std::string& file)
    : element(element), fileName(file) {}

const char* SceneAttributes::raw(const char* name) const {
    return element->Attribute(name);
}

bool SceneAttributes::has(const char* name) const {
    return raw(name) != nullptr;
}

std::string SceneAttributes::text(const char* name, const std::string& fallback) const {
    const char* value = raw(name);
    return value ? std::string(value) : fallback;
}

float SceneAttributes::number(const char* name, float fallback) const {
    const char* value = raw(name);
    if (!value) return fallback;
    // The check follows the cast to float: "1e39" is a finite double but becomes infinite as a
    // float, so it gives the fallback. The fallback itself is not checked and may be infinite.
    const float read = float(std::strtod(value, nullptr));
    if (std::isfinite(read)) return read;
    RozAva::debugLog("%s: <%s> line %d: \"%s\" of \"%s\" is not a finite number; %g is used\n", fileName.c_str(),
                     element->Value(), element->Row(), value, name, double(fallback));
    return fallback;
}

float SceneAttributes::limitedNumber(const char* name, float fallback, float limit) const {
    const float read = number(name, fallback);
    if (std::fabs(read) <= limit) return read;
    // The limit holds for the fallback too. With a limit of 64, -100 becomes -64, because copysign
    // keeps the sign of the number read.
    const float cut = std::copysign(limit, read);
    RozAva::debugLog("%s: <%s> line %d: \"%s\" of %g is cut to %g\n", fileName.c_str(), element->Value(),
                     element->Row(), name, double(read), double(cut));
    return cut;
}

int SceneAttributes::integer(const char* name, int fallback) const {
    const char* value = raw(name);
    if (!value) return fallback;
    const long read = std::strtol(value, nullptr, 10);
    // A long may be wider than an int, so "3000000000" becomes INT_MAX here instead of wrapping in
    // the cast.
    return read > INT_MAX ? INT_MAX : read < INT_MIN ? INT_MIN : int(read);
}

bool SceneAttributes::flag(const char* name, bool fallback) const {
    const char* value = raw(name);
    return value ? std::string(value) == "true" : fallback;
}

float SceneAttributes::degrees(const char* name) const {
    return number(name, 0.0f) * 3.1415927f / 180.0f;
}

uint32_t SceneAttributes::rgb(const char* name, uint32_t fallback) const {
    const char* value = raw(name);
    return value ? parseRGB(value) : fallback;
}

uint32_t SceneAttributes::argb(const char* name, uint32_t fallback) const {
    return parseARGB(raw(name), fallback);
}

RozAva::Vector2 SceneAttributes::vector(const char* name, const RozAva::Vector2& fallback) const {
    const char* value = raw(name);
    if (!value) return fallback;
    RozAva::Vector2 read;
    parseVector2(value, read);
    return read;
}

bool SceneAttributes::numberPair(const char* name, float& first, float& second) const {
    const char* value = raw(name);
    if (!value) return false;
    std::vector<float> numbers;
    tokenizeFloat(value, ", ", numbers);
    // Both outputs are written only on success, so a caller's own defaults survive a false.
    // Numbers after the second are dropped.
    if (numbers.size() < 2) {
        RozAva::debugLog("%s: <%s> line %d: \"%s\" needs two numbers; \"%s\" ignored\n", fileName.c_str(),
                         element->Value(), element->Row(), name, value);
        return false;
    }
    first = numbers[0];
    second = numbers[1];
    return true;
}

void SceneAttributes::need(const char* name) {
    // Only the first absence is kept: with "x" and "y" both missing, complete() names "x". An
    // attribute that is present but empty counts as given.
    if (!has(name) && missing.empty()) missing = name;
}

std::string SceneAttributes::required(const char* name) {
    need(name);
    return text(name);
}

float SceneAttributes::requiredNumber(const char* name) {
    need(name);
    return number(name, 0.0f);
}

bool SceneAttributes::complete() const {
    if (missing.empty()) return true;
    RozAva::debugLog("%s: <%s> line %d has no \"%s\"; the element is skipped\n", fileName.c_str(), element->Value(),
                     element->Row(), missing.c_str());
    return false;
}

void SceneAttributes::log(const char* problem) const {
    RozAva::debugLog("%s: <%s> line %d: %s\n", fileName.c_str(), element->Value(), element->Row(), problem);
}
