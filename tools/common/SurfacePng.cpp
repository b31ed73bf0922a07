#include "common/SurfacePng.h"

#include <SDL.h>
#include <png.h>

#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/SDL2Graphics.h"

bool writeSurfacePng(Dez::Graphics* g, const std::string& file) {
    using ReadPixels = void (*)(int, int, int, int, unsigned int, unsigned int, void*);
    auto readPixels = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
    const int w = g->getWidth();
    const int h = g->getHeight();
    if (!readPixels || w <= 0 || h <= 0) return false;
    // Draws still waiting in the renderer's batch belong to the picture.
    if (auto* renderer = dynamic_cast<Dez::SDL2Graphics*>(g)) renderer->flush();
    std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
    const unsigned int kRGBA = 0x1908;
    const unsigned int kUnsignedByte = 0x1401;
    readPixels(0, 0, w, h, kRGBA, kUnsignedByte, pixels.data());
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    // OpenGL rows run bottom up: a negative stride turns them over.
    return png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), -w * 4, nullptr) != 0;
}
