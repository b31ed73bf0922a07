#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/graphics/SDL2Image.h"
#include "support/PngWriter.h"
#include "support/TempFolder.h"
#include "support/BuildPaths.h"

namespace {

using Dez::SDL2Image;

int runPngPack(const std::string& in, const std::string& out) {
    const std::string command = std::string(BuildPaths::pngPack()) + " '" + in + "' '" + out + "' 2>/dev/null";
    return std::system(command.c_str());
}

std::vector<uint32_t> decodedPixels(const std::string& file) {
    SDL2Image::ImageData data;
    if (!SDL2Image::loadPNGData(file, data)) return {};
    std::vector<uint32_t> pixels(data.pixels, data.pixels + size_t(data.width) * data.height);
    std::free(data.pixels);
    return pixels;
}

// A picture whose rows differ, so that an encoder picks filters for them.
std::vector<uint32_t> gradient(int width, int height) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(uint32_t(x * 7) | uint32_t(y * 11) << 8 | uint32_t((x + y) * 3 & 0xFF) << 16 |
                             uint32_t(0x80 + (x ^ y) % 0x7F) << 24);
    return pixels;
}

TEST(PngPackTest, RewrittenImageDecodesToTheSamePixels) {
    TempFolder dir;
    for (int channels : {1, 3, 4}) {
        const std::string original = dir.file("c" + std::to_string(channels) + ".png");
        const std::string packed = dir.file("c" + std::to_string(channels) + "_packed.png");
        PngWriter::write(original, 37, 23, gradient(37, 23), channels);
        ASSERT_EQ(runPngPack(original, packed), 0) << "channels " << channels;
        const std::vector<uint32_t> expected = decodedPixels(original);
        ASSERT_EQ(expected.size(), 37u * 23u);
        EXPECT_EQ(decodedPixels(packed), expected) << "channels " << channels;

        // The build rewrites each image in place.
        ASSERT_EQ(runPngPack(original, original), 0);
        EXPECT_EQ(decodedPixels(original), expected) << "channels " << channels;
    }
}

TEST(PngPackTest, UnreadableImageLeavesTheTargetAsItWas) {
    TempFolder dir;
    const std::string target = dir.file("target.png");
    PngWriter::write(target, 4, 4, gradient(4, 4));
    const std::string before = dir.read("target.png");
    for (const std::string& in : {std::string(BuildPaths::testDataDir()) + "/truncated.png", dir.file("missing.png")}) {
        EXPECT_NE(runPngPack(in, target), 0) << in;
        EXPECT_EQ(dir.read("target.png"), before) << in;
    }
    EXPECT_FALSE(std::filesystem::exists(target + ".part"));
}

}  // namespace
