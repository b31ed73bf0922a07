#include "engine/platform/AesBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/flow/Rez.h"
#include "support/TempFolder.h"
#include "support/BuildPaths.h"

namespace {

const std::string kFixture = std::string(BuildPaths::testDataDir()) + "/pers2.dat";
// What the fixture holds: two save records, encrypted by a stock command-line
// tool under the built-in key with a zero IV (and that tool's own padding).
const std::string kFixturePlain = "4,mrpp1,29,profile_09,Zo\xc3\xab,12,0,0.";

std::string run(std::vector<char> (*cipher)(const unsigned char*, const char*, int), const std::string& in) {
    // An exact-size copy, so reading past the input shows under the sanitizer.
    std::unique_ptr<char[]> exact(new char[in.size()]);
    std::copy(in.begin(), in.end(), exact.get());
    const std::vector<char> out = cipher(Rez::k1, exact.get(), static_cast<int>(in.size()));
    return std::string(out.begin(), out.end());
}

TEST(AesBufferTest, PadsWithZerosToWholeBlocksAndRoundTrips) {
    struct Case {
        size_t inLength;
        size_t outLength;
    } cases[] = {{0, 0}, {1, 16}, {16, 16}, {20, 32}, {33, 48}};
    for (const Case& c : cases) {
        std::string plain(c.inLength, 'p');
        std::string cipher = run(Dez::aesEncrypt, plain);
        EXPECT_EQ(c.outLength, cipher.size()) << c.inLength;
        std::string back = run(Dez::aesDecrypt, cipher);
        EXPECT_EQ(plain + std::string(c.outLength - c.inLength, '\0'), back) << c.inLength;
    }
}

TEST(AesBufferTest, DecryptingARaggedLengthReadsOnlyTheInput) {
    EXPECT_EQ(32u, run(Dez::aesDecrypt, std::string(20, 'x')).size());
}

TEST(AesBufferTest, AgreesWithAStandardToolsCbcUnderAZeroIv) {
    std::vector<char> out;
    ASSERT_TRUE(Dez::loadDecrypt(Rez::k1, kFixture.c_str(), out));
    std::string decrypted(out.begin(), out.end());
    ASSERT_EQ(48u, out.size());
    EXPECT_EQ(kFixturePlain, decrypted.substr(0, kFixturePlain.size()));

    ASSERT_TRUE(Dez::loadDecrypt(nullptr, kFixture.c_str(), out));
    std::string raw(out.begin(), out.end());
    EXPECT_EQ(raw, run(Dez::aesEncrypt, decrypted));
}

TEST(AesBufferTest, LoadWithoutAKeyGivesTheExactBytesAndAMissingFileFails) {
    TempFolder folder;
    std::string path = folder.write("plain.bin", std::string("ab\0cd", 5));
    std::vector<char> out;
    ASSERT_TRUE(Dez::loadDecrypt(nullptr, path.c_str(), out));
    EXPECT_EQ(std::string("ab\0cd", 5), std::string(out.begin(), out.end()));

    const std::vector<char> sentinel{'s', 'e', 'n'};
    out = sentinel;
    EXPECT_FALSE(Dez::loadDecrypt(Rez::k1, folder.file("missing").c_str(), out));
    EXPECT_EQ(sentinel, out);
}

}  // namespace
