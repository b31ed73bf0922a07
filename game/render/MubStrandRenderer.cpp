/*
 * Draws a strand between the current positions of its two balls. render works out one scale and
 * rotation for the whole strand, then the helpers add their own translation inside it, so every
 * layer lines up. A burning strand is layered from the burnt image and the remaining slice of the
 * normal one, and an inactive strand adds a faint additive glow instead of the normal image. The
 * flame comes last, outside the strand's transform.
 */
#include "game/render/MubStrandRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/scene/Camera.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/effects/SimpleParticleEffect.h"

namespace {

constexpr float kRadiansToDegrees = 180.0f / 3.1415927f;
constexpr unsigned kHiliteColor = 0x66FFFFFFu;

// Stretched strands look thinner, squeezed ones thicker.
float thicknessFactor(float n) {
    // The slope meets both limits without a jump: 0 gives 1.2, 0.5 gives 1 and 1 gives 0.8.
    if (n > 1.0f) return 0.8f;
    if (n < 0.0f) return 1.2f;
    return 1.0f + (0.5f - n) * 0.4f;
}

float ballWidth(MubBall* ball) {
    const BallTemplate* t = ball->getTemplate();
    return float(std::max(t->sizeX, t->sizeY)) * ball->getSizeFactor();
}

// The image's angle on the surface: its length runs from the first ball to
// the second.
float angleDegrees(const RozAva::Vector2& d) {
    // Handled apart to avoid dividing by zero; two balls at the same point also land here and give
    // 0.
    if (d.x == 0.0f) return (d.y < 0.0f ? -90.0f : 90.0f) - 90.0f;
    float a = std::atan(d.y / d.x) * kRadiansToDegrees;
    // atan covers only the right half plane, so directions to the left need half a turn more. The
    // 90 taken off below is there because the image's length runs along its height: (5, 0) gives
    // -90 and (-5, 0) gives 90.
    if (d.x < 0.0f) a += 180.0f;
    return a - 90.0f;
}

void drawAt(Dez::Graphics* g, Dez::Camera* camera, const RozAva::Vector2& world, Dez::Image* image) {
    const RozAva::Vector2 p = camera->worldToScreen(world, 0);
    g->pushTransform();
    g->translate(p.x, p.y);
    g->drawImage(image);
    g->popTransform();
}

// Draws the rows from top to top + height; world is the centre of that slice, not of the strand.
void drawPartAt(Dez::Graphics* g, Dez::Camera* camera, const RozAva::Vector2& world, Dez::Image* image, int top,
                int height) {
    const RozAva::Vector2 p = camera->worldToScreen(world, 0);
    g->pushTransform();
    g->translate(p.x, p.y);
    g->drawImage(image, 0, top, image->getWidth(), height);
    g->popTransform();
}

void drawGlow(Dez::Graphics* g, Dez::Camera* camera, const RozAva::Vector2& world, Dez::Image* image, unsigned color) {
    g->setColor(color);
    g->setColorizationEnabled(true);
    g->setDrawMode(Dez::Graphics::DRAWMODE_ADDITIVE);
    drawAt(g, camera, world, image);
    // The draw mode, colorization and colour are put back so that the next drawing is not tinted
    // or additive.
    g->setDrawMode(Dez::Graphics::DRAWMODE_NORMAL);
    g->setColorizationEnabled(false);
    g->setColor(0xFFFFFFFFu);
}

}  // namespace

void MubStrandRenderer::render(Dez::Graphics* g, Dez::Camera* camera, ZezuZod::Body* body) {
    auto* strand = dynamic_cast<MubStrand*>(body);
    if (!strand || !camera) return;
    MubBall* first = strand->getBall0();
    MubBall* second = strand->getBall1();
    Dez::Image* image = strand->getImage();
    if (!first || !second || !image) return;

    const RozAva::Vector2 a = first->getPosition();
    const RozAva::Vector2 b = second->getPosition();
    const RozAva::Vector2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    const RozAva::Vector2 d(b.x - a.x, b.y - a.y);
    const float length = std::hypot(d.x, d.y);
    // The circle round the midpoint reaches both balls plus a margin of 40: a strand 100 long is
    // tested with radius 90.
    if (!camera->canSee(c, 0, length * 0.5f + 40.0f)) return;

    // The strand is never wider than the smaller of its balls, before the stretch factor is
    // applied.
    const float width = std::min({strand->getTemplate()->thickness, ballWidth(first), ballWidth(second)});
    float fade = strand->getVanishingFactor();
    if (!strand->isActive()) fade *= 0.5f;
    const float zoom = camera->getZoom();
    const float sx = width / float(image->getWidth()) * zoom * thicknessFactor(strand->getNormalizedLength()) * fade;
    const float sy = length / float(image->getHeight()) * zoom;

    g->pushTransform();
    g->scale(sx, sy);
    g->rotateDeg(angleDegrees(d));

    // The unburnt stretch keeps the normal image; the rest shows burnt.
    RozAva::Vector2 at = c;
    int top = 0;
    int height = image->getHeight();
    const bool fire = strand->isBurning() || strand->isBurnt();
    if (fire) {
        // Drawn full length beneath the unburnt slice, with the scale taken from the normal image,
        // so it fits when both images have the same size.
        if (Dez::Image* burnt = strand->getBurntImage()) drawAt(g, camera, c, burnt);
        // p works as the fire's place along the strand, measured from the first ball in either
        // direction. With p = 0.25 and 80 rows, a forward fire leaves rows 0 to 59 centred at
        // 0.625 of the way; a backward one leaves rows 60 to 79 centred at 0.125.
        const float p = strand->getFireProgress();
        if (strand->burnsBackwards()) {
            top = int(float(image->getHeight()) * (1.0f - p));
            height = image->getHeight() - top;
            at = c - d * (1.0f - p) * 0.5f;
        } else {
            height = int(float(image->getHeight()) * (1.0f - p));
            at = c + d * p * 0.5f;
        }
    }

    if (strand->isActive()) {
        if (!fire) {
            drawAt(g, camera, at, image);
        } else if (height > 0) {
            drawPartAt(g, camera, at, image, top, height);
        }
        if (strand->hilited) drawGlow(g, camera, c, image, kHiliteColor);
    } else {
        // Clamped before the conversion so that the alpha fits its byte: a vanishing factor of 1
        // gives 63.
        const unsigned alpha = unsigned(std::clamp(strand->getVanishingFactor() * 0.25f, 0.0f, 1.0f) * 255.0f);
        drawGlow(g, camera, c, image, (alpha << 24) | 0x00FFFFFFu);
    }
    g->popTransform();

    // Drawn after the pop, so the strand's scale and rotation do not distort the flame.
    if (SimpleParticleEffect* flame = strand->getFireEffect()) flame->draw(g, camera);
}
