#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TiXmlElement;

// The movie file described by a <movie> element, in the layout the game's
// loader reads; throws std::runtime_error naming what is wrong.
std::vector<unsigned char> buildMovie(const TiXmlElement* movie);

// Checks a movie file as the loader does and prints what it holds, ending
// with the description it was written from; throws when it is refused.
void printMovie(const std::vector<unsigned char>& file);
