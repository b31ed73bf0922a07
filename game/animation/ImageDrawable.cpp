/*
 * Draws an image for a scene object, once or repeated as tiles, with a tint and an optional
 * keyframe animation that can also play sounds. A draw reads the clock, works out the size on
 * screen, sets tint and blend mode, takes the tiled or the single path, and then plays a sound
 * whose moment has passed since the previous draw. The animation's start and the last draw time
 * carry over from draw to draw, and a negative value means not yet set. Tint and additive blending
 * are switched off again at the end, so they do not leak into what is drawn next.
 */
#include "game/animation/ImageDrawable.h"

#include <climits>
#include <cmath>
#include <string>

#include "engine/core/GameClock.h"
#include "engine/core/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneObject.h"
#include "game/animation/ImageAnimation.h"

namespace {

// Where the copies of one axis start on screen and how many there are.
struct TileRun {
    double first = 0.0;
    int count = 1;
};

// A tile under one pixel across would need more copies than the screen has
// pixels (and one of size 0 or less, endlessly many): such a run is refused.
bool planRun(bool tiled, int tileCount, float start, float size, int screenSize, TileRun& run) {
    run.first = start;
    run.count = 1;
    if (!tiled) return true;
    // A fixed number of copies starts at the object itself. The size is not tested, since the
    // count already bounds the work.
    if (tileCount > 0) {
        run.count = tileCount;
        return true;
    }
    // Written as a negation so that NaN is refused as well.
    if (!(size >= 1.0f)) return false;
    const double w = size;
    // Shifts the start by whole tiles, which leaves the pattern unchanged. For a start of 270 and
    // tiles of 100, this gives 70, and the step below makes it -30.
    run.first = double(start) - std::floor(double(start) / w) * w;
    // The first copy lies within half a tile of the screen's edge.
    if (run.first > w / 2) run.first -= w;
    // The two extra copies cover the offset of the first one and the partial tile at the far edge.
    // A screen of 800 with tiles of 100 gets 10 copies, from -30 to 870 in the example above.
    run.count = int(double(screenSize) / w + 2);
    return true;
}

// Truncates toward zero; NaN and values beyond an int become 0 and the limits.
int truncateCount(float n) {
    if (std::isnan(n)) return 0;
    // As a float, INT_MAX rounds up to 2147483648, which no longer fits an int. Equality must
    // therefore be caught too, because casting that value would be undefined.
    if (n >= float(INT_MAX)) return INT_MAX;
    if (n <= float(INT_MIN)) return INT_MIN;
    return int(n);
}

}  // namespace

ImageDrawable::ImageDrawable(Dez::Image* image, float rotation, float scaleX, float scaleY, uint8_t alpha,
                             uint32_t color)
    : image(image), scaleX(scaleX), scaleY(scaleY), rotation(rotation), color(color), alpha(alpha) {}

// Written out because a unique_ptr cannot be copied. The copy gets its own player, with its own
// loop, speed and delay settings, but shares the bound record, image and clock. It also takes over
// both times, so it continues in step with the original.
ImageDrawable::ImageDrawable(const ImageDrawable& other)
    : Drawable(other),
      drawMode(other.drawMode),
      image(other.image),
      scaleX(other.scaleX),
      scaleY(other.scaleY),
      rotation(other.rotation),
      color(other.color),
      alpha(other.alpha),
      animation(other.animation ? std::make_unique<ImageAnimation>(*other.animation) : nullptr),
      tileX(other.tileX),
      tileY(other.tileY),
      tileCountX(other.tileCountX),
      tileCountY(other.tileCountY),
      clock(other.clock),
      animationStart(other.animationStart),
      lastDrawTime(other.lastDrawTime) {}

// Defined here because unique_ptr needs the complete ImageAnimation type to delete it.
ImageDrawable::~ImageDrawable() = default;

std::unique_ptr<Dez::Drawable> ImageDrawable::clone() {
    return std::make_unique<ImageDrawable>(*this);
}

// Leaves the counts alone: a tiled axis whose count is 0 or less is filled across the screen.
void ImageDrawable::setTilingEnabled(bool x, bool y) {
    tileX = x;
    tileY = y;
}

