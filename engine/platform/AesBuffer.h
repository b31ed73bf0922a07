#pragma once

#include <vector>

namespace Dez {

// Whole-buffer AES-192 in CBC mode with 16-byte blocks and an all-zero
// initialisation vector. The input is zero-padded to a multiple of 16; nothing
// is added beyond that and nothing is removed.
std::vector<char> aesEncrypt(const unsigned char* key, const char* data, int length);
std::vector<char> aesDecrypt(const unsigned char* key, const char* data, int length);

// Reads a file whole and, when a key is given, decrypts it with aesDecrypt.
// Without a key the bytes come back as they are, with the file's exact length.
// False when the file cannot be opened or read; out is then untouched.
bool loadDecrypt(const unsigned char* key, const char* path, std::vector<char>& out);

}  // namespace Dez
