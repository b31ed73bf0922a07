/*
 * Decides whether the bytes of an animation file may be bound, before any offset in them becomes
 * an address. check starts at the header and follows the offsets to key tables, keys and sound
 * names, while RecordReader keeps a map of what each byte is used for. The order matters: counts
 * are limited before they serve as lengths, and regions are proven to lie in the file before they
 * are read. The first problem is kept and ends the check; the record itself is not changed.
 */
#include "game/animation/BinImageAnimation.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Remembers how every byte of the record is used, so that the fix-up never
// writes a reference twice and never turns data that is read into an address.
class RecordReader {
public:
    // The header's first 32 bytes are data, its seven references are
    // rewritten in place like every other one.
    RecordReader(const unsigned char* record, size_t size) : base(record), size(size), use(size, kFree) {
        // Needs a record at least as long as the header, which check makes sure of first; a
        // shorter one would be overrun here.
        std::memset(use.data(), kData, 0x20);
        std::memset(use.data() + 0x20, kReference, BinImageAnimation::kHeaderSize - 0x20);
    }

    std::string problem;

    bool ok() const { return problem.empty(); }

    // A region of data the player reads; it may be shared, but no reference
    // may lie inside it.
    bool markData(int64_t offset, int64_t length, int64_t alignment, const char* what) {
        if (!inside(offset, length, alignment, what)) return false;
        for (int64_t i = offset; i < offset + length; ++i) {
            // Data over data is fine, so two frames may name the same key. Data over a reference
            // is not, as binding would replace the bytes with an address.
            if (use[i] == kReference) return fail(std::string(what) + " overlaps a reference");
            use[i] = kData;
        }
        return true;
    }

    // An array of references that binding rewrites: none of its bytes may be
    // used by anything else.
    bool markReferences(int64_t offset, int64_t count, const char* what) {
        // Limiting the count first keeps count * 8 from overflowing. A file of 100 bytes can hold
        // at most 12 references.
        if (count > int64_t(size) / 8) return fail(std::string(what) + " has too many entries");
        if (!inside(offset, count * 8, 8, what)) return false;
        for (int64_t i = offset; i < offset + count * 8; ++i) {
            // Stricter than markData: even a second use as a reference fails, so two tracks cannot
            // share a table and have it rewritten twice.
            if (use[i] != kFree) return fail(std::string(what) + " shares its bytes with other data");
            use[i] = kReference;
        }
        return true;
    }

    int32_t int32At(int64_t offset) const {
        int32_t v;
        // Copying the bytes avoids reading through a cast pointer, which would need the right type
        // and alignment. The offset is not checked here or in the readers below, so callers must
        // have proven the range.
        std::memcpy(&v, base + offset, sizeof v);
        return v;
    }
    int64_t int64At(int64_t offset) const {
        int64_t v;
        std::memcpy(&v, base + offset, sizeof v);
        return v;
    }
    float floatAt(int64_t offset) const {
        float v;
        std::memcpy(&v, base + offset, sizeof v);
        return v;
    }
    BinKeyFrame keyAt(int64_t offset) const {
        BinKeyFrame key;
        std::memcpy(&key, base + offset, sizeof key);
        return key;
    }

    bool fail(const std::string& why) {
        // Later failures do not replace the first reason. The constant false lets callers fail and
        // return in one statement.
        if (problem.empty()) problem = why;
        return false;
    }

    // The length of the NUL-terminated text at offset, NUL included, or -1.
    int64_t textLength(int64_t offset) const {
        // The offset must lie inside the file, or the remaining size would wrap around. For "ab"
        // the result is 3.
        const void* end = std::memchr(base + offset, 0, size - size_t(offset));
        return end ? static_cast<const unsigned char*>(end) - (base + offset) + 1 : -1;
    }

    bool contains(int64_t offset) const { return offset >= 0 && offset < int64_t(size); }

private:
    enum Use : unsigned char { kFree, kData, kReference };

    bool inside(int64_t offset, int64_t length, int64_t alignment, const char* what) {
        // Offset 0 is the header itself, so no region may start there. Comparing the length with
        // what remains avoids an overflowing sum: in 100 bytes, offset 96 leaves 4, so a length of
        // 8 is refused.
        if (offset <= 0 || offset > int64_t(size) || length > int64_t(size) - offset)
            return fail(std::string(what) + " lies outside the file");
        if (offset % alignment != 0) return fail(std::string(what) + " is not aligned");
        return true;
    }

    const unsigned char* base;
    size_t size;
    std::vector<unsigned char> use;
};

// Validates one per-frame key table (a track) and returns which frames hold keys.
bool readTrack(RecordReader& reader, int64_t tableOffset, int32_t frames, const char* what,
               std::vector<int64_t>& keys) {
    // The table must exist even if no frame has a key; an empty track is a table full of zeros.
    if (tableOffset == 0) return reader.fail(std::string(what) + " is missing");
    if (!reader.markReferences(tableOffset, frames, what)) return false;
    // Sized only after the table was found to fit, so a false frame count cannot ask for a huge
    // allocation.
    keys.assign(size_t(frames), 0);
    for (int32_t i = 0; i < frames; ++i) {
        int64_t key = reader.int64At(tableOffset + 8 * int64_t(i));
        // Zero marks a frame without a key, and the entry in keys stays zero for the later checks.
        if (key == 0) continue;
        if (!reader.markData(key, sizeof(BinKeyFrame), 4, what)) return false;
        keys[size_t(i)] = key;
    }
    return true;
}

