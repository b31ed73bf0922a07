/*
 * Decides from the raw bytes whether a movie file can be bound and played, without changing them.
 * The entry point hands the bytes to a reader that works from the header to the actor and
 * animation tables, then to the animation records, then to the actors, and stops at the first
 * problem. Accepted tables are remembered as byte ranges, which the record step uses to keep
 * records clear of what binding rewrites. The steps depend on their order: later ones read through
 * offsets and counts that earlier ones have already bounded.
 */
#include "game/animation/BinMovie.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "game/animation/BinImageAnimation.h"

namespace {

// The largest wrap or fit width a movie may ask for, in pixels.
const float kMaxWidth = 1e6f;

// Copies the bytes instead of casting the address, so the offset needs no alignment. Nothing is
// bounds-checked here: callers establish the range first.
template <typename T>
T readAt(const unsigned char* file, int64_t offset) {
    T value;
    std::memcpy(&value, file + offset, sizeof value);
    return value;
}

// Half-open: `end` is the first byte after the range, so parts that merely touch do not overlap.
struct Span {
    int64_t begin;
    int64_t end;
    bool holds(int64_t offset) const { return offset >= begin && offset < end; }
};

class MovieReader {
public:
    MovieReader(const unsigned char* file, size_t size) : file(file), size(int64_t(size)) {}

    bool check(std::string& problem) {
        if (size < int64_t(BinMovie::kHeaderSize)) return fail(problem, "shorter than its header");
        count = readAt<int32_t>(file, 0x0C);
        const int64_t actors = readAt<int64_t>(file, 0x10);
        const int64_t table = readAt<int64_t>(file, 0x18);
        strings = readAt<int64_t>(file, 0x20);
        if (count < 0) return fail(problem, "a negative actor count");
        // At 32 bytes an actor, a 1000-byte file can hold 31 (992 bytes), and a count of 32 (1024)
        // is refused.
        if (int64_t(count) * int64_t(sizeof(BinActor)) > size) return fail(problem, "an actor count too large for the file");
        if (strings != 0 && (strings < int64_t(BinMovie::kHeaderSize) || strings >= size))
            return fail(problem, "the string table lies outside the file");
        // The header counts as a part too, so neither a table nor a record may lie over it.
        parts.push_back({0, int64_t(BinMovie::kHeaderSize)});
        if (count > 0) {
            if (!region(actors, int64_t(count) * int64_t(sizeof(BinActor)), 4)) return fail(problem, "the actors lie outside the file");
            if (!region(table, int64_t(count) * 8, 8)) return fail(problem, "the animation table lies outside the file");
            if (overlaps()) return fail(problem, "the header, actors and animation table overlap");
        } else if (!absentOrInFile(actors) || !absentOrInFile(table)) {
            // Binding still turns them into addresses.
            return fail(problem, "a movie without actors points its tables outside the file");
        }
        // Binding rewrites the tables and the animation records, so texts must
        // lie after all of them or a text could lose its end.
        for (const Span& part : parts) {
            if (strings != 0 && part.end > strings) return fail(problem, "the string table overlaps the movie's tables");
        }
        // With no actors both loops run zero times, so an absent table is not read through.
        return checkAnimations(table, problem) && checkActors(actors, problem);
    }

private:
    bool fail(std::string& problem, const char* why) {
        problem = why;
        return false;
    }

    // Compares the length with the room left instead of adding it to the offset, so a huge offset
    // cannot overflow. In a 1000-byte file, 64 bytes at 960 fail because only 40 remain. Only an
    // accepted range joins `parts`.
    bool region(int64_t offset, int64_t length, int64_t alignment) {
        if (offset <= 0 || offset > size || length > size - offset || offset % alignment != 0) return false;
        parts.push_back({offset, offset + length});
        return true;
    }

    // An offset equal to the file size passes, since nothing is read through it when there are no
    // actors.
    bool absentOrInFile(int64_t offset) const {
        return offset == 0 || (offset >= int64_t(BinMovie::kHeaderSize) && offset <= size);
    }

