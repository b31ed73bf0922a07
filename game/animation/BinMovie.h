#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct BinImageAnimation;

// One actor of a movie as stored in the file: an image or a line of text.
// Texts and ids are byte offsets into the movie's string table.
struct BinActor {
    enum Kind : int32_t { IMAGE = 0, TEXT = 1 };

    int32_t kind;
    int32_t imageId;  // image actors; "$name" is filled from parameters
    int32_t text;  // text actors, UTF-8; "$name" is filled from parameters
    int32_t fontId;  // text actors
    float maxWidth;  // when positive, a wider actor is scaled down to it
    float wrapWidth;  // text actors; when positive, the label's wrap width
    int32_t alignH;  // text actors: 0 left, 1 centre, 2 right
    int32_t reserved;
};
static_assert(sizeof(BinActor) == 32, "an actor is 32 bytes in the file");

// A movie file: this little-endian header, the actors in drawing order, a
// table with one keyframe animation record per actor and a string table, all
// in one buffer. References are signed 64-bit byte offsets from the first
// byte of the file (0 for none) until binding turns them into addresses in
// place; each animation record's own references count from that record.
struct BinMovie {
    static const size_t kHeaderSize = 40;  // bytes

    unsigned char reserved[12];
    int32_t actorCount;
    BinActor* actors;  // [actorCount]
    BinImageAnimation** animations;  // [actorCount], one record per actor
    const char* strings;

    // Whether `size` bytes from `file` (8-byte aligned) hold an unbound movie
    // that can be bound and played: the actors, the animation table and the
    // string table lie inside the file; every actor has its own animation
    // record, which lies outside the movie's header and tables and passes the
    // animation check within the bytes up to the next part of the file; every
    // string an actor names ends inside the file; numbers are finite. On
    // refusal, `problem` says why.
    static bool check(const unsigned char* file, size_t size, std::string& problem);
};
static_assert(sizeof(BinMovie) == BinMovie::kHeaderSize, "the header is 40 bytes in the file");
static_assert(offsetof(BinMovie, actorCount) == 0x0C, "header layout");
static_assert(offsetof(BinMovie, actors) == 0x10, "header layout");
static_assert(offsetof(BinMovie, strings) == 0x20, "header layout");
