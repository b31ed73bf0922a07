#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/graphics/Image.h"
#include "engine/graphics/PixelBuffer.h"

namespace Dez {

// An image read from a PNG file. The pixels are decoded into the top left of a
// square whose side is a power of two and kept until the first draw, which
// turns them into an OpenGL texture of that square on the main thread and
// frees them. The padding repeats the image's edges; in a large square only
// the texels of it that drawing samples are written (one column and one row
// beyond the image, or the whole axis where it repeats), so the rest of the
// square never takes memory.
class SDL2Image : public Image {
public:
    // The decoder's result. Pixels are width x height 32-bit words with red in
    // the lowest byte (bytes R, G, B, A in memory), malloc'ed: the receiver
    // frees them with free().
    struct ImageData {
        int width = 0;
        int height = 0;
        uint32_t* pixels = nullptr;
        int size = 0;
    };

    SDL2Image(ResourceLoader* loader, const std::string& path, int atlasId);
    ~SDL2Image() override;

    bool init(bool reading) override;
    void destroy(bool reading) override;
    // Logical size: the file's size times the scale, truncated. -1 until loaded.
    int getWidth() const override;
    int getHeight() const override;

    // The texture name, created from the pixels at the first call (main thread
    // only, with a current OpenGL context); 0 while the image has neither a
    // texture nor pixels.
    unsigned int getTexture();
    // The side of the square texture in logical units.
    int getPowSize() const;

    int getAtlasId() const { return atlasId; }
    float getScale() const { return scale; }
    // OpenGL wrap modes (GL_CLAMP_TO_EDGE or GL_REPEAT).
    unsigned int getWrapS() const { return wrapS; }
    unsigned int getWrapT() const { return wrapT; }
    // The square of pixels, null once uploaded or while not loaded.
    const uint32_t* getPixels() const { return pixels.data(); }
    int getPixelWidth() const { return width; }
    int getPixelHeight() const { return height; }
    int getPowSide() const { return powSide; }

    // Reads one PNG file (and its settings file beside it) into the image;
    // false only when the file cannot be opened.
    static bool tryLoad(SDL2Image* image, const std::string& file, bool is2x);
    // Reads and decodes a whole PNG file; false when it cannot be opened. A
    // file that does not decode leaves data 0 x 0 without pixels.
    static bool loadPNGData(const std::string& file, ImageData& data);
    // Decodes a PNG held in memory; false (and data 0 x 0) when it does not decode.
    static bool readPngData(const unsigned char* bytes, size_t length, ImageData* data);

private:
    void applySettingsFile(const std::string& file);
    void padEdges();
    int writtenWidth() const;
    int writtenHeight() const;
    void uploadPixels();
    void freePixels();

    int atlasId;
    unsigned int texture = 0;
    int width = -1;
    int height = -1;
    int powSide = 1;
    float scale = 1.0f;
    unsigned int wrapS;
    unsigned int wrapT;
    PixelBuffer pixels;
};

}  // namespace Dez
