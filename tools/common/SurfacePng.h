#pragma once

#include <string>

namespace Dez {
class Graphics;
}

// Reads the drawing surface back (the bound off-screen buffer, or the back
// buffer without one) and writes it to a PNG file, opaque; false when it
// cannot. For the developer probes that photograph what they draw.
bool writeSurfacePng(Dez::Graphics* g, const std::string& file);
