/*
 * Binds a keyframe record in place, then answers which transform, alpha, colour or sound belongs
 * to a time on the caller's clock. A query converts that time to animation time, finds the frame,
 * walks back to the track's nearest key and blends towards the key after it if the key asks for
 * that. The record is not validated here: playback relies on at least one frame, on the tables it
 * reads being present and on next keys that name keyed frames. The frame found last is kept
 * between const calls as a starting point for the next search, and it changes the cost but not the
 * result.
 */
#include "game/animation/ImageAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "engine/core/Log.h"
#include "engine/graphics/Graphics.h"

namespace {

// Until binding, a pointer field holds a byte offset from the record, not from the file around it.
// Offset 0 stays null, so absent tables and empty key slots can still be tested for afterwards.
template <typename T>
T* resolve(unsigned char* base, T* stored) {
    int64_t offset = reinterpret_cast<intptr_t>(stored);
    return offset == 0 ? nullptr : reinterpret_cast<T*>(base + offset);
}

template <typename T>
void bindArray(unsigned char* base, T** entries, int count) {
    for (int i = 0; i < count; ++i) entries[i] = resolve(base, entries[i]);
}

// The factor is not clamped: from 10 to 20, a factor of 0.25 gives 12.5 and a factor of 1.5 gives
// 25.
float lerp(float a, float b, float factor) {
    return a + (b - a) * factor;
}

// Truncation toward zero that cannot overflow, whatever an extrapolation gave.
int64_t truncated(float value) {
    // Both limits fit easily in 64 bits, so the conversion is defined even for infinities.
    return int64_t(std::max(-1e15f, std::min(1e15f, value)));
}

}  // namespace

// Writes into the caller's buffer and keeps pointing at it, so the buffer must outlive this player
// and its copies. Copying does not come through here, which is why a copy can share the bound
// record without binding it again.
ImageAnimation::ImageAnimation(unsigned char* record) : anim(reinterpret_cast<BinImageAnimation*>(record)) {
    Bind(anim);
}

void ImageAnimation::Bind(BinImageAnimation* a) {
    unsigned char* base = reinterpret_cast<unsigned char*>(a);
    a->transformTypes = resolve(base, a->transformTypes);
    a->frameTimes = resolve(base, a->frameTimes);
    a->transformKeys = resolve(base, a->transformKeys);
    a->alphaKeys = resolve(base, a->alphaKeys);
    a->colorKeys = resolve(base, a->colorKeys);
    a->soundKeys = resolve(base, a->soundKeys);
    a->strings = resolve(base, a->strings);
    // Transform keys are nested three deep, so binding goes from the outside in: the table of
    // tracks, each track's table of frames, then the keys. An inner table cannot be reached before
    // its own entry has become an address.
    if (a->transformKeys) {
        bindArray(base, a->transformKeys, a->transformCount);
        for (int k = 0; k < a->transformCount; ++k) {
            if (a->transformKeys[k]) bindArray(base, a->transformKeys[k], a->frameCount);
        }
    }
    for (BinKeyFrame** table : {a->alphaKeys, a->colorKeys, a->soundKeys}) {
        if (table) bindArray(base, table, a->frameCount);
    }
}

float ImageAnimation::getLength() const {
    if (anim->frameCount <= 0) return 0.0f;
    return lastFrameTime() * speed + delay;
}

bool ImageAnimation::isOver(float t) const {
    return !looping && t > lastFrameTime();
}

// When looping with a length of 2, speed 1 and no delay, 5 seconds after the start gives 5 - 2 * 2
// = 1; without looping it stays at 2. A time exactly at the length is not wrapped. A time before
// the start may come out negative, which the frame search maps to frame 0.
float ImageAnimation::getRelTime(float t, float start) const {
    float rel = (t - start) * speed + delay;
    const float length = lastFrameTime();
    if (rel > length) {
        // A one-frame animation has length 0: it shows that frame for ever.
        if (looping && length > 0.0f) {
            float wraps = std::floor(rel / length);
            // Rounding in the division could leave a remainder just below zero, hence the lower
            // bound.
            rel = std::max(0.0f, rel - wraps * length);
        } else {
            rel = length;
        }
    }
    return rel;
}

// Finds the last frame whose time is at or before `rel`, or frame 0 if there is none. With times
// 0, 1, 1, 2, a `rel` of 1 gives frame 2 from whichever side the search comes. Steady playback
// moves few steps from the previous frame, while a loop's restart walks back. Needs at least one
// frame.
int ImageAnimation::getKeyFrameIndex(float rel) const {
    const float* times = anim->frameTimes;
    const int frames = anim->frameCount;
    int i = std::min(std::max(frameIndex, 0), frames - 1);
    if (rel >= times[i]) {
        while (i + 1 < frames && rel >= times[i + 1]) ++i;
    } else {
        while (i > 0 && rel < times[i]) --i;
    }
    frameIndex = i;
    return i;
}

