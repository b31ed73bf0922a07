#include "engine/graphics/SDL2Image.h"

#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/graphics/GLFunctions.h"
#include "support/LogCapture.h"
#include "support/PngWriter.h"
#include "support/TempFolder.h"
#include "support/BuildPaths.h"

namespace {

using Dez::SDL2Image;

// A pixel that tells where it came from.
uint32_t marker(int x, int y) {
    return uint32_t(x) | uint32_t(y) << 8 | 0x20u << 16 | 0xFFu << 24;
}

uint32_t pixelAt(const SDL2Image& image, int x, int y) {
    return image.getPixels()[y * image.getPowSide() + x];
}

TEST(SDL2ImageTest, PadsToPowerOfTwoSquareRepeatingTheLastColumnAndRow) {
    TempFolder dir;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) pixels.push_back(marker(x, y));
    std::string file = dir.file("wide.png");
    PngWriter::write(file, 100, 60, pixels);

    SDL2Image image(nullptr, dir.file("wide"), -1);
    ASSERT_TRUE(SDL2Image::tryLoad(&image, file, false));
    EXPECT_EQ(image.getPowSide(), 128);
    EXPECT_EQ(image.getPowSize(), 128);
    EXPECT_EQ(image.getWidth(), 100);
    EXPECT_EQ(image.getHeight(), 60);
    EXPECT_EQ(pixelAt(image, 0, 0), marker(0, 0));
    EXPECT_EQ(pixelAt(image, 99, 59), marker(99, 59));
    EXPECT_EQ(pixelAt(image, 100, 10), marker(99, 10));
    EXPECT_EQ(pixelAt(image, 127, 10), marker(99, 10));
    EXPECT_EQ(pixelAt(image, 10, 60), marker(10, 59));
    EXPECT_EQ(pixelAt(image, 10, 127), marker(10, 59));
    EXPECT_EQ(pixelAt(image, 127, 127), marker(99, 59));
}

// In a square too large to pad whole only the texels that linear filtering
// reaches are padded: one column and one row beyond the image, or the whole
// axis where the texture repeats (a sample at its near edge wraps round to the
// far side). The rest of the square is never written.
TEST(SDL2ImageTest, LargeSquarePadsOnlyWhatDrawingSamples) {
    struct Case {
        const char* settings;
        int paddedRight;   // columns beyond the image that repeat its last one
        int paddedBottom;  // rows below the image that repeat its last one
    };
    const Case cases[] = {
        {"", 1, 1},
        {"repeatedX=1\n", 56, 1},
        {"repeatedY=1\n", 1, 156},
        {"repeated=1\n", 56, 156},
    };
    TempFolder dir;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) pixels.push_back(marker(x, y));
    std::string file = dir.file("large.png");
    PngWriter::write(file, 200, 100, pixels);

    for (const Case& c : cases) {
        std::filesystem::remove(file + ".txt");
        if (*c.settings) dir.write("large.png.txt", c.settings);
        SDL2Image image(nullptr, dir.file("large"), -1);
        ASSERT_TRUE(SDL2Image::tryLoad(&image, file, false));
        EXPECT_EQ(image.getPowSide(), 256);
        int wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const bool written = x < 200 + c.paddedRight && y < 100 + c.paddedBottom;
                const uint32_t expected = written ? marker(std::min(x, 199), std::min(y, 99)) : 0u;
                if (pixelAt(image, x, y) != expected && ++wrong <= 3)
                    ADD_FAILURE() << c.settings << " pixel " << x << ", " << y;
            }
        EXPECT_EQ(wrong, 0) << c.settings;
    }
}

TEST(SDL2ImageTest, ConvertsEveryChannelLayoutToRgbaWords) {
    struct Case {
        int channels;
        uint32_t written;
        uint32_t expected;
    };
    const Case cases[] = {
        {1, 0x00000080, 0xFF808080},  // gray spreads to red, green and blue; opaque
        {3, 0x00332211, 0xFF332211},  // RGB becomes opaque
        {4, 0x7F332211, 0x7F332211},  // RGBA keeps its alpha
    };
    TempFolder dir;
    for (const Case& c : cases) {
        std::string file = dir.file("c" + std::to_string(c.channels) + ".png");
        PngWriter::write(file, 1, 1, {c.written}, c.channels);
        SDL2Image image(nullptr, "x", -1);
        ASSERT_TRUE(SDL2Image::tryLoad(&image, file, false));
        EXPECT_EQ(pixelAt(image, 0, 0), c.expected) << "channels " << c.channels;
    }
}

