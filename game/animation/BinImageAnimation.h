#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One key of an animation track. Each track reads only its own fields.
struct BinKeyFrame {
    float x;  // scale or translation in x
    float y;  // scale or translation in y
    float angle;  // degrees
    int32_t alpha;  // 0 to 255
    uint32_t color;  // 0x00RRGGBB: users place the alpha in the top byte
    int32_t nextKey;  // frame of the next key of the same track; 0 or below: none
    int32_t soundName;  // byte offset into the string table
    int32_t interpolation;  // towards the next key: 0 hold, 1 linear
};
static_assert(sizeof(BinKeyFrame) == 32, "a key is 32 bytes in the file");

// A keyframe animation as stored in its file: a little-endian header followed
// by the tables and keys it refers to, all in one buffer. In the file every
// reference is a signed 64-bit byte offset from the first byte of the record
// (0 for none); binding turns them into addresses in place, so the record is
// used where it was read and never parsed into objects.
struct BinImageAnimation {
    enum TransformType : int32_t { SCALE = 0, ROTATE = 1, TRANSLATE = 2 };
    static const size_t kHeaderSize = 88;  // bytes

    int32_t reserved0;
    int32_t reserved1;
    int32_t hasColor;
    int32_t hasAlpha;
    int32_t hasSound;
    int32_t reserved2;
    int32_t transformCount;
    int32_t frameCount;
    int32_t* transformTypes;  // [transformCount], in application order
    float* frameTimes;  // [frameCount], seconds, non-decreasing
    BinKeyFrame*** transformKeys;  // [transformCount] of [frameCount] keys or null
    BinKeyFrame** alphaKeys;  // [frameCount], null where a frame has no key
    BinKeyFrame** colorKeys;
    BinKeyFrame** soundKeys;
    const char* strings;  // NUL-terminated sound names

    // Whether `size` bytes from `record` hold an unbound record that can be
    // bound and played: every offset and count lies inside those bytes with
    // room for what it designates, no offset is fixed up twice or overlaps
    // data, every table the player reads is present, every transform track
    // is keyed at frame 0, next keys name keyed frames, frame times are
    // finite and non-decreasing, key values are finite and sound names end
    // inside the buffer. `record` must be 8-byte aligned. On refusal,
    // `problem` says why.
    static bool check(const unsigned char* record, size_t size, std::string& problem);
};
static_assert(sizeof(BinImageAnimation) == BinImageAnimation::kHeaderSize, "the header is 88 bytes in the file");
static_assert(offsetof(BinImageAnimation, transformTypes) == 0x20, "header layout");
static_assert(offsetof(BinImageAnimation, strings) == 0x50, "header layout");
