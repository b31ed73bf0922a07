/*
 * Moves, ages and draws one particle. The constructor turns a definition's ranges into fixed
 * values; tick() then advances the base position and lays the offset curves over it, and draw()
 * asks getAngle(), getScale() and getAlpha() for the look of the moment. Those three store
 * nothing: they work from the clock, the velocity and the values fixed at birth, so drawing never
 * changes a particle. A caller has to drop the particle once tick() returns true.
 */
#include "game/effects/Particle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Rect.h"
#include "engine/core/TickClock.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/scene/Camera.h"
#include "game/effects/ParticleRandom.h"
#include "game/effects/ParticleTemplate.h"

namespace {

const float kPi = 3.1415927f;

// Turns counter-clockwise where y points up: (1, 0) by a quarter turn becomes (0, 1).
RozAva::Vector2 turned(const RozAva::Vector2& v, double angle) {
    double c = std::cos(angle);
    double s = std::sin(angle);
    return RozAva::Vector2(float(v.x * c - v.y * s), float(v.x * s + v.y * c));
}

}  // namespace

// Life and spin read the live clock, so they can change between two updates, while tick() keeps to
// the reading of its update.
float Particle::gameTimeNow() const {
    return clock->getLive().getGameTime();
}

// The draws take rand() in the order written here, so moving a line changes what a given seed
// produces.
Particle::Particle(const RozAva::TickClock& clock, ParticleTemplate* tpl, float angle) : clock(&clock) {
    // A definition without images leaves the pointer null, and draw() then shows nothing; the
    // check also keeps the modulo from dividing by zero.
    if (!tpl->images.empty())
        image = Dez::Environment::getImage(tpl->images[size_t(std::rand()) % tpl->images.size()]);
    // Equal limits give exactly that value, so -1 and -1 make a particle that never expires.
    lifespan = ParticleRandom::between(tpl->lifespanMin, tpl->lifespanMax);
    deathTime = gameTimeNow() + lifespan;
    additive = tpl->additive;
    directed = tpl->directed;
    finalScale = tpl->finalScale;
    fade = tpl->fade;
    initialRotation = ParticleRandom::between(tpl->rotationMin, tpl->rotationMax);
    rotationSpeed = ParticleRandom::between(tpl->rotSpeedMin, tpl->rotSpeedMax);
    scale = ParticleRandom::between(tpl->scaleMin, tpl->scaleMax);
    float speed = ParticleRandom::between(tpl->speedMin, tpl->speedMax);
    float variance = tpl->directionVariance;
    // Spreads evenly around the direction: with 90 and a variance of 30, a draw of 0 gives 60
    // degrees, 0.5 gives 90 and a draw near 1 almost 120. The sum is in degrees until the last
    // factor makes it radians.
    float direction = (ParticleRandom::unit() * 2.0f * variance - variance + tpl->direction) * kPi / 180.0f;
    velocity = RozAva::Vector2(float(std::cos(double(direction)) * speed), float(std::sin(double(direction)) * speed));
    acceleration = tpl->acceleration;
    dampening = tpl->dampening;
    for (const auto& offset : tpl->offsets) offsets.emplace_back(offset->createInstance());
    // The acceleration turns along with the velocity, so the whole path keeps its shape; the
    // offset curves stay on their own axes.
    if (angle != 0.0f) {
        velocity = turned(velocity, angle);
        acceleration = turned(acceleration, angle);
    }
}

// Written out because the owned offset curves can't be copied by default; a new field has to be
// added here too. The death time is copied as it is, so the copy expires together with its source.
Particle::Particle(const Particle& other)
    : Positionable(other),
      clock(other.clock),
      image(other.image),
      velocity(other.velocity),
      acceleration(other.acceleration),
      dampening(other.dampening),
      lifespan(other.lifespan),
      deathTime(other.deathTime),
      additive(other.additive),
      directed(other.directed),
      finalScale(other.finalScale),
      fade(other.fade),
      rotationSpeed(other.rotationSpeed),
      initialRotation(other.initialRotation),
      scale(other.scale),
      displayPosition(other.displayPosition) {
    for (const auto& offset : other.offsets) offsets.emplace_back(offset->clone());
}

std::unique_ptr<Particle> Particle::clone() {
    return std::make_unique<Particle>(*this);
}

const RozAva::Vector2& Particle::getPosition() {
    return displayPosition;
}

// Goes through the two-float form, so a subclass that overrides that one catches both.
void Particle::SetPos(const RozAva::Vector2& p) {
    SetPos(p.x, p.y);
}