    bool overlaps() const {
        for (size_t i = 0; i < parts.size(); ++i) {
            for (size_t j = i + 1; j < parts.size(); ++j) {
                if (parts[i].begin < parts[j].end && parts[j].begin < parts[i].end) return true;
            }
        }
        return false;
    }

    // Each record may use the bytes up to the next part of the file: another
    // record, the movie's own tables or the string table. So records never
    // share bytes with each other or with what the movie itself rewrites.
    bool checkAnimations(int64_t table, std::string& problem) {
        std::vector<int64_t> records;
        for (int32_t i = 0; i < count; ++i) {
            const int64_t record = readAt<int64_t>(file, table + 8 * int64_t(i));
            if (record == 0) return fail(problem, "an actor has no animation");
            // The animation check needs an 8-byte aligned record. The file itself is aligned that
            // way, so a multiple of 8 is enough.
            if (record < 0 || record >= size || record % 8 != 0) return fail(problem, "an animation lies outside the file");
            for (const Span& part : parts) {
                if (part.holds(record)) return fail(problem, "an animation overlaps the movie's header or tables");
            }
            if (strings != 0 && record >= strings) return fail(problem, "an animation lies in the string table");
            records.push_back(record);
        }
        // The set drops duplicates, so a smaller size means an offset occurred twice. A shared
        // record would be bound twice, and its addresses would be taken for offsets the second
        // time.
        std::set<int64_t> starts(records.begin(), records.end());
        if (starts.size() != records.size()) return fail(problem, "two actors share one animation");
        std::set<int64_t> boundaries = starts;
        for (const Span& part : parts) boundaries.insert(part.begin);
        if (strings != 0) boundaries.insert(strings);
        for (int64_t record : records) {
            // The first boundary strictly after the record ends its room. With records at 200 and
            // 400 and strings at 600, each record gets 200 bytes; with nothing behind it, a record
            // may run to the end of the file.
            auto next = boundaries.upper_bound(record);
            const int64_t end = next == boundaries.end() ? size : *next;
            std::string why;
            if (!BinImageAnimation::check(file + record, size_t(end - record), why)) {
                problem = "an actor's animation is damaged: " + why;
                return false;
            }
        }
        return true;
    }

    // The text must start inside the string table and meet a NUL before the file ends, so reading
    // it later cannot run past the buffer.
    bool text(int32_t offset) const {
        if (strings == 0 || offset < 0 || offset >= size - strings) return false;
        return std::memchr(file + strings + offset, 0, size_t(size - strings - offset)) != nullptr;
    }

    bool checkActors(int64_t actors, std::string& problem) {
        for (int32_t i = 0; i < count; ++i) {
            const BinActor actor = readAt<BinActor>(file, actors + int64_t(i) * int64_t(sizeof(BinActor)));
            // The limit applies to the magnitude, so zero and negative widths pass; they mean that
            // no width is set.
            if (!std::isfinite(actor.maxWidth) || !std::isfinite(actor.wrapWidth) ||
                std::fabs(actor.maxWidth) > kMaxWidth || std::fabs(actor.wrapWidth) > kMaxWidth)
                return fail(problem, "an actor's width is out of range");
            // A kind other than IMAGE is held to the rules for text actors.
            if (actor.kind == BinActor::IMAGE) {
                if (!text(actor.imageId)) return fail(problem, "an image actor's id lies outside the string table");
            } else {
                if (!text(actor.text) || !text(actor.fontId))
                    return fail(problem, "a text actor's text or font lies outside the string table");
                if (actor.alignH < 0 || actor.alignH > 2) return fail(problem, "a text actor's alignment is unknown");
            }
        }
        return true;
    }

    const unsigned char* file;
    int64_t size;
    int32_t count = 0;
    int64_t strings = 0;
    // The header, then the actors and the animation table if there are actors. The string table is
    // left out and compared through `strings` instead.
    std::vector<Span> parts;
};

}  // namespace

bool BinMovie::check(const unsigned char* file, size_t size, std::string& problem) {
    // Clears an earlier message, so `problem` is empty after a success.
    problem.clear();
    MovieReader reader(file, size);
    return reader.check(problem);
}
