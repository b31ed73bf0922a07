/*
 * Steers a small flying bug like a damped spring: each update pulls it toward a target point and
 * slows it, and new targets come from bands near the screen's edges. What is seen is a ball
 * anchored to the bug and a fizz effect made when the bug enters a scene. A short click hands the
 * bug to an UndoEffect in the host's overlay scene. When the level ends, tick() makes the bug
 * inactive, which throws its target outward, and reports it finished once it is out of view.
 */
#include "game/level/TimeBug.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/Circle.h"
#include "engine/core/Random.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Mouse.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/balls/BallFactory.h"
#include "game/balls/MubBall.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelModel.h"
#include "game/level/UndoEffect.h"

namespace {

constexpr float kNewTargetChance = 0.006f;  // chance per update
constexpr float kDrag = 0.94f;
constexpr float kPull = 0.002f;  // speed gained per world unit off target, each update
constexpr float kFinishMargin = 100.0f;  // pixels of the drawing surface

// Left, top, right, bottom.
struct Band {
    float left, top, right, bottom;
};

Band band(float left, float top, float width, float height) {
    return {left, top, left + width, top + height};
}

// Bands that only touch do not overlap, since both comparisons are strict. out is written even
// when the result is false, so use it only after true.
bool overlap(const Band& a, const Band& b, Band& out) {
    out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return out.left < out.right && out.top < out.bottom;
}

RozAva::Vector2 pointIn(const Band& b) {
    const float r1 = RozAva::randomUnit();
    const float r2 = RozAva::randomUnit();
    return RozAva::Vector2(b.left + r1 * (b.right - b.left), b.top + r2 * (b.bottom - b.top));
}

}  // namespace

TimeBug::TimeBug(LevelModel& owner, float depth)
    : SceneObject("", depth), host(owner.getHost()), level(&owner), creationTime(host.getAppTime()) {
    if (BallFactory* factory = BallFactory::instance()) ball = factory->create("TimeBug");
    if (ball) {
        ball->setAnchor(this, true);
        // Never in the level's lists or its world, but its eyes find the
        // level's pointers through it.
        ball->addedToLevel(&owner);
    }
    overlay = true;
    setBoundary(std::make_unique<RozAva::Circle>(0, 0, 30));
}

// The copy starts at rest, neither hovered nor pressed, and without a fizz, which handleAdd()
// makes. Its ball is cloned without a map, so clone() has to record that pair itself.
TimeBug::TimeBug(const TimeBug& other)
    : SceneObject(other),
      host(other.host),
      level(other.level),
      active(other.active),
      target(other.target),
      creationTime(other.creationTime),
      pressTime(other.pressTime) {
    if (other.ball) {
        ball = typedClone(*other.ball, nullptr);
        ball->setAnchor(this, true);
    }
}

// The fizz and the ball both refer back to this bug, so they go while it is still whole.
TimeBug::~TimeBug() {
    fizz.reset();
    ball.reset();
}

std::unique_ptr<RozAva::Cloneable> TimeBug::clone(CopyMap* map) {
    auto copy = std::make_unique<TimeBug>(*this);
    if (map && ball) (*map)[ball.get()] = copy->ball.get();
    return recorded(std::move(copy), map);
}

void TimeBug::remap(CopyMap& map) {
    SceneObject::remap(map);
    level = findCopy(level, map);
    if (!ball) return;
    // The ball's level becomes the copy; the anchor, which the copy set to
    // itself and the map does not hold, is set again.
    ball->remap(map);
    ball->setAnchor(this, true);
}

void TimeBug::handleAdd(Dez::Scene* added) {
    SceneObject::handleAdd(added);
    fizz.reset();
    if (EffectsFactory* effects = EffectsFactory::instance())
        fizz = effects->createAttached("timebugFizz", 1.0f, this);
}

void TimeBug::handleRemove(Dez::Scene* removed) {
    SceneObject::handleRemove(removed);
    fizz.reset();
}

bool TimeBug::tick() {
    // Runs on every update after the end, but setActive() ignores an unchanged value, so the
    // target is thrown outward only once.
    if ((level && level->exitGoalReached) || host.isLevelEnding()) setActive(false);
    // The ball ticks on every second update, starting with the first.
    if (tickBall && ball) ball->tick();
    tickBall = !tickBall;
    if (fizz) fizz->tick();

    Dez::Camera* camera = scene ? scene->getCamera() : nullptr;
    if (active && !hovered && camera) {
        // A target of exactly (0, 0) counts as not yet chosen. A hovered bug gets no new target
        // but still drifts toward its old one.
        if (!camera->canSee(target, depth, 0.0f) || (target.x == 0.0f && target.y == 0.0f) ||
            RozAva::randomUnit() < kNewTargetChance)
            chooseNewTarget();
    }
    // Drag stops at speeds of 0.3 or less, so the bug keeps a slight drift. The pull grows with
    // distance: 100 units off target adds 0.2 to the speed.
    if (std::hypot(velocity.x, velocity.y) > 0.3f) velocity *= kDrag;
    const RozAva::Vector2 p = getPosition();
    velocity += (target - p) * kPull;
    setPosition(p.x + velocity.x, p.y + velocity.y);
    if (active || !camera) return false;
    return !camera->canSee(getPosition(), depth, kFinishMargin);
}

