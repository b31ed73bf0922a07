// Refuses, while the game data is built, a PNG image that the game's image
// loader would refuse for its size, naming the file, its size and the limit.
//   kezmire_imagecheck <png>...
// Exit status 0 when every image is accepted, 1 otherwise.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/graphics/ImageLimits.h"

namespace {

uint32_t readBigEndian32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The size from the header chunk, which a PNG file must begin with.
bool readSize(const char* file, uint32_t& width, uint32_t& height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char header[24];
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    if (std::memcmp(header, kSignature, sizeof kSignature) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
        return false;
    width = readBigEndian32(header + 16);
    height = readBigEndian32(header + 20);
    return true;
}

bool accepted(const char* file) {
    uint32_t width = 0;
    uint32_t height = 0;
    if (!readSize(file, width, height)) {
        std::fprintf(stderr, "%s: not a PNG image\n", file);
        return false;
    }
    const uint32_t limit = uint32_t(Dez::kMaxImageSide);
    if (width == 0 || height == 0 || width > limit || height > limit) {
        std::fprintf(stderr,
                     "%s: %u x %u pixels, but the game loads images of 1 to %u pixels a side; make the art "
                     "smaller (a plain stretch can be drawn with a scale instead)\n",
                     file, unsigned(width), unsigned(height), unsigned(limit));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kezmire_imagecheck <png>...\n");
        return 2;
    }
    bool all = true;
    for (int i = 1; i < argc; ++i) all = accepted(argv[i]) && all;
    return all ? 0 : 1;
}
