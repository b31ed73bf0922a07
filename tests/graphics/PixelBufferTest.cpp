#include "engine/graphics/PixelBuffer.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

using Dez::PixelBuffer;

size_t pageSize() {
    return size_t(sysconf(_SC_PAGESIZE));
}

// Which pages of the buffer are resident; asked before anything reads the
// buffer, since a read maps the zero page in.
std::vector<bool> residentPages(const PixelBuffer& buffer) {
    const size_t bytes = buffer.size() * sizeof(uint32_t);
    std::vector<unsigned char> flags((bytes + pageSize() - 1) / pageSize());
    void* start = const_cast<uint32_t*>(buffer.data());
    if (mincore(start, bytes, flags.data()) != 0) ADD_FAILURE() << "mincore failed";
    std::vector<bool> resident;
    for (unsigned char flag : flags) resident.push_back(flag & 1);
    return resident;
}

bool kernelPrefaults() {
#ifdef MADV_POPULATE_WRITE
    void* page = mmap(nullptr, pageSize(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const bool done = page != MAP_FAILED && madvise(page, pageSize(), MADV_POPULATE_WRITE) == 0;
    if (page != MAP_FAILED) munmap(page, pageSize());
    return done;
#else
    return false;
#endif
}

bool allZero(const PixelBuffer& buffer) {
    for (size_t i = 0; i < buffer.size(); ++i)
        if (buffer.data()[i] != 0) return false;
    return true;
}

// Only the pages of the rows about to be written become resident, and they
// still read as zero: rows of a page or less bring in a band, longer rows
// only the pages their written part reaches.
TEST(PixelBufferTest, PrefaultBringsInOnlyThePagesOfTheRowsToBeWritten) {
    if (!kernelPrefaults()) GTEST_SKIP() << "the kernel does not prefault on request";
    ASSERT_EQ(pageSize(), 4096u) << "the layout below assumes 4 KiB pages";
    struct Case {
        size_t side;
        size_t rows;
        size_t rowPixels;
    };
    const Case cases[] = {
        {512, 20, 300},     // two rows a page: the first ten pages
        {2048, 10, 100},    // two pages a row, the first of each reached
        {2048, 10, 1500},   // both pages of each row reached
        {2048, 5000, 100},  // rows past the end are left alone
    };
    for (const Case& c : cases) {
        PixelBuffer buffer;
        ASSERT_TRUE(buffer.allocate(c.side * c.side));
        ASSERT_TRUE(buffer.isMapped());
        buffer.prefaultRows(c.side, c.rows, c.rowPixels);
        const std::vector<bool> resident = residentPages(buffer);
        const size_t rowBytes = c.side * sizeof(uint32_t);
        std::vector<bool> reached(resident.size(), false);
        for (size_t row = 0; row < std::min(c.rows, c.side); ++row) {
            const size_t first = row * rowBytes;
            const size_t last = first + c.rowPixels * sizeof(uint32_t) - 1;
            for (size_t page = first / pageSize(); page <= last / pageSize(); ++page) reached[page] = true;
        }
        int wrong = 0;
        for (size_t page = 0; page < resident.size(); ++page)
            if (resident[page] != reached[page] && ++wrong <= 3)
                ADD_FAILURE() << "side " << c.side << " rows " << c.rows << " width " << c.rowPixels << ": page "
                              << page << (reached[page] ? " not resident" : " resident");
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(allZero(buffer));
    }
}

TEST(PixelBufferTest, PrefaultOfASmallOrEmptyBufferDoesNothing) {
    PixelBuffer small;
    ASSERT_TRUE(small.allocate(16));
    EXPECT_FALSE(small.isMapped());
    small.prefaultRows(4, 4, 4);
    EXPECT_TRUE(allZero(small));
    PixelBuffer empty;
    empty.prefaultRows(1024, 10, 10);
    EXPECT_EQ(empty.data(), nullptr);
}

}  // namespace