TEST(SDL2ImageTest, HighResolutionFileHalvesTheLogicalSize) {
    TempFolder dir;
    std::string file = dir.file("big@2x.png");
    PngWriter::writeFilled(file, 200, 100, 0xFF0000FF);
    SDL2Image image(nullptr, dir.file("big"), -1);
    ASSERT_TRUE(SDL2Image::tryLoad(&image, file, true));
    EXPECT_EQ(image.getWidth(), 100);
    EXPECT_EQ(image.getHeight(), 50);
    EXPECT_EQ(image.getPowSize(), 128);
    EXPECT_FLOAT_EQ(image.getScale(), 0.5f);
}

TEST(SDL2ImageTest, SettingsFileSetsScaleAndWrapping) {
    struct Case {
        const char* settings;
        int width;
        GLenum wrapS;
        GLenum wrapT;
    };
    const Case cases[] = {
        {"", 64, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
        {"scale=2\n", 128, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
        {"repeatedX=1\n", 64, GL_REPEAT, GL_CLAMP_TO_EDGE},
        {"repeatedY=1\r\n", 64, GL_CLAMP_TO_EDGE, GL_REPEAT},
        {"repeated=1\n", 64, GL_REPEAT, GL_REPEAT},
        {"repeated=1\nrepeated=0\n", 64, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
        {"repeated 1\nscale 3\n", 64, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},  // no "=": ignored
        {"scale=0.5\nscale=nan\nscale=-1\n", 32, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
    };
    TempFolder dir;
    std::string file = dir.file("tile.png");
    PngWriter::writeFilled(file, 64, 64, 0xFFFFFFFF);
    for (const Case& c : cases) {
        std::filesystem::remove(file + ".txt");
        if (*c.settings) dir.write("tile.png.txt", c.settings);
        SDL2Image image(nullptr, dir.file("tile"), -1);
        ASSERT_TRUE(SDL2Image::tryLoad(&image, file, false));
        EXPECT_EQ(image.getWidth(), c.width) << c.settings;
        EXPECT_EQ(image.getHeight(), c.width) << c.settings;
        EXPECT_EQ(image.getWrapS(), c.wrapS) << c.settings;
        EXPECT_EQ(image.getWrapT(), c.wrapT) << c.settings;
    }
}

uint32_t pngCrc(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string be32(uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A whole chunk with a correct checksum.
std::string pngChunk(const std::string& type, const std::string& data) {
    return be32(uint32_t(data.size())) + type + data + be32(pngCrc(type + data));
}

// The IHDR of a PNG claiming the given size, with a correct checksum, so that
// only the size limit can refuse it.
std::string headerClaiming(uint32_t width, uint32_t height) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", be32(width) + be32(height) + std::string{8, 6, 0, 0, 0});
}

// A 4 x 4 PNG with a text chunk of the given size after its header.
std::string withText(size_t textBytes) {
    std::string png = PngWriter::encode(4, 4, std::vector<uint32_t>(16, 0xFF00FF00));
    const size_t afterHeader = 8 + 12 + 13;
    return png.insert(afterHeader, pngChunk("tEXt", "Comment" + std::string(1, '\0') + std::string(textBytes, 'x')));
}

TEST(SDL2ImageTest, DamagedFilesLoadAsEmptyImagesAndAreLogged) {
    TempFolder dir;
    std::string full = PngWriter::encode(4, 4, std::vector<uint32_t>(16, 0xFF00FF00));
    const std::pair<const char*, std::string> cases[] = {
        {"truncated-fixture", ""},
        {"cut-in-half", full.substr(0, full.size() / 2)},
        {"empty", ""},
        {"not-png", "hello, world"},
        {"oversized", headerClaiming(100000, 100000)},
        {"too-wide", PngWriter::encode(5000, 1, std::vector<uint32_t>(5000, 0xFFFFFFFF))},
        {"text-claims-2gb-fixture", ""},
        {"much-text", withText(1100 * 1024)},
    };
    for (const auto& [name, bytes] : cases) {
        std::string file = std::string(name).find("-fixture") == std::string::npos
                               ? dir.write(std::string(name) + ".png", bytes)
                               : std::string(BuildPaths::testDataDir()) + "/" +
                                     (std::string(name) == "truncated-fixture" ? "truncated.png"
                                                                                : "text_chunk_claims_2gb.png");
        LogCapture log;
        SDL2Image image(nullptr, "x", -1);
        ASSERT_TRUE(SDL2Image::tryLoad(&image, file, false)) << name;
        EXPECT_EQ(image.getWidth(), 0) << name;
        EXPECT_EQ(image.getHeight(), 0) << name;
        EXPECT_EQ(image.getPowSide(), 1) << name;
        ASSERT_NE(image.getPixels(), nullptr) << name;
        EXPECT_EQ(image.getPixels()[0], 0u) << name;
        EXPECT_EQ(log.count("could not decode image"), 1) << name;
    }
}

// The chunk list is checked before libpng sees it, which would otherwise
// allocate what a chunk claims (2 GB here) before finding the bytes missing.
TEST(SDL2ImageTest, ChunksThatClaimTooMuchAreRefusedBeforeDecoding) {
    LogCapture log;
    SDL2Image::ImageData data;
    ASSERT_TRUE(SDL2Image::loadPNGData(std::string(BuildPaths::testDataDir()) + "/text_chunk_claims_2gb.png", data));
    EXPECT_EQ(data.pixels, nullptr);
    EXPECT_TRUE(log.contains("PNG chunk tEXt claims 2147483632 bytes where 38 remain"));

    log.clear();
    ASSERT_TRUE(SDL2Image::loadPNGData(std::string(BuildPaths::testDataDir()) + "/truncated.png", data));
    EXPECT_TRUE(log.contains("PNG chunk IDAT claims 121 bytes where"));

    const std::string full = PngWriter::encode(4, 4, std::vector<uint32_t>(16, 0xFF00FF00));
    const std::pair<const char*, std::string> refused[] = {
        {"ancillary chunks exceed", withText(1100 * 1024)},
        {"PNG chunk IEND claims 0 bytes where 11 remain", full.substr(0, full.size() - 1)},
    };
    for (const auto& [line, bytes] : refused) {
        log.clear();
        EXPECT_FALSE(SDL2Image::readPngData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &data));
        EXPECT_TRUE(log.contains(line)) << line;
    }

    // A little text, or anything after the end chunk, is no reason to refuse.
    for (const std::string& bytes : {withText(900), full + "trailing bytes"}) {
        EXPECT_TRUE(SDL2Image::readPngData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &data));
        EXPECT_EQ(data.width, 4);
        std::free(data.pixels);
    }
}

TEST(SDL2ImageTest, MissingFileChangesNothing) {
    TempFolder dir;
    SDL2Image image(nullptr, "x", -1);
    EXPECT_FALSE(SDL2Image::tryLoad(&image, dir.file("absent.png"), true));
    EXPECT_EQ(image.getWidth(), -1);
    EXPECT_EQ(image.getPixels(), nullptr);
    EXPECT_FLOAT_EQ(image.getScale(), 1.0f);

    SDL2Image::ImageData data;
    EXPECT_FALSE(SDL2Image::loadPNGData(dir.file("absent.png"), data));
    EXPECT_EQ(data.pixels, nullptr);
}

TEST(SDL2ImageTest, LoadPngDataGivesTheUnpaddedPixels) {
    TempFolder dir;
    std::string file = dir.file("icon.png");
    PngWriter::write(file, 3, 2, {1, 2, 3, 4, 5, 6});
    SDL2Image::ImageData data;
    ASSERT_TRUE(SDL2Image::loadPNGData(file, data));
    EXPECT_EQ(data.width, 3);
    EXPECT_EQ(data.height, 2);
    EXPECT_EQ(data.size, 24);
    ASSERT_NE(data.pixels, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(data.pixels, data.pixels + 6), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    std::free(data.pixels);
}

TEST(SDL2ImageTest, UnloadingKeepsSizeButDropsPixels) {
    TempFolder dir;
    std::string file = dir.file("a.png");
    PngWriter::writeFilled(file, 5, 5, 0xFFFFFFFF);
    SDL2Image image(nullptr, dir.file("a"), -1);
    ASSERT_TRUE(SDL2Image::tryLoad(&image, file, false));
    image.destroy(true);
    EXPECT_EQ(image.getPixels(), nullptr);
    EXPECT_EQ(image.getWidth(), 5);
    EXPECT_EQ(image.getTexture(), 0u);  // neither texture nor pixels
}

std::vector<std::string> gGLCalls;

// The texture is made at the first request, from the padded square with the
// image's wrap modes, and the pixels go; unloading deletes it.
TEST(SDL2ImageTest, TextureIsMadeOnceAtFirstRequestAndDeletedOnUnload) {
    Dez::GLFunctions saved = Dez::GLFunctions::table();
    Dez::GLFunctions& gl = Dez::GLFunctions::table();
    gGLCalls.clear();
    gl.hasKHRDebug = false;
    gl.GenTextures = [](GLsizei, GLuint* names) { *names = 42; gGLCalls.push_back("Gen"); };
    gl.BindTexture = [](GLenum, GLuint name) { gGLCalls.push_back("Bind " + std::to_string(name)); };
    gl.PixelStorei = [](GLenum, GLint) {};
    gl.TexParameteri = [](GLenum, GLenum name, GLint value) {
        if (name == GL_TEXTURE_WRAP_S || name == GL_TEXTURE_WRAP_T)
            gGLCalls.push_back(std::string(name == GL_TEXTURE_WRAP_S ? "WrapS " : "WrapT ") +
                               (value == GL_REPEAT ? "repeat" : "clamp"));
    };
    gl.TexImage2D = [](GLenum, GLint, GLint, GLsizei w, GLsizei h, GLint, GLenum, GLenum, const void* data) {
        gGLCalls.push_back("Upload " + std::to_string(w) + "x" + std::to_string(h) +
                           (static_cast<const uint32_t*>(data)[0] == 0xFF0000FFu ? " red" : " ?"));
    };
    gl.DeleteTextures = [](GLsizei, const GLuint* names) { gGLCalls.push_back("Delete " + std::to_string(*names)); };

    TempFolder dir;
    std::string file = dir.file("t.png");
    PngWriter::writeFilled(file, 3, 5, 0xFF0000FF);
    dir.write("t.png.txt", "repeatedX=1\n");
    SDL2Image image(nullptr, dir.file("t"), -1);
    ASSERT_TRUE(SDL2Image::tryLoad(&image, file, false));
    EXPECT_EQ(image.getTexture(), 42u);
    EXPECT_EQ(image.getPixels(), nullptr);
    EXPECT_EQ(image.getTexture(), 42u);
    image.destroy(true);
    EXPECT_EQ(image.getTexture(), 0u);
    Dez::GLFunctions::table() = saved;

    EXPECT_EQ(gGLCalls, (std::vector<std::string>{"Gen", "Bind 42", "WrapS repeat", "WrapT clamp", "Upload 8x8 red",
                                                  "Delete 42"}));
}

// A large square is made empty and gets only its written part,
// read in rows of the square's width, so that the driver never touches the
// rest; the row length is put back afterwards.
TEST(SDL2ImageTest, LargeSquareSendsOnlyItsWrittenPart) {
    struct Case {
        const char* settings;
        const char* expected;
    };
    const Case cases[] = {
        {"", "sub 0,0 151x71 rows of 256 red"},
        {"repeatedX=1\n", "sub 0,0 256x71 rows of 256 red"},
        {"repeated=1\n", "sub 0,0 256x256 rows of 256 red"},
    };
    Dez::GLFunctions saved = Dez::GLFunctions::table();
    Dez::GLFunctions& gl = Dez::GLFunctions::table();
    static int rowLength;
    gl.hasKHRDebug = false;
    gl.GenTextures = [](GLsizei, GLuint* names) { *names = 7; };
    gl.BindTexture = [](GLenum, GLuint) {};
    gl.TexParameteri = [](GLenum, GLenum, GLint) {};
    gl.DeleteTextures = [](GLsizei, const GLuint*) {};
    gl.PixelStorei = [](GLenum name, GLint value) {
        if (name == GL_UNPACK_ROW_LENGTH) rowLength = value;
    };
    gl.TexImage2D = [](GLenum, GLint, GLint, GLsizei w, GLsizei h, GLint, GLenum, GLenum, const void* data) {
        gGLCalls.push_back("make " + std::to_string(w) + "x" + std::to_string(h) + (data ? " with pixels" : " empty"));
    };
    gl.TexSubImage2D = [](GLenum, GLint, GLint x, GLint y, GLsizei w, GLsizei h, GLenum, GLenum, const void* data) {
        gGLCalls.push_back("sub " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                           std::to_string(h) + " rows of " + std::to_string(rowLength) +
                           (static_cast<const uint32_t*>(data)[0] == 0xFF0000FFu ? " red" : " ?"));
    };

    TempFolder dir;
    std::string file = dir.file("t.png");
    PngWriter::writeFilled(file, 150, 70, 0xFF0000FF);
    for (const Case& c : cases) {
        std::filesystem::remove(file + ".txt");
        if (*c.settings) dir.write("t.png.txt", c.settings);
        gGLCalls.clear();
        SDL2Image image(nullptr, dir.file("t"), -1);
        ASSERT_TRUE(SDL2Image::tryLoad(&image, file, false));
        EXPECT_EQ(image.getTexture(), 7u);
        EXPECT_EQ(gGLCalls, (std::vector<std::string>{"make 256x256 empty", c.expected})) << c.settings;
        EXPECT_EQ(rowLength, 0) << c.settings;
    }
    Dez::GLFunctions::table() = saved;
}

}  // namespace
