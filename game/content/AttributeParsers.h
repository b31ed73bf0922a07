#pragma once

#include <string>
#include <vector>

#include "engine/core/Vector2.h"

// Readers of XML attribute texts: lists, numbers, colours and points.
//
// A text is split into pieces at any character of a separator set; runs of
// separators, and separators at either end, never make empty pieces. The
// colour and point readers always split at comma and blank. Numbers follow
// the C library's strtol (base 10) and strtod rules: the longest leading
// number counts and a piece without one reads as 0. A float that is not
// finite reads as 0 and is logged.

void tokenize(const std::string& text, const std::string& separators, std::vector<std::string>& out);
void tokenizeInt(const std::string& text, const std::string& separators, std::vector<int>& out);
void tokenizeFloat(const std::string& text, const std::string& separators, std::vector<float>& out);

// 0xFF000000 | red << 16 | green << 8 | blue from "red, green, blue". The
// components are not masked: one above 255 spills into the next byte up.
// A missing component is 0.
unsigned int parseRGB(const std::string& text);

// x and y from "x, y"; a missing coordinate is 0, further pieces are ignored.
void parseVector2(const std::string& text, RozAva::Vector2& out);

// alpha << 24 | red << 16 | green << 8 | blue from "alpha, red, green, blue",
// unmasked, a missing component 0; a null text gives the fallback unchanged.
unsigned int parseARGB(const char* text, unsigned int fallback);
