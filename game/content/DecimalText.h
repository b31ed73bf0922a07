#pragma once

#include <string>

// Numbers in data files and save records, read like the C library's base-10
// conversion: leading blanks and a sign are allowed, text that is no number
// reads as 0 and trailing characters are ignored.
class DecimalText {
public:
    // False, with value 0, when the number lies outside the int range.
    static bool toInt(const std::string& text, int& value);
    // The number, or 0 when it lies outside the int range.
    static int toInt(const std::string& text);
    static double toDouble(const std::string& text);
};