// Sets both positions so that getPosition() is right before the next tick, which puts the offsets
// back on top.
void Particle::SetPos(float x, float y) {
    position = RozAva::Vector2(x, y);
    displayPosition = position;
}

bool Particle::tick() {
    const float now = clock->getGameTime();
    // A life of 0 or less skips the test and never ends. An expiring particle returns before it
    // moves.
    if (lifespan > 0.0f && now >= deathTime) return true;
    const float factor = clock->getTimeFactor();
    // The velocity changes before it is used below. With a velocity of 10, an acceleration of 2, a
    // factor of 1 and a dampening of 0.5 it becomes 6.
    velocity.x = (velocity.x + acceleration.x * factor) * dampening;
    velocity.y = (velocity.y + acceleration.y * factor) * dampening;
    // Speeds are given per update at 50 updates per second.
    const float step = factor * 50.0f / float(Dez::Environment::instance()->getUpdateRate());
    // At 100 updates per second and a factor of 1 the step is 0.5, so a velocity of 4 moves 2
    // units.
    position.x += velocity.x * step;
    position.y += velocity.y * step;
    // Starting again from the base each tick keeps the offsets from adding up over time.
    displayPosition = position;
    for (const auto& offset : offsets) {
        displayPosition.x += offset->evalX(now);
        displayPosition.y += offset->evalY(now);
    }
    return false;
}

// A particle whose game time was wound back (an undo) past its birth would
// divide by a life of 0 or more than its whole life: only a particle with a
// life, within it, counts what remains.
bool Particle::remainingLife(float& remaining) const {
    remaining = deathTime - gameTimeNow();
    return lifespan > 0.0f && remaining > 0.0f;
}

float Particle::getScale() {
    float remaining = 0.0f;
    if (!remainingLife(remaining) || finalScale == 1.0f) return scale;
    // Runs linearly from the first scale to the final one: from 2 to 0 over 4 seconds, with 1
    // second left, gives 0.5. The cap at 1 holds the first scale when the clock stands before the
    // birth.
    return (finalScale - scale) * (1.0f - std::min(1.0f, remaining / lifespan)) + scale;
}

float Particle::getAlpha() {
    float remaining = 0.0f;
    if (!fade || !remainingLife(remaining)) return 1.0f;
    return std::min(1.0f, remaining / lifespan);
}

float Particle::getAngle() {
    if (directed) {
        // Both branches give the heading less a quarter turn; two are needed because atan covers
        // only half a circle. (1, 1) gives -45 degrees and (-1, 1) gives 45.
        if (velocity.x > 0.0f) return std::atan(velocity.y / velocity.x) - kPi / 2.0f;
        if (velocity.x < 0.0f) return std::atan(velocity.y / velocity.x) + kPi / 2.0f;
        return kPi / 2.0f;
    }
    if (rotationSpeed == 0.0f) return 0.0f;
    return gameTimeNow() * rotationSpeed + initialRotation;
}

void Particle::draw(Dez::Graphics* g, Dez::Camera* camera, float depth) {
    draw(g, camera, depth, nullptr);
}

void Particle::draw(Dez::Graphics* g, Dez::Camera* camera, float depth, const RozAva::Rect* source) {
    // Leaving before the first push keeps the debug and transform stacks balanced.
    if (!image) return;  // its id named no loaded image
    g->pushDebug("Particle");
    g->pushTransform();
    RozAva::Vector2 screen = camera->worldToScreen(getPosition(), depth);
    float degrees = getAngle() * 180.0f / kPi;
    // Rotation, scale and translation do not commute, so these calls must keep their order.
    if (degrees != 0.0f) g->rotateDeg(degrees);
    float s = getScale() * camera->getZoom();
    if (s != 1.0f) g->scale(s, s);
    float alpha = getAlpha();
    if (alpha != 1.0f) {
        g->setColorizationEnabled(true);
        g->setAlpha(alpha);
    }
    if (additive) g->setDrawMode(Dez::Graphics::DRAWMODE_ADDITIVE);
    g->translate(screen.x, screen.y);
    if (source) {
        g->drawImage(image, int(source->left), int(source->top), int(source->right - source->left),
                     int(source->bottom - source->top));
    } else {
        g->drawImage(image);
    }
    // The graphics state outlives this call, so both modes are put back for whatever is drawn
    // next.
    if (alpha != 1.0f) g->setColorizationEnabled(false);
    if (additive) g->setDrawMode(Dez::Graphics::DRAWMODE_NORMAL);
    g->popTransform();
    g->popDebug();
}