bool checkNextKeys(RecordReader& reader, const std::vector<int64_t>& keys, const char* what) {
    for (int64_t key : keys) {
        if (key == 0) continue;
        int32_t next = reader.keyAt(key).nextKey;
        if (next <= 0) continue;
        // The range is tested before the index is used. With 5 frames a next key of 5 is refused,
        // and 4 passes only if frame 4 holds a key. Zero or less names no next key.
        if (size_t(next) >= keys.size() || keys[size_t(next)] == 0)
            return reader.fail(std::string(what) + " has a next key on a frame without a key");
    }
    return true;
}

bool checkTransformTrack(RecordReader& reader, int64_t tableOffset, int32_t frames) {
    std::vector<int64_t> keys;
    if (!readTrack(reader, tableOffset, frames, "a transform track", keys)) return false;
    // Reading the first entry is allowed because check has already refused files with fewer than
    // one frame.
    if (keys[0] == 0) return reader.fail("a transform track has no key at frame 0");
    for (int64_t key : keys) {
        if (key == 0) continue;
        BinKeyFrame k = reader.keyAt(key);
        if (!std::isfinite(k.x) || !std::isfinite(k.y) || !std::isfinite(k.angle))
            return reader.fail("a transform key is not finite");
    }
    return checkNextKeys(reader, keys, "a transform track");
}

bool checkSoundNames(RecordReader& reader, const std::vector<int64_t>& keys, int64_t strings) {
    for (int64_t key : keys) {
        if (key == 0) continue;
        if (strings == 0) return reader.fail("a sound key without a string table");
        // The sum is made in 64 bits so that it cannot wrap, and it must lie in the file before
        // textLength searches from it.
        int64_t name = strings + reader.keyAt(key).soundName;
        if (reader.keyAt(key).soundName < 0 || !reader.contains(name))
            return reader.fail("a sound name lies outside the file");
        int64_t length = reader.textLength(name);
        if (length < 0) return reader.fail("a sound name runs past the end of the file");
        // Sound keys may share a name, but its bytes may not overlap a reference, or binding would
        // change the text.
        if (!reader.markData(name, length, 1, "a sound name")) return false;
    }
    return true;
}

}  // namespace

bool BinImageAnimation::check(const unsigned char* record, size_t size, std::string& problem) {
    if (size < kHeaderSize) {
        problem = "shorter than its header";
        return false;
    }
    RecordReader reader(record, size);
    const int32_t transforms = reader.int32At(0x18);
    const int32_t frames = reader.int32At(0x1C);
    const int64_t types = reader.int64At(0x20);
    const int64_t times = reader.int64At(0x28);
    const int64_t transformKeys = reader.int64At(0x30);
    const int64_t strings = reader.int64At(0x50);

    if (transforms < 0) reader.fail("a negative transform count");
    if (frames < 1) reader.fail("no frames");
    // Each count needs at least 4 bytes per entry, so 30 frames cannot fit in a file of 100 bytes.
    // The products are made in 64 bits because the counts come straight from the file.
    if (reader.ok() && (int64_t(transforms) * 4 > int64_t(size) || int64_t(frames) * 4 > int64_t(size)))
        reader.fail("a count too large for the file");
    if (reader.ok() && transforms > 0) reader.markData(types, 4 * int64_t(transforms), 4, "the transform types");
    if (reader.ok()) reader.markData(times, 4 * int64_t(frames), 4, "the frame times");
    // Binding turns every non-zero offset into an address, read or not.
    for (int64_t slot = 0x20; slot < int64_t(kHeaderSize) && reader.ok(); slot += 8) {
        // Covers the slots not followed further as well. Zero is let through here; the tables that
        // must exist are refused where they are read.
        const int64_t offset = reader.int64At(slot);
        if (offset != 0 && !reader.contains(offset)) reader.fail("an offset of the header lies outside the file");
    }
    if (!reader.ok()) {
        problem = reader.problem;
        return false;
    }
    // Starting at minus infinity lets the first time have any finite value. Equal neighbours pass,
    // so 0, 0.5, 0.5 is accepted and 0.5, 0.4 is not.
    float previous = -INFINITY;
    for (int32_t i = 0; i < frames && reader.ok(); ++i) {
        float t = reader.floatAt(times + 4 * int64_t(i));
        if (!std::isfinite(t) || t < previous) reader.fail("frame times are not finite and non-decreasing");
        previous = t;
    }
    // The table's entries are references too, one track per transform. Without transforms the
    // table is not needed and is not marked.
    if (reader.ok() && transforms > 0 && reader.markReferences(transformKeys, transforms, "the transform key table")) {
        for (int32_t k = 0; k < transforms && reader.ok(); ++k)
            checkTransformTrack(reader, reader.int64At(transformKeys + 8 * int64_t(k)), frames);
    }
    const char* trackNames[] = {"the alpha track", "the colour track", "the sound track"};
    for (int track = 0; track < 3 && reader.ok(); ++track) {
        std::vector<int64_t> keys;
        // The three track references lie side by side at 0x38, 0x40 and 0x48, in the order of the
        // names above.
        if (!readTrack(reader, reader.int64At(0x38 + 8 * track), frames, trackNames[track], keys)) break;
        // Alpha and colour keys are checked for their next keys, sound keys for their names
        // instead.
        if (track < 2) checkNextKeys(reader, keys, trackNames[track]);
        else checkSoundNames(reader, keys, strings);
    }
    problem = reader.problem;
    return reader.ok();
}
