#pragma once

#include <cstdint>

namespace Dez {

// The Rijndael block cipher: AES (128-bit blocks) and the 192- and 256-bit
// block sizes, with 128-, 192- or 256-bit keys. Table-driven; the tables are
// computed once per process by the first constructor.
class AES {
public:
    enum BlockMode { ECB = 0, CBC = 1 };

    // Throws a const char* when the tables cannot be built.
    AES();

    // Both sizes in bits: 128, 192 or 256. Anything else leaves the object
    // unable to encrypt (all sizes 0).
    void SetParameters(int keyBits, int blockBits);
    void StartEncryption(const unsigned char* key);
    void StartDecryption(const unsigned char* key);

    void EncryptBlock(const unsigned char* in, unsigned char* out) const;
    void DecryptBlock(const unsigned char* in, unsigned char* out) const;
    // CBC chains from an all-zero block; each call starts a new chain.
    void Encrypt(const unsigned char* in, unsigned char* out, unsigned int blocks, BlockMode mode) const;
    void Decrypt(const unsigned char* in, unsigned char* out, unsigned int blocks, BlockMode mode) const;

    int blockWords() const { return Nb; }
    int keyWords() const { return Nk; }
    int rounds() const { return Nr; }

private:
    static constexpr int kMaxRoundKeyWords = 120;

    void expandKey(const unsigned char* key);
    void shiftOffsets(int offsets[4]) const;

    int Nb = 0;
    int Nk = 0;
    int Nr = 0;
    uint32_t roundKeys[kMaxRoundKeyWords] = {};
};

}  // namespace Dez
