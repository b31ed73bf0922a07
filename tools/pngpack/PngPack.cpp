// Writes a PNG file again as 8-bit RGBA with unfiltered rows. The game
// decodes its images as they load, and undoing the filters an encoder picks by
// itself (Paeth on most rows of a drawing) costs it as much as the rest of the
// decoding; flat art like ours compresses as well or better without them. The
// pixels are those the game reads from the original: 16-bit channels cut to 8,
// grey and palettes expanded, alpha 255 where the original has none.
//
//   kezmire_pngpack <in.png> <out.png>
//
// The build rewrites each image in place, so the new file is written beside
// it and renamed over it only once complete: a build stopped halfway leaves
// the old image, never an empty one that looks up to date.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/graphics/PngRgba.h"

namespace {

struct Rgba {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<png_byte> bytes;
};

struct File {
    explicit File(const char* name, const char* mode) : handle(std::fopen(name, mode)) {}
    ~File() {
        if (handle) std::fclose(handle);
    }
    FILE* handle;
};

// libpng reports errors by a long jump back into the function that set it up:
// these two keep that jump inside themselves, with nothing after it to clobber.
bool decode(png_structp png, png_infop info, FILE* in, Rgba& image) {
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, in);
    png_read_info(png, info);
    Dez::requestRgba8(png);
    png_read_update_info(png, info);
    image.width = png_get_image_width(png, info);
    image.height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != size_t(image.width) * 4) return false;
    image.bytes.resize(size_t(image.width) * image.height * 4);
    for (png_uint_32 y = 0; y < image.height; ++y) rows.push_back(&image.bytes[size_t(y) * image.width * 4]);
    png_read_image(png, rows.data());
    return true;
}

bool encode(png_structp png, png_infop info, FILE* out, const Rgba& image) {
    std::vector<png_bytep> rows;
    for (png_uint_32 y = 0; y < image.height; ++y)
        rows.push_back(const_cast<png_bytep>(&image.bytes[size_t(y) * image.width * 4]));
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, out);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

bool read(const char* name, Rgba& image) {
    File in(name, "rb");
    if (!in.handle) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool ok = info && decode(png, info, in.handle, image);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return ok;
}

bool write(const char* name, const Rgba& image) {
    File out(name, "wb");
    if (!out.handle) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool ok = info && encode(png, info, out.handle, image);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok && std::fflush(out.handle) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kezmire_pngpack <in.png> <out.png>\n");
        return 2;
    }
    Rgba image;
    if (!read(argv[1], image)) {
        std::fprintf(stderr, "kezmire_pngpack: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string part = std::string(argv[2]) + ".part";
    if (!write(part.c_str(), image) || std::rename(part.c_str(), argv[2]) != 0) {
        std::remove(part.c_str());
        std::fprintf(stderr, "kezmire_pngpack: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
