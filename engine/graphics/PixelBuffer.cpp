#include "engine/graphics/PixelBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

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

void PixelBuffer::prefaultRows(size_t stride, size_t rows, size_t rowPixels) {
#ifdef MADV_POPULATE_WRITE
    if (!mapped || stride == 0 || rows == 0 || rowPixels == 0) return;
    rows = std::min(rows, count / stride);
    rowPixels = std::min(rowPixels, stride);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0 || rows == 0) return;
    const size_t page = size_t(pageSize);
    const size_t rowBytes = stride * sizeof(uint32_t);
    const size_t usedBytes = rowPixels * sizeof(uint32_t);
    char* base = reinterpret_cast<char*>(pixels);
    // A kernel without the advice (or short of memory now) leaves the pages to
    // fault in one by one as they are written: nothing is lost.
    const bool everyPageOfARowUsed = rowBytes <= page || (usedBytes + page - 1) / page * page >= rowBytes;
    if (everyPageOfARowUsed) {
        madvise(base, rows * rowBytes, MADV_POPULATE_WRITE);
        return;
    }
    // Rows longer than a page start on a page boundary, as the buffer does.
    if (rowBytes % page != 0) return;
    for (size_t row = 0; row < rows; ++row) madvise(base + row * rowBytes, usedBytes, MADV_POPULATE_WRITE);
#else
    (void)stride;
    (void)rows;
    (void)rowPixels;
#endif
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
