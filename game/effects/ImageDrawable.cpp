/*
 * Draws one tinted image with the owner's position and rotation combined with its own rotation and
 * scale. With a camera and outside screen space, the position is projected and the scale follows
 * the zoom.
 */
#include "game/effects/ImageDrawable.h"

#include "engine/graphics/Graphics.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneObject.h"

ImageDrawable::ImageDrawable(Dez::Image* image, float rotation, float scaleX, float scaleY, int alpha, int colour)
    : image(image), scaleX(scaleX), scaleY(scaleY), rotation(rotation), colour(unsigned(colour) & 0xFFFFFFu),
      alpha(alpha & 0xFF) {
    autoDelete = true;
}

Dez::Drawable* ImageDrawable::clone() {
    // The copy shares the image pointer. The draw mode is no constructor argument, so it is
    // carried over separately.
    auto* copy = new ImageDrawable(image, rotation, scaleX, scaleY, alpha, int(colour));
    copy->drawMode = drawMode;
    return copy;
}

void ImageDrawable::setColor(unsigned argb) {
    colour = argb & 0xFFFFFFu;
    // 0x80FF0000 sets alpha 128 with red, while 0x00FF0000 changes the colour and keeps the
    // current alpha.
    if (argb > 0xFFFFFFu) alpha = int(argb >> 24);
}

void ImageDrawable::draw(Dez::Graphics* g, Dez::Camera* camera, Dez::SceneObject* owner, bool screenSpace) {
    if (!image) return;
    g->pushDebug("ImageDrawable");
    RozAva::Vector2 at = owner->getPosition();
    float zoom = 1.0f;
    if (!screenSpace && camera) {
        at = camera->worldToScreen(at, owner->getDepth());
        zoom = camera->getZoom();
    }
    g->pushTransform();
    g->scale(scaleX * zoom, scaleY * zoom);
    g->rotateRad(rotation + owner->getRotation());
    g->translate(at.x, at.y);
    g->setDrawMode(drawMode == 1 ? Dez::Graphics::DRAWMODE_ADDITIVE : Dez::Graphics::DRAWMODE_NORMAL);
    g->setColorizationEnabled(true);
    g->setColor((unsigned(alpha) << 24) | colour);
    g->drawImage(image);
    // Colorization and draw mode are set to fixed defaults, not to what they were before the call.
    g->setColorizationEnabled(false);
    g->setDrawMode(Dez::Graphics::DRAWMODE_NORMAL);
    g->popTransform();
    g->popDebug();
}
