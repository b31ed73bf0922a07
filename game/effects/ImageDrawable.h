#pragma once

#include "engine/scene/Drawable.h"

namespace Dez {
class Image;
}

// One image drawn at its owner's place with its own scale, rotation and tint.
class ImageDrawable : public Dez::Drawable {
public:
    // alpha 0 to 255; colour 0xRRGGBB.
    ImageDrawable(Dez::Image* image, float rotation, float scaleX, float scaleY, int alpha, int colour);

    void draw(Dez::Graphics* g, Dez::Camera* camera, Dez::SceneObject* owner, bool screenSpace) override;
    bool isImageDrawable() override { return true; }
    Dez::Drawable* clone() override;

    void setScale(float x, float y) {
        scaleX = x;
        scaleY = y;
    }
    void multiplyScale(float x, float y) {
        scaleX *= x;
        scaleY *= y;
    }
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    // A value above 0xFFFFFF also sets the alpha from its top byte.
    void setColor(unsigned argb);
    unsigned getColor() const { return colour; }
    int getAlpha() const { return alpha; }
    Dez::Image* getImage() const { return image; }

    // 0 normal, 1 additive.
    int drawMode = 0;

private:
    Dez::Image* image;
    float scaleX;
    float scaleY;
    float rotation;
    unsigned colour;
    int alpha;
};