int ImageAnimation::currentFrame(float t, float start, float& rel) const {
    rel = getRelTime(t, start);
    return getKeyFrameIndex(rel);
}

int ImageAnimation::keyAtOrBefore(BinKeyFrame* const* keys, int i) const {
    while (i >= 0 && !keys[i]) --i;
    return i;
}

// The factor is measured from the key's own frame, not from the current one, because frames
// without keys may lie between. With keys at 1 and 3 seconds, a `rel` of 1.5 gives 0.5 / 2 = 0.25.
// When null is returned `factor` is left as it was.
const BinKeyFrame* ImageAnimation::nextKeyOf(BinKeyFrame* const* keys, int j, float rel, float& factor) const {
    const BinKeyFrame* key = keys[j];
    if (key->nextKey <= 0 || key->interpolation != 1) return nullptr;
    const int m = key->nextKey;
    const float span = anim->frameTimes[m] - anim->frameTimes[j];
    if (!(span > 0.0f)) return nullptr;  // two keys at one moment: nothing to blend
    factor = (rel - anim->frameTimes[j]) / span;
    return keys[m];
}

// One frame lookup serves all the tracks, but each finds its own key. Tracks are applied in stored
// order, because scaling, turning and moving give another picture when swapped.
void ImageAnimation::applyTransform(float t, float start, Dez::Graphics* g) const {
    float rel = 0.0f;
    const int i = currentFrame(t, start, rel);
    for (int k = 0; k < anim->transformCount; ++k) {
        BinKeyFrame* const* keys = anim->transformKeys[k];
        const int j = keyAtOrBefore(keys, i);
        // A track with no key up to this frame contributes nothing.
        if (j < 0) continue;
        const BinKeyFrame* a = keys[j];
        float factor = 0.0f;
        const BinKeyFrame* b = nextKeyOf(keys, j, rel, factor);
        switch (anim->transformTypes[k]) {
        case BinImageAnimation::SCALE:
            g->scale(b ? lerp(a->x, b->x, factor) : a->x, b ? lerp(a->y, b->y, factor) : a->y);
            break;
        case BinImageAnimation::ROTATE: {
            // Turning from 350 to 10 differs by 340, so the 10 becomes 370 and halfway is 360, the
            // same as 0. Blending the stored values would swing back through 180.
            float from = a->angle;
            float to = b ? b->angle : from;
            // Across the 0/360 seam the turn takes the short way.
            if (std::fabs(from - to) > 180.0f) (from < to ? from : to) += 360.0f;
            g->rotateDeg(b ? lerp(from, to, factor) : a->angle);
            break;
        }
        case BinImageAnimation::TRANSLATE:
            g->translate(b ? lerp(a->x, b->x, factor) : a->x, b ? lerp(a->y, b->y, factor) : a->y);
            break;
        default:
            break;
        }
    }
}

int ImageAnimation::getAlpha(float t, float start) const {
    float rel = 0.0f;
    const int i = currentFrame(t, start, rel);
    BinKeyFrame* const* keys = anim->alphaKeys;
    const int j = keyAtOrBefore(keys, i);
    int alpha = 255;  // a track without keys leaves the picture opaque
    // Before the track's first key, the value of the first key ahead applies at once, without a
    // blend.
    if (j < 0) {
        for (int k = i + 1; k < anim->frameCount; ++k) {
            if (keys[k]) {
                alpha = keys[k]->alpha;
                break;
            }
        }
    } else {
        float factor = 0.0f;
        const BinKeyFrame* b = nextKeyOf(keys, j, rel, factor);
        // Halfway from 255 to 0 is 127.5, which truncates to 127.
        alpha = b ? int(truncated(lerp(float(keys[j]->alpha), float(b->alpha), factor))) : keys[j]->alpha;
    }
    // Extrapolation can leave the byte range, and so can a stored value.
    return std::min(255, std::max(0, alpha));
}

