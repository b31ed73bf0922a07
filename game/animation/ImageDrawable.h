#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Vector2.h"
#include "engine/scene/Drawable.h"

namespace Dez {
class Image;
}
class ImageAnimation;

namespace RozAva {
class GameClock;
}

// The drawable of a scene layer: one image with its own scale, rotation and
// tint, optionally repeated across the screen in x, y or both, and optionally
// moved by a keyframe animation on the game clock whose sounds it plays. The
// animation starts at the first draw, and a copy goes on in the same phase.
class ImageDrawable : public Dez::Drawable {
public:
    // A null image draws nothing.
    ImageDrawable(Dez::Image* image, float rotation, float scaleX, float scaleY, uint8_t alpha, uint32_t color);
    // The copy gets its own animation that shares the record.
    ImageDrawable(const ImageDrawable& other);
    ImageDrawable& operator=(const ImageDrawable&) = delete;
    ~ImageDrawable() override;

    void draw(Dez::Graphics* g, Dez::Camera* camera, Dez::SceneObject* owner, bool screenSpace) override;
    bool isImageDrawable() override { return true; }
    std::unique_ptr<Drawable> clone() override;

    void setTilingEnabled(bool x, bool y);
    // The count becomes n truncated; tiling in that axis is on exactly when
    // n > 1. A count of 0 or less repeats the image across the whole screen.
    void setTileCountX(float n);
    void setTileCountY(float n);
    // The previous animation is deleted. The animation runs on the clock's
    // game time; the clock outlives the drawable.
    void setAnimation(std::unique_ptr<ImageAnimation> value, const RozAva::GameClock& clock);
    ImageAnimation* getAnimation() const { return animation.get(); }
    // Alpha in the top byte, the colour below.
    uint32_t getColorization() const;
    // A non-zero top byte becomes the alpha; the colour is the low 24 bits.
    void setColor(uint32_t argb);
    void setScale(float x, float y);
    void multiplyScale(float factor);

    Dez::Image* getImage() const { return image; }
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    float getRotation() const { return rotation; }
    uint8_t getAlpha() const { return alpha; }
    bool isTiledX() const { return tileX; }
    bool isTiledY() const { return tileY; }
    int getTileCountX() const { return tileCountX; }
    int getTileCountY() const { return tileCountY; }

    // A Dez::Graphics::DrawMode; 1 draws the image additively.
    int drawMode = 0;

private:
    // The screen-space facts of one draw.
    struct Frame {
        Dez::Graphics* g;
        Dez::Camera* camera;
        float zoom;
        float depth;
        float rotation;
        float width;   // one tile on screen, in pixels
        float height;
        bool screenSpace;
    };

    void drawTile(const Frame& frame, const RozAva::Vector2& position);
    void drawTiled(const Frame& frame, const RozAva::Vector2& position);
    bool isOnScreen(const Frame& frame, const RozAva::Vector2& position) const;
    RozAva::Vector2 toScreen(const Frame& frame, const RozAva::Vector2& position) const;
    // Applies the animation's transform and evens out an unequal scale.
    void animate(Dez::Graphics* g);
    void applyTint(Dez::Graphics* g, float now);
    void playSound(float now);

    Dez::Image* image;
    float scaleX;
    float scaleY;
    float rotation;
    uint32_t color;
    uint8_t alpha;
    std::unique_ptr<ImageAnimation> animation;
    bool tileX = false;
    bool tileY = false;
    int tileCountX = -1;
    int tileCountY = -1;
    // Set with the animation: a layer without one reads no time.
    const RozAva::GameClock* clock = nullptr;
    float animationStart = -1.0f;
    float lastDrawTime = -1.0f;
};
