#include "engine/graphics/SDL2Image.h"

#include <SDL_opengl.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/graphics/GLFunctions.h"
#include "engine/graphics/PixelBuffer.h"
#include "engine/graphics/PngRgba.h"
#include "engine/graphics/ImageLimits.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Storage.h"
#include "engine/resources/ResourceLoader.h"

namespace Dez {

namespace {

// Anything bigger than a maximal image could ever compress to is not a PNG of ours.
constexpr long kMaxFileBytes = 256L * 1024 * 1024;
// Text, colour profiles and the like: our images carry little or none.
constexpr size_t kMaxAncillaryBytes = 1024 * 1024;
constexpr size_t kChunkFrameBytes = 12;  // length, type and checksum

// The images that own a texture, in the order their textures were made.
std::vector<SDL2Image*> sRegisteredGLTextures;

struct PngReadState {
    const unsigned char* bytes;
    size_t length;
    size_t position;
    char error[128];
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (count > state->length - state->position) png_error(png, "unexpected end of data");
    std::memcpy(out, state->bytes + state->position, count);
    state->position += count;
}

void onPngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (state) std::snprintf(state->error, sizeof state->error, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Where the decoded rows go: `allocate` is handed the image's size and
// returns its first pixel and the distance from one row to the next, in
// pixels, or null when there is no memory for it.
struct RowTarget {
    uint32_t* (*allocate)(void* context, png_uint_32 width, png_uint_32 height, size_t* stride);
    void* context;
};

// The row list of one decode, malloc'ed so that a longjmp out of libpng leaves
// nothing behind that the caller cannot free.
struct DecodeBuffers {
    png_bytepp rows = nullptr;

    void freeAll() {
        std::free(rows);
        rows = nullptr;
    }
};

uint32_t readBigEndian32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// libpng allocates and clears the length a chunk claims before it finds the
// bytes missing (a text chunk in a 71-byte file can claim 2 GB), so the chunk
// list after the signature is walked first: every chunk must fit in what
// remains, and the ancillary ones together stay small. Reading stops at IEND;
// whatever follows it is never looked at.
bool chunkListFits(const unsigned char* bytes, size_t length) {
    size_t position = 8;
    size_t ancillaryBytes = 0;
    while (position < length) {
        const size_t remaining = length - position;
        const uint32_t claimed = remaining >= 4 ? readBigEndian32(bytes + position) : 0;
        const char* type = remaining >= 8 ? reinterpret_cast<const char*>(bytes + position + 4) : "????";
        if (remaining < kChunkFrameBytes || claimed > remaining - kChunkFrameBytes) {
            Environment::instance()->debugLog("PNG chunk %.4s claims %u bytes where %d remain\n", type,
                                              unsigned(claimed), int(remaining));
            return false;
        }
        const bool ancillary = (type[0] & 0x20) != 0;
        if (ancillary && (ancillaryBytes += claimed) > kMaxAncillaryBytes) {
            Environment::instance()->debugLog("PNG ancillary chunks exceed %d bytes\n", int(kMaxAncillaryBytes));
            return false;
        }
        if (std::memcmp(type, "IEND", 4) == 0) break;
        position += kChunkFrameBytes + claimed;
    }
    return true;
}

// The decoding proper; nothing with a destructor lives in this frame, which
// libpng leaves by longjmp on an error. Every layout comes out as bytes R, G,
// B, A (alpha 255 where the file has none), written straight into the rows the
// target hands out.
bool decode(png_structp png, png_infop info, PngReadState* state, const RowTarget& target, DecodeBuffers* buffers,
            png_uint_32* width, png_uint_32* height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
#ifdef PNG_IGNORE_ADLER32
    // The chunk checksums already guard the compressed data; the second
    // checksum over the inflated bytes costs a fifth of the decoding.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_set_read_fn(png, state, readFromMemory);
    png_read_info(png, info);
    requestRgba8(png);
    png_read_update_info(png, info);

    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    if (png_get_channels(png, info) != 4 || png_get_rowbytes(png, info) != size_t(*width) * 4)
        png_error(png, "unsupported pixel layout");

    size_t stride = 0;
    uint32_t* first = target.allocate(target.context, *width, *height, &stride);
    buffers->rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * *height));
    if (!first || !buffers->rows) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < *height; ++y) buffers->rows[y] = reinterpret_cast<png_bytep>(first + y * stride);
    png_read_image(png, buffers->rows);
    return true;
}