unsigned int ImageAnimation::getColor(float t, float start) const {
    if (!anim->hasColor) return 0xffffffffu;
    float rel = 0.0f;
    const int i = currentFrame(t, start, rel);
    BinKeyFrame* const* keys = anim->colorKeys;
    const int j = keyAtOrBefore(keys, i);
    if (j < 0) {
        for (int k = i + 1; k < anim->frameCount; ++k) {
            if (keys[k]) return keys[k]->color;
        }
        return 0x00ffffffu;  // no key at all: white, alpha left to the caller
    }
    float factor = 0.0f;
    const BinKeyFrame* b = nextKeyOf(keys, j, rel, factor);
    if (!b) return keys[j]->color;
    uint32_t color = 0;
    // Each channel is blended where it sits in the word, and the mask then drops the fraction that
    // spills into the channel below. Green from 0x10 to 0x21 at one half runs from 0x1000 to
    // 0x2100, gives 0x1880 and keeps 0x1800. The top byte stays 0.
    for (uint32_t mask : {0xffu, 0xff00u, 0xff0000u}) {
        float channel = lerp(float(keys[j]->color & mask), float(b->color & mask), factor);
        color |= uint32_t(truncated(channel)) & mask;
    }
    return color;
}

// Maps both ends of the window to animation time and scans from the frame that holds the first.
// The window includes its start but not its end, so back-to-back windows do not report one moment
// twice. A null result leaves `out` untouched.
std::string* ImageAnimation::getSoundId(float from, float to, float start, std::string* out) const {
    if (!anim->hasSound) return nullptr;
    const float r0 = getRelTime(from, start);
    const float r1 = getRelTime(to, start);
    const float* times = anim->frameTimes;
    const int i = getKeyFrameIndex(r0);
    if (!(r1 > times[i])) return nullptr;
    for (int k = i; k < anim->frameCount; ++k) {
        // Frame times do not decrease, so no later frame can fall inside the window either.
        if (k > i && !(r1 > times[k])) break;
        const BinKeyFrame* key = anim->soundKeys[k];
        if (!key) continue;
        const char* name = anim->strings + key->soundName;
        // An empty name counts as silence. With frames at 0, 0.5 and 1 and a window from 0.4 to
        // 0.6, frame 0 fails as already passed and frame 1 matches.
        if (*name && r0 <= times[k] && times[k] < r1) {
            *out = name;
            return out;
        }
    }
    return nullptr;
}


void ImageAnimation::dump() const {
    static const char* const kTypeNames[] = {"SCALE", "ROTATE", "TRANSLATE"};
    static const char* const kTypeLetters[] = {"S]", "R]", "T]"};
    const int tracks = anim->transformCount;
    const int frames = anim->frameCount;
    // Guards the two name tables below, which have entries for types 0 to 2 only.
    auto knownType = [&](int k) { return anim->transformTypes[k] >= 0 && anim->transformTypes[k] <= 2; };

    RozAva::debugLog("transforms (%d)\n", tracks);
    for (int k = 0; k < tracks; ++k) {
        if (knownType(k)) RozAva::debugLog("  %s\n", kTypeNames[anim->transformTypes[k]]);
        else RozAva::debugLog("  type %d\n", anim->transformTypes[k]);
    }
    RozAva::debugLog("frames (%d)\n", frames);
    for (int k = 0; k < tracks; ++k) {
        std::string line = " [" + std::to_string(k) + "] ";
        for (int i = 0; i < frames; ++i) {
            // A dot marks a frame without a key and # a key with a negative next key; otherwise
            // the next key's frame is printed, 0 included.
            const BinKeyFrame* key = anim->transformKeys[k][i];
            if (!key) line += ". ";
            else if (key->nextKey < 0) line += "# ";
            else line += std::to_string(key->nextKey) + " ";
        }
        RozAva::debugLog("%s\n", line.c_str());
    }
    RozAva::debugLog("xforms\n");
    // Very large values may need more room than this; snprintf then cuts the text short instead of
    // writing past the end.
    char value[64];
    for (int k = 0; k < tracks; ++k) {
        std::string line = " [" + std::to_string(k) + " " + (knownType(k) ? kTypeLetters[anim->transformTypes[k]] : "?]");
        for (int i = 0; i < frames; ++i) {
            const BinKeyFrame* key = anim->transformKeys[k][i];
            if (!key) std::snprintf(value, sizeof value, "(-) ");
            else if (anim->transformTypes[k] == BinImageAnimation::ROTATE)
                std::snprintf(value, sizeof value, "(%0.2f) ", key->angle);
            else std::snprintf(value, sizeof value, "(%0.2f,%0.2f) ", key->x, key->y);
            line += value;
        }
        RozAva::debugLog("%s\n", line.c_str());
    }
    const std::pair<const char*, BinKeyFrame* const*> tables[] = {
        {" color: ", anim->colorKeys}, {" alpha: ", anim->alphaKeys}, {" sound: ", anim->soundKeys}};
    for (const auto& table : tables) {
        std::string line = table.first;
        for (int i = 0; i < frames; ++i) line += table.second[i] ? "# " : ". ";
        RozAva::debugLog("%s\n", line.c_str());
    }
}
