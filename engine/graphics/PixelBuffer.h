#pragma once

#include <cstddef>
#include <cstdint>

namespace Dez {

// 32-bit pixels that read as zero until written. A large buffer is mapped
// straight from the system, whose pages are zero and take no memory until
// something writes them: an image padded to a power-of-two square costs only
// the rows and columns that were drawn into.
class PixelBuffer {
public:
    PixelBuffer() = default;
    ~PixelBuffer();
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    // Replaces the buffer with `count` zero pixels; false (and empty) when the
    // system has no memory for them.
    bool allocate(size_t count);
    void release();
    // Makes present at once the pages that `rows` rows of `rowPixels` pixels,
    // `stride` pixels apart from the start, are about to be written into.
    // Taking a page fault on each page costs several times as much; pages
    // outside those rows stay untouched.
    void prefaultRows(size_t stride, size_t rows, size_t rowPixels);

    uint32_t* data() { return pixels; }
    const uint32_t* data() const { return pixels; }
    size_t size() const { return count; }
    // Whether the pages come straight from the system, untouched until written.
    bool isMapped() const { return mapped; }
    explicit operator bool() const { return pixels != nullptr; }

private:
    uint32_t* pixels = nullptr;
    size_t count = 0;
    bool mapped = false;
};

}  // namespace Dez