// Decodes a PNG held in memory into the rows the target hands out; false when
// it does not decode.
bool decodePng(const unsigned char* bytes, size_t length, const RowTarget& target, png_uint_32* width,
               png_uint_32* height) {
    PngReadState state{bytes, bytes ? length : 0, 0, "not a PNG"};
    if (state.length < 8 || png_sig_cmp(bytes, 0, 8) != 0) return false;
    if (!chunkListFits(bytes, state.length)) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onPngError, onPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    DecodeBuffers buffers;
    bool ok = info && decode(png, info, &state, target, &buffers, width, height);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    buffers.freeAll();
    return ok;
}

// The image alone, one row after the other.
uint32_t* allocateTight(void* context, png_uint_32 width, png_uint_32 height, size_t* stride) {
    auto** pixels = static_cast<uint32_t**>(context);
    *pixels = static_cast<uint32_t*>(std::malloc(size_t(width) * height * 4));
    *stride = width;
    return *pixels;
}

int powerOfTwoSide(png_uint_32 width, png_uint_32 height) {
    int side = 1;
    while (png_uint_32(side) < width || png_uint_32(side) < height) side *= 2;
    return side;
}

// The image at the top left of its power-of-two square.
struct SquareTarget {
    PixelBuffer buffer;
    int side = 1;
    bool outOfMemory = false;
};

uint32_t* allocateSquare(void* context, png_uint_32 width, png_uint_32 height, size_t* stride) {
    auto* square = static_cast<SquareTarget*>(context);
    square->side = powerOfTwoSide(width, height);
    *stride = size_t(square->side);
    square->outOfMemory = !square->buffer.allocate(size_t(square->side) * size_t(square->side));
    // The image and the row and column of padding beside it (what an edge
    // that does not repeat writes) are written next.
    square->buffer.prefaultRows(size_t(square->side), size_t(height) + 1, size_t(width) + 1);
    return square->buffer.data();
}

// False only when the file does not open; one of an unusable size, or one
// that cannot be read, leaves no bytes, which then fail to decode.
bool readWholeFile(const std::string& file, std::vector<unsigned char>& bytes) {
    bytes.clear();
    bool usableSize = false;
    const Storage::ReadResult result = Storage::current().readWholeFile(file, [&](size_t size) -> void* {
        usableSize = size <= size_t(kMaxFileBytes);
        if (!usableSize) return nullptr;
        bytes.resize(size);
        return bytes.data();
    });
    if (result == Storage::ReadResult::missing) return false;
    if (result == Storage::ReadResult::unreadable) {
        if (!usableSize) Environment::instance()->debugLog("image file \"%s\" has an unusable size\n", file.c_str());
        bytes.clear();
    }
    return true;
}

}  // namespace

SDL2Image::SDL2Image(ResourceLoader* resourceLoader, const std::string& resourcePath, int atlas)
    : Image(resourceLoader, resourcePath), atlasId(atlas), wrapS(GL_CLAMP_TO_EDGE), wrapT(GL_CLAMP_TO_EDGE) {}

SDL2Image::~SDL2Image() {
    destroy(false);
}

bool SDL2Image::init(bool) {
    return loader->load(this);
}

void SDL2Image::destroy(bool) {
    if (texture != 0) {
        auto it = std::find(sRegisteredGLTextures.begin(), sRegisteredGLTextures.end(), this);
        if (it != sRegisteredGLTextures.end()) sRegisteredGLTextures.erase(it);
        if (GLFunctions::table().DeleteTextures) GLFunctions::table().DeleteTextures(1, &texture);
        texture = 0;
    }
    freePixels();
}

int SDL2Image::getWidth() const {
    return int(float(width) * scale);
}

int SDL2Image::getHeight() const {
    return int(float(height) * scale);
}

int SDL2Image::getPowSize() const {
    return int(float(powSide) * scale);
}

unsigned int SDL2Image::getTexture() {
    if (texture != 0 || !pixels) return texture;
    GLFunctions& gl = GLFunctions::table();
    if (!gl.GenTextures) return 0;  // no renderer has loaded OpenGL
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(wrapS));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(wrapT));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    uploadPixels();
    if (gl.hasKHRDebug) gl.ObjectLabel(GL_TEXTURE, texture, -1, path.c_str());
    sRegisteredGLTextures.push_back(this);
    freePixels();
    return texture;
}

