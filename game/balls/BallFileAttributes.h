#pragma once

#include <string>
#include <vector>

class TiXmlElement;

// Reads the attributes of one element of a ball file. A boolean is true only
// for the exact text "true"; lists are split at commas and blanks; a number
// that is not finite keeps the default, with a log line. The first required
// attribute found missing is kept in the report, which makes the file fail.
class BallFileAttributes {
public:
    struct Report {
        std::string file;
        std::string problem;  // empty while the file reads well
    };

    BallFileAttributes(const TiXmlElement* element, Report& report);

    bool has(const char* name) const;
    std::string text(const char* name, const std::string& fallback = "") const;
    std::string required(const char* name);
    bool flag(const char* name, bool fallback) const;
    int integer(const char* name, int fallback) const;
    float number(const char* name, float fallback) const;
    std::vector<std::string> list(const char* name) const;
    // A present attribute without any piece counts as missing.
    std::vector<std::string> requiredList(const char* name);
    std::vector<int> integers(const char* name) const;
    // Empty, with a log line, when any piece is not a finite number.
    std::vector<float> numbers(const char* name) const;

    // Keeps the first problem of the file.
    void fail(const std::string& problem);
    void log(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    const char* elementName() const;

    // The pieces of a text split at commas and blanks, empty ones skipped.
    static std::vector<std::string> split(const std::string& text);
    static int toInt(const std::string& piece);

private:
    const TiXmlElement* element;
    Report& report;
};
