#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Vector2.h"

class TiXmlElement;

// Reads the attributes of one element of a scene file in the forms scene
// files use. An absent attribute gives the caller's default; numbers are read
// as strtod and strtol read them (text that is no number reads as 0), and a
// number that is not finite gives the default with a log line. A required
// attribute that is absent is remembered, and complete() then logs it once so
// that the caller skips the element.
class SceneAttributes {
public:
    SceneAttributes(const TiXmlElement* element, const std::string& file);

    bool has(const char* name) const;
    std::string text(const char* name, const std::string& fallback = std::string()) const;
    float number(const char* name, float fallback) const;
    int integer(const char* name, int fallback) const;
    // A number held to [-limit, limit]: a larger one is cut to the limit, with
    // a log line.
    float limitedNumber(const char* name, float fallback, float limit) const;
    // True only for exactly "true".
    bool flag(const char* name, bool fallback) const;
    // Degrees in the file, radians out.
    float degrees(const char* name) const;
    uint32_t rgb(const char* name, uint32_t fallback) const;
    uint32_t argb(const char* name, uint32_t fallback) const;
    RozAva::Vector2 vector(const char* name, const RozAva::Vector2& fallback) const;
    // The first two numbers of a list split at comma and blank; false, with a
    // log line, when the attribute is there with fewer than two.
    bool numberPair(const char* name, float& first, float& second) const;

    // The value of an attribute the element cannot do without.
    std::string required(const char* name);
    float requiredNumber(const char* name);
    // False, with one log line naming the first missing attribute, when a
    // required attribute was absent.
    bool complete() const;

    const std::string& file() const { return fileName; }
    void log(const char* problem) const;

private:
    const char* raw(const char* name) const;
    void need(const char* name);

    const TiXmlElement* element;
    std::string fileName;
    std::string missing;
};