// Works in screen pixels and converts only the chosen point back to world units. On an 800 by 600
// screen, a bug at (100, 100) reaches the top and left bands, giving two candidates; one at (400,
// 300) reaches none, as its square starts at y 150, just where the top band ends.
void TimeBug::chooseNewTarget() {
    Dez::Camera* camera = scene ? scene->getCamera() : nullptr;
    if (!camera) return;
    const float w = float(Dez::Environment::screenWidth());
    const float h = float(Dez::Environment::screenHeight());
    const Band top = band(50, 50, w - 100, 100);
    const Band left = band(50, 50, 100, h - 100);
    const Band right = band(w - 150, 50, 100, h - 100);
    const RozAva::Vector2 p = camera->worldToScreen(getPosition(), depth);
    const Band near = band(p.x - 150, p.y - 150, 300, 300);
    std::vector<RozAva::Vector2> candidates;
    for (const Band& b : {top, left, right}) {
        Band shared;
        if (overlap(b, near, shared)) candidates.push_back(pointIn(shared));
    }
    // With no band in reach, a whole band is picked at random, so the list is never empty for the
    // modulo below.
    if (candidates.empty()) {
        const Band* whole[] = {&left, &right, &top};
        candidates.push_back(pointIn(*whole[std::rand() % 3]));
    }
    const RozAva::Vector2& chosen = candidates[size_t(std::rand() % int(candidates.size()))];
    target = camera->screenToWorld(chosen, depth);
}

// The target moves one screen width along the line from the camera to the bug. With the bug at
// (30, 40) from the camera and a width of 800, it moves by (480, 640). Without a camera only the
// flag changes.
void TimeBug::setActive(bool value) {
    if (active == value) return;
    active = value;
    Dez::Camera* camera = scene ? scene->getCamera() : nullptr;
    if (!camera) return;
    const RozAva::Vector2 c = camera->getPosition();
    const RozAva::Vector2 p = getPosition();
    const float length = std::hypot(p.x - c.x, p.y - c.y);
    // A bug exactly at the camera's position has no outward direction, and the division below
    // would be by zero.
    if (length <= 0.0f) return;
    const float w = float(Dez::Environment::screenWidth());
    target += (p - c) / length * w;
}

void TimeBug::draw(Dez::Graphics* g, Dez::Camera* camera) {
    g->pushDebug("TimeBug");
    // The fizz is born where the bug is; under it, its glow trails the bug
    // without washing out its face.
    if (fizz) fizz->draw(g, camera);
    if (ball) {
        // The bug moves on updates in which the ball does not tick, so the ball's position is
        // refreshed before it is drawn.
        ball->updatePosition();
        ball->draw(g, camera, 0.0f, 0.0f);
    }
    g->popDebug();
}

void TimeBug::mouseEnter(Dez::Mouse*) {
    hovered = true;
    if (ball) ball->setState(MubBall::standing);
}

void TimeBug::mouseLeave(Dez::Mouse*) {
    hovered = false;
    if (ball) ball->setState(MubBall::falling);
    // Leaving the bug cancels the press, so coming back and releasing does not count as a click.
    pressed = false;
}

bool TimeBug::acceptsClickFrom(Dez::Mouse* mouse) const {
    return mouse && host.getAppTime() - creationTime >= kClickDelay && !host.isControllerPaused() && active &&
           mouse->getId() == host.getPrimaryMouseId();
}

void TimeBug::mouseDown(Dez::Mouse* mouse, const RozAva::Vector2&, int) {
    if (!acceptsClickFrom(mouse)) return;
    pressed = true;
    pressTime = host.getAppTime();
}

void TimeBug::mouseUp(Dez::Mouse* mouse, const RozAva::Vector2&, int) {
    if (!pressed || !acceptsClickFrom(mouse)) return;
    // A press held for half a second or longer starts no undo.
    if (!host.canUndo() || host.getAppTime() - pressTime >= kMaxPressTime) return;
    if (Dez::Scene* overlayScene = host.getOverlayScene())
        overlayScene->addObject(std::make_unique<UndoEffect>(host, this));
    pressed = false;
}
