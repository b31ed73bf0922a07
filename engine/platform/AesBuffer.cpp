#include "engine/platform/AesBuffer.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/platform/AES.h"

namespace Dez {

namespace {

// The length rounded up to whole 16-byte blocks (never past the largest int).
int paddedLength(int length) {
    if (length <= 0) return 0;
    long long padded = (static_cast<long long>(length) + 15) / 16 * 16;
    return padded > INT_MAX ? INT_MAX - 15 : static_cast<int>(padded);
}

std::vector<char> runCipher(bool encrypt, const unsigned char* key, const char* data, int length) {
    int padded = paddedLength(length);
    int copied = length < padded ? length : padded;
    std::vector<unsigned char> input(static_cast<size_t>(padded), 0);
    if (copied > 0) std::memcpy(input.data(), data, static_cast<size_t>(copied));
    std::vector<char> result(static_cast<size_t>(padded));
    AES cipher;
    cipher.SetParameters(192, 128);
    auto* output = reinterpret_cast<unsigned char*>(result.data());
    unsigned int blocks = static_cast<unsigned int>(padded / 16);
    if (encrypt) {
        cipher.StartEncryption(key);
        cipher.Encrypt(input.data(), output, blocks, AES::CBC);
    } else {
        cipher.StartDecryption(key);
        cipher.Decrypt(input.data(), output, blocks, AES::CBC);
    }
    return result;
}

}  // namespace

std::vector<char> aesEncrypt(const unsigned char* key, const char* data, int length) {
    return runCipher(true, key, data, length);
}

std::vector<char> aesDecrypt(const unsigned char* key, const char* data, int length) {
    return runCipher(false, key, data, length);
}

bool loadDecrypt(const unsigned char* key, const char* path, std::vector<char>& out) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::rewind(file);
    if (size < 0 || size > INT_MAX) {
        std::fclose(file);
        return false;
    }
    std::vector<char> raw(static_cast<size_t>(size));
    bool complete = std::fread(raw.data(), 1, raw.size(), file) == raw.size();
    std::fclose(file);
    if (!complete) return false;
    out = key ? aesDecrypt(key, raw.data(), static_cast<int>(size)) : std::move(raw);
    return true;
}

}  // namespace Dez