// A small square is padded whole and goes up whole. A large one is made empty
// and only its written part is sent: the rest was never written and is never
// sampled, and the driver never has to read it.
void SDL2Image::uploadPixels() {
    GLFunctions& gl = GLFunctions::table();
    if (!pixels.isMapped()) {
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, powSide, powSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return;
    }
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, powSide, powSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, powSide);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, writtenWidth(), writtenHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void SDL2Image::freePixels() {
    pixels.release();
}

// In a large square only the texels that drawing samples are written: linear
// filtering at an edge of the image blends in the texel beyond it, and an axis
// that repeats wraps round to the far side of the square. Any other texel of
// the padding is never sampled, so its pages stay untouched. A small square
// costs next to nothing whole and is padded whole.
int SDL2Image::writtenWidth() const {
    if (!pixels.isMapped() || wrapS == GL_REPEAT) return powSide;
    return std::min(width + 1, powSide);
}

int SDL2Image::writtenHeight() const {
    if (!pixels.isMapped() || wrapT == GL_REPEAT) return powSide;
    return std::min(height + 1, powSide);
}

// The padding repeats the last pixel of each row, then the last row, so that
// linear filtering at the image's edges never blends in unrelated texels.
void SDL2Image::padEdges() {
    if (!pixels || width <= 0 || height <= 0) return;
    const int right = writtenWidth();
    const int bottom = writtenHeight();
    for (int y = 0; y < height; ++y) {
        uint32_t* row = pixels.data() + size_t(y) * size_t(powSide);
        std::fill(row + width, row + right, row[width - 1]);
    }
    const uint32_t* lastRow = pixels.data() + size_t(height - 1) * size_t(powSide);
    for (int y = height; y < bottom; ++y) std::copy(lastRow, lastRow + right, pixels.data() + size_t(y) * size_t(powSide));
}

bool SDL2Image::readPngData(const unsigned char* bytes, size_t length, ImageData* data) {
    *data = ImageData();
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    uint32_t* pixels = nullptr;
    if (!decodePng(bytes, length, RowTarget{allocateTight, &pixels}, &width, &height)) {
        std::free(pixels);
        return false;
    }
    data->width = int(width);
    data->height = int(height);
    data->size = int(width * height * 4);
    data->pixels = pixels;
    return true;
}

bool SDL2Image::loadPNGData(const std::string& file, ImageData& data) {
    data = ImageData();
    std::vector<unsigned char> bytes;
    if (!readWholeFile(file, bytes)) return false;
    if (!readPngData(bytes.data(), bytes.size(), &data))
        Environment::instance()->debugLog("could not decode image \"%s\"\n", file.c_str());
    return true;
}

// The file is decoded straight into the image's square; one that does not
// decode leaves a single zero pixel.
bool SDL2Image::tryLoad(SDL2Image* image, const std::string& file, bool is2x) {
    std::vector<unsigned char> bytes;
    if (!readWholeFile(file, bytes)) return false;

    SquareTarget square;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!decodePng(bytes.data(), bytes.size(), RowTarget{allocateSquare, &square}, &width, &height)) {
        Environment::instance()->debugLog(square.outOfMemory ? "out of memory for image \"%s\"\n"
                                                             : "could not decode image \"%s\"\n",
                                          file.c_str());
        width = height = 0;
        square.side = 1;
        if (!square.buffer.allocate(1))
            Environment::instance()->debugLog("out of memory for image \"%s\"\n", file.c_str());
    }

    image->pixels = std::move(square.buffer);
    image->width = int(width);
    image->height = int(height);
    image->powSide = square.side;
    if (is2x) image->scale = 0.5f;
    image->applySettingsFile(file + ".txt");
    image->padEdges();
    return true;
}

void SDL2Image::applySettingsFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string value = line.substr(equals + 1);
        bool on = !value.empty() && value[0] == '1';
        if (line.find("scale") != std::string::npos) {
            float parsed = std::strtof(value.c_str(), nullptr);
            if (std::isfinite(parsed) && parsed > 0.0f)
                scale = parsed;
            else
                Environment::instance()->debugLog("ignoring bad scale \"%s\" in \"%s\"\n", value.c_str(), file.c_str());
        } else if (line.find("repeatedX") != std::string::npos) {
            wrapS = on ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        } else if (line.find("repeatedY") != std::string::npos) {
            wrapT = on ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        } else if (line.find("repeated") != std::string::npos) {
            wrapS = wrapT = on ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        }
    }
}

}  // namespace Dez
