/*
 * Turns attribute texts into numbers, points and packed colours. Everything rests on tokenize():
 * the list readers convert its pieces one by one, and the colour and point readers then bring the
 * list to a fixed size, so they can index it without checks.
 */
#include "game/content/AttributeParsers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Log.h"

namespace {

const std::string kListSeparators = ", ";

int readInt(const std::string& piece) {
    // Where long has 64 bits, the cast keeps the low 32 bits of a larger number.
    return static_cast<int32_t>(std::strtol(piece.c_str(), nullptr, 10));
}

float readFloat(const std::string& piece) {
    float value = static_cast<float>(std::strtod(piece.c_str(), nullptr));
    // strtod also accepts words such as "inf" and "nan", which must not reach the callers.
    if (std::isfinite(value)) return value;
    RozAva::debugLog("number \"%s\" is not finite; reading 0\n", piece.c_str());
    return 0.0f;
}

// The first `count` pieces read as integers; pieces the text lacks are 0.
std::vector<uint32_t> readComponents(const std::string& text, size_t count) {
    std::vector<int> values;
    tokenizeInt(text, kListSeparators, values);
    // Fills up with zeros and also drops surplus pieces. The unsigned result keeps the callers'
    // shifts well defined for negative components.
    values.resize(count, 0);
    return std::vector<uint32_t>(values.begin(), values.end());
}

}  // namespace

void tokenize(const std::string& text, const std::string& separators, std::vector<std::string>& out) {
    out.clear();
    size_t start = text.find_first_not_of(separators);
    while (start != std::string::npos) {
        size_t end = text.find_first_of(separators, start);
        // For the last piece, end is npos; substr() cuts the oversized count at the end of the
        // text.
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = text.find_first_not_of(separators, end);
    }
}

void tokenizeInt(const std::string& text, const std::string& separators, std::vector<int>& out) {
    std::vector<std::string> pieces;
    tokenize(text, separators, pieces);
    out.clear();
    for (const std::string& piece : pieces) out.push_back(readInt(piece));
}

void tokenizeFloat(const std::string& text, const std::string& separators, std::vector<float>& out) {
    std::vector<std::string> pieces;
    tokenize(text, separators, pieces);
    out.clear();
    for (const std::string& piece : pieces) out.push_back(readFloat(piece));
}

unsigned int parseRGB(const std::string& text) {
    std::vector<uint32_t> c = readComponents(text, 3);
    // "255, 128, 0" gives 0xFFFF8000.
    return 0xFF000000u | c[0] << 16 | c[1] << 8 | c[2];
}

void parseVector2(const std::string& text, RozAva::Vector2& out) {
    std::vector<float> values;
    tokenizeFloat(text, kListSeparators, values);
    values.resize(2, 0.0f);
    out = RozAva::Vector2(values[0], values[1]);
}

unsigned int parseARGB(const char* text, unsigned int fallback) {
    if (!text) return fallback;
    std::vector<uint32_t> c = readComponents(text, 4);
    return c[0] << 24 | c[1] << 16 | c[2] << 8 | c[3];
}
