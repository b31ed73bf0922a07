#include "engine/graphics/PixelBuffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <utility>

namespace Dez {

namespace {

// Up to this a buffer costs next to nothing whole; above it, the C library may
// hand back reused memory that calloc has to clear (and so touch) whole, so
// the pages come from the system directly.
constexpr size_t kMappedAboveBytes = 64 * 1024;

}  // namespace

PixelBuffer::~PixelBuffer() {
    release();
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : pixels(std::exchange(other.pixels, nullptr)),
      count(std::exchange(other.count, 0)),
      mapped(std::exchange(other.mapped, false)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        release();
        pixels = std::exchange(other.pixels, nullptr);
        count = std::exchange(other.count, 0);
        mapped = std::exchange(other.mapped, false);
    }
    return *this;
}

bool PixelBuffer::allocate(size_t pixelCount) {
    release();
    if (pixelCount == 0) return true;
    if (pixelCount > SIZE_MAX / sizeof(uint32_t)) return false;
    const size_t bytes = pixelCount * sizeof(uint32_t);
    if (bytes > kMappedAboveBytes) {
        void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED) return false;
        pixels = static_cast<uint32_t*>(pages);
        mapped = true;
    } else {
        pixels = static_cast<uint32_t*>(std::calloc(pixelCount, sizeof(uint32_t)));
        if (!pixels) return false;
    }
    count = pixelCount;
    return true;
}

void PixelBuffer::release() {
    if (mapped)
        munmap(pixels, count * sizeof(uint32_t));
    else
        std::free(pixels);
    pixels = nullptr;
    count = 0;
    mapped = false;
}

}  // namespace Dez
