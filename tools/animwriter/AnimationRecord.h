#pragma once

#include <string>
#include <vector>

class TiXmlElement;
struct BinImageAnimation;

// The record described by an <animation> element, in the layout the game's
// loader reads; throws std::runtime_error naming what is wrong.
std::vector<unsigned char> buildAnimation(const TiXmlElement* animation);

// Prints a bound record as the description it was written from, each line
// after the indent.
void printAnimation(const BinImageAnimation& record, const std::string& indent);

// The shortest text that reads back as the same float.
std::string shortest(float value);
