#pragma once

#include <string>

#include "game/animation/BinImageAnimation.h"

namespace Dez {
class Graphics;
}

// Plays one bound keyframe record: maps a time on the caller's clock to a
// frame and yields the transform, alpha, colour and sounds of that moment.
// The record belongs to whoever read it (the animation factory, a movie);
// copies share it.
class ImageAnimation {
public:
    // Binds the record in place; a buffer must never be bound twice.
    explicit ImageAnimation(unsigned char* record);
    ImageAnimation(const ImageAnimation& other) = default;
    ImageAnimation& operator=(const ImageAnimation&) = delete;
    virtual ~ImageAnimation() = default;

    // Turns every offset of an unbound record into an address.
    static void Bind(BinImageAnimation* anim);

    void setIsLooping(bool loop) { looping = loop; }
    void setSpeed(float s) { speed = s; }
    void setDelay(float seconds) { delay = seconds; }

    float getLength() const;
    bool isOver(float t) const;
    float getRelTime(float t, float start) const;
    int getKeyFrameIndex(float rel) const;
    void applyTransform(float t, float start, Dez::Graphics* g) const;
    int getAlpha(float t, float start) const;
    unsigned int getColor(float t, float start) const;
    // The first sound whose frame the clock passed in [from, to), or null.
    std::string* getSoundId(float from, float to, float start, std::string* out) const;

    void dump() const;

    const BinImageAnimation* getRecord() const { return anim; }

private:
    float lastFrameTime() const { return anim->frameTimes[anim->frameCount - 1]; }
    // The animation time of t and the frame it falls in.
    int currentFrame(float t, float start, float& rel) const;
    // The frame of the nearest key at or before frame i, or -1.
    int keyAtOrBefore(BinKeyFrame* const* keys, int i) const;
    // The next key of the key at frame j and how far rel lies towards it, or
    // null when the key holds its own value.
    const BinKeyFrame* nextKeyOf(BinKeyFrame* const* keys, int j, float rel, float& factor) const;

    BinImageAnimation* anim = nullptr;
    mutable int frameIndex = 0;  // speeds up the next search only
    bool looping = true;
    float speed = 1.0f;
    float delay = 0.0f;
};