// The flag follows the untruncated number: 3.7 gives three copies, 1.5 a tiled run of one, and 1
// or less turns tiling off.
void ImageDrawable::setTileCountX(float n) {
    tileCountX = truncateCount(n);
    tileX = n > 1.0f;
}

void ImageDrawable::setTileCountY(float n) {
    tileCountY = truncateCount(n);
    tileY = n > 1.0f;
}

// Keeps only the clock's address, so the clock must outlive this drawable. The start time is not
// reset: an animation that replaces one already drawn runs on from the earlier start.
void ImageDrawable::setAnimation(std::unique_ptr<ImageAnimation> value, const RozAva::GameClock& animationClock) {
    animation = std::move(value);
    clock = &animationClock;
}

// The top byte of `color` is ignored: alpha 128 with 0xFFFF0000 gives 0x80FF0000.
uint32_t ImageDrawable::getColorization() const {
    return uint32_t(alpha) << 24 | (color & 0xFFFFFFu);
}

// A top byte of 0 means that no alpha was given: 0x00FF0000 sets red and keeps the current alpha,
// while 0x80FF0000 also sets alpha to 128. Full transparency therefore cannot be asked for here.
void ImageDrawable::setColor(uint32_t argb) {
    if (argb >> 24) alpha = uint8_t(argb >> 24);
    color = argb | 0xFF000000u;
}

void ImageDrawable::setScale(float x, float y) {
    scaleX = x;
    scaleY = y;
}

void ImageDrawable::multiplyScale(float factor) {
    scaleX *= factor;
    scaleY *= factor;
}

// --- drawing -------------------------------------------------------------------

void ImageDrawable::draw(Dez::Graphics* g, Dez::Camera* camera, Dez::SceneObject* owner, bool screenSpace) {
    const float now = clock ? clock->getGameTime() : 0.0f;
    // The animation starts when it is first drawn, not when it is set.
    if (animation && animationStart < 0.0f) animationStart = now;
    // Makes the first sound window empty. A sound at the very start falls into the next draw's
    // window, which includes its own beginning.
    if (lastDrawTime < 0.0f) lastDrawTime = now;
    if (!image) {
        // Nothing to show, but the animation's sounds still keep their time.
        playSound(now);
        lastDrawTime = now;
        return;
    }
    g->pushDebug("ImageDrawable");

    // Screen-space layers are measured in pixels, whatever the camera's zoom.
    const float zoom = screenSpace || !camera ? 1.0f : camera->getZoom();
    Frame frame{g, camera, zoom, owner->getDepth(), owner->getRotation() + rotation, 0.0f, 0.0f, screenSpace};
    frame.width = float(image->getWidth()) * scaleX * frame.zoom;
    frame.height = float(image->getHeight()) * scaleY * frame.zoom;
    const RozAva::Vector2 position = owner->getPosition();

    applyTint(g, now);
    if (drawMode == Dez::Graphics::DRAWMODE_ADDITIVE) g->setDrawMode(Dez::Graphics::DRAWMODE_ADDITIVE);
    if (tileX || tileY) {
        drawTiled(frame, position);
    } else if (animation || isOnScreen(frame, position)) {
        // An animation may carry the image anywhere, so it is never culled.
        drawTile(frame, position);
    }
    if (drawMode == Dez::Graphics::DRAWMODE_ADDITIVE) g->setDrawMode(Dez::Graphics::DRAWMODE_NORMAL);

    // Must come before the last draw time moves on, or the window would be empty and no sound
    // would be found.
    playSound(now);
    g->setColorizationEnabled(false);
    lastDrawTime = now;
    g->popDebug();
}

