/*
 * Reads text through strtoll and strtod; the shorter toInt hands back whatever value the longer
 * one leaves.
 */
#include "game/content/DecimalText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

bool DecimalText::toInt(const std::string& text, int& value) {
    // A successful strtoll does not clear errno, so an old ERANGE would refuse a good number.
    errno = 0;
    long long number = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || number < INT_MIN || number > INT_MAX) {
        value = 0;
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

int DecimalText::toInt(const std::string& text) {
    int value = 0;
    toInt(text, value);
    return value;
}

double DecimalText::toDouble(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}
