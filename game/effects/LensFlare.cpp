/*
 * Plays a single flare from the application clock: the first tick sets the start, and drawing
 * derives size, opacity and angle from the time elapsed since then. Nothing is drawn before that
 * tick, during the delay or after the duration.
 */
#include "game/effects/LensFlare.h"

#include <cmath>

#include "engine/core/GameClock.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/scene/Camera.h"

namespace {

const float kPi = 3.14159265f;

}  // namespace

LensFlare::LensFlare(const RozAva::GameClock& clock, const std::string& id, float duration, float spin, float size,
                     float depth, float delay)
    : SceneObject(id, depth),
      clock(&clock),
      image(Dez::Environment::getImage("IMAGE_GLOBAL_FLARE")),
      duration(duration),
      spin(spin),
      size(size),
      delay(delay) {
    setTransient(true);
}

bool LensFlare::tick() {
    SceneObject::tick();
    // A negative start time means the flare has not been ticked yet.
    if (startTime < 0.0f) startTime = clock->getAppTime() + delay;
    return clock->getAppTime() - startTime >= duration;
}

void LensFlare::draw(Dez::Graphics* g, Dez::Camera* camera) {
    const float elapsed = clock->getAppTime() - startTime;
    if (startTime < 0.0f || elapsed < 0.0f || elapsed > duration) return;
    // The width and the duration are both divisors below.
    if (!image || image->getWidth() <= 0 || !(duration > 0.0f)) return;
    const float f = elapsed / duration;
    // Full size at two thirds of the way, a little smaller again at the end.
    const float width = std::sin(f * kPi * 3 * 0.25f) * size;
    // Opacity falls from 127 at the start to 63 at three quarters and 0 at the end. The elapsed
    // check above keeps the root's argument from going negative.
    const unsigned int alpha = unsigned(std::sqrt(1.0f - f) * 0.5f * 255);
    const float angle = -elapsed * spin * 360.0f;
    RozAva::Vector2 p = getPosition();
    // Just the position is projected; the size stays in pixels whatever the zoom.
    if (context == CONTEXT_WORLD && camera) p = camera->worldToScreen(p, depth);

    g->pushDebug("LensFlare");
    g->setColorizationEnabled(true);
    g->setColor(alpha << 24 | 0xFFFFFFu);
    g->setDrawMode(Dez::Graphics::DRAWMODE_ADDITIVE);
    g->pushTransform();
    const float factor = width / float(image->getWidth());
    g->scale(factor, factor);
    g->rotateDeg(angle);
    g->translate(p.x, p.y);
    g->drawImage(image);
    g->popTransform();
    g->setColorizationEnabled(false);
    g->setDrawMode(Dez::Graphics::DRAWMODE_NORMAL);
    g->popDebug();
}