// An opaque white tint changes nothing, so colorization is left off, as the previous draw leaves
// it.
void ImageDrawable::applyTint(Dez::Graphics* g, float now) {
    const uint32_t tint = getColorization();
    if (tint != 0xFFFFFFFFu) {
        g->setColorizationEnabled(true);
        g->setColor(tint);
    }
    if (!animation) return;
    const BinImageAnimation* record = animation->getRecord();
    if (!record->hasAlpha && !record->hasColor) return;
    // The animation's own alpha and colour replace the layer's tint.
    const uint32_t a = record->hasAlpha ? uint32_t(animation->getAlpha(now, animationStart)) : 255u;
    const uint32_t rgb = record->hasColor ? animation->getColor(now, animationStart) & 0xFFFFFFu : 0xFFFFFFu;
    g->setColorizationEnabled(true);
    // Alpha 128 with 0x00FF00 gives 0x8000FF00. A missing track counts as 255 or white.
    g->setColor(a << 24 | rgb);
}

// Plays at most one sound per draw, the first in the window.
void ImageDrawable::playSound(float now) {
    if (!animation) return;
    std::string name;
    if (animation->getSoundId(lastDrawTime, now, animationStart, &name))
        Dez::Environment::playSound(name.c_str(), false, 1.0f);
}

RozAva::Vector2 ImageDrawable::toScreen(const Frame& frame, const RozAva::Vector2& position) const {
    if (frame.screenSpace || !frame.camera) return position;
    return frame.camera->worldToScreen(position, frame.depth);
}

bool ImageDrawable::isOnScreen(const Frame& frame, const RozAva::Vector2& position) const {
    // Half the diagonal reaches the corners at any rotation, and squaring makes the sign of the
    // scale irrelevant. An image of 60 by 80 has a radius of 50, so it is skipped once its centre
    // is more than 50 pixels outside an edge.
    const float r = std::sqrt(frame.width * frame.width + frame.height * frame.height) / 2;
    const RozAva::Vector2 centre = toScreen(frame, position);
    return centre.x + r >= 0 && centre.x - r <= float(Dez::Environment::screenWidth()) && centre.y + r >= 0 &&
           centre.y - r <= float(Dez::Environment::screenHeight());
}

void ImageDrawable::animate(Dez::Graphics* g) {
    if (!animation) return;
    // The clock needs no test: setAnimation stores it together with the animation, and copies take
    // both.
    animation->applyTransform(clock->getGameTime(), animationStart, g);
    if (scaleX == scaleY) return;
    RozAva::debugLog("WARNING: non-uniform scaling for animated scene layer (x=%f y=%f)\n", double(scaleX),
                     double(scaleY));
    // Scales of 2 and 1 both become 1.5. The change is kept, so the warning does not return until
    // the scales differ again.
    scaleX = scaleY = (scaleX + scaleY) / 2;
}

void ImageDrawable::drawTile(const Frame& frame, const RozAva::Vector2& position) {
    Dez::Graphics* g = frame.g;
    g->pushTransform();
    // Must come before the scale is read below, since it may even out the two factors.
    animate(g);
    g->scale(frame.zoom, frame.zoom);
    g->scale(scaleX, scaleY);
    g->rotateRad(frame.rotation);
    const RozAva::Vector2 at = toScreen(frame, position);
    g->translate(at.x, at.y);
    g->drawImage(image);
    g->popTransform();
}

void ImageDrawable::drawTiled(const Frame& frame, const RozAva::Vector2& position) {
    const RozAva::Vector2 start = toScreen(frame, position);
    TileRun columns;
    TileRun rows;
    // Both runs are planned before a transform is pushed, so a refusal leaves the transform stack
    // balanced.
    if (!planRun(tileX, tileCountX, start.x, frame.width, Dez::Environment::screenWidth(), columns)) return;
    if (!planRun(tileY, tileCountY, start.y, frame.height, Dez::Environment::screenHeight(), rows)) return;

    Dez::Graphics* g = frame.g;
    g->pushTransform();
    g->scale(frame.zoom, frame.zoom);
    for (int i = 0; i < columns.count; ++i) {
        for (int j = 0; j < rows.count; ++j) {
            g->pushTransform();
            animate(g);
            g->scale(scaleX, scaleY);
            g->rotateRad(frame.rotation);
            // Each place is computed from its index in double precision instead of adding up
            // steps, so rounding does not build up along a long run.
            g->translate(float(columns.first + double(i) * frame.width), float(rows.first + double(j) * frame.height));
            g->drawImage(image);
            g->popTransform();
        }
    }
    g->popTransform();
}
