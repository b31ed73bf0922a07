/*
 * Simulates and draws a liquid surface kept as a row of sample heights with one vertical velocity
 * each. Every tick turns height differences into velocities and velocities into new heights, which
 * go to the water's own line and to the boundary of its force field; draw then builds the strip
 * from the water's line. The field exists from handleAdd to handleRemove and reports bodies
 * entering and leaving, which feeds a disturbance back into the velocities and may throw drops.
 * Velocities, strip and surface share the same point indices, so their sizes have to agree.
 */
#include "game/effects/Water.h"

#include <cmath>
#include <utility>

#include "engine/core/Downcast.h"
#include "engine/core/HeightBoundary.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TriStrip.h"
#include "engine/platform/Environment.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/effects/EffectHost.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/SimpleParticleEffect.h"
#include "physics/Body.h"
#include "physics/LinearForceField.h"
#include "physics/World.h"

namespace {

// Neighbouring sample points pull on each other with this share of their
// height difference per update.
const float kSpringStrength = 0.05f;
// Points faster than kDampedSpeed lose this share of their speed each update.
const float kDamping = 0.95f;
const float kDampedSpeed = 1.0f;  // world units per update
// A crossing body disturbs the surface with this share of its speed.
const float kImpactShare = 0.8f;
const float kSplashDepth = 0.01f;  // scene depth, world units

// Two vertices per sample point, one on the bottom and one on the surface. The result is null
// without an environment, and draw then skips the water.
std::unique_ptr<Dez::TriStrip> newStrip(int pointCount, unsigned int color) {
    Dez::Environment* environment = Dez::Environment::instance();
    if (!environment) return nullptr;
    std::unique_ptr<Dez::TriStrip> strip = environment->createTriStrip(2 * pointCount);
    if (strip) strip->setColor(color);
    return strip;
}

// The clone comes back as a more general type, hence the downcast. Each water gets a line of its
// own, so waves in one don't move another.
std::unique_ptr<RozAva::HeightBoundary> copyOfLine(RozAva::HeightBoundary& line) {
    return RozAva::downcast<RozAva::HeightBoundary>(line.clone());
}

}  // namespace

// The surface line is dereferenced and must not be null. Velocities and strip are sized from the
// copied line, so they are made in the body, once the surface exists.
Water::Water(const std::string& id, ZezuZod::ForceField::FieldType type, const RozAva::Vector2& force,
             float dampening, float rotationalDampening, RozAva::HeightBoundary* surfaceLine, unsigned int color,
             bool antigrav, float depth, EffectHost* host)
    : Dez::SceneObject(id, depth),
      fieldType(type),
      force(force),
      dampening(dampening),
      rotationalDampening(rotationalDampening),
      surface(copyOfLine(*surfaceLine)),
      antigrav(antigrav),
      color(color),
      host(host) {
    drawRandomVelocities();
    strip = newStrip(surface->getPointCount(), color);
}

// The point count comes from the copied water's own surface: its field exists
// only while it is in a scene.
Water::Water(const Water& other)
    : Dez::SceneObject(other),
      ZezuZod::ForceFieldListener(other),
      splashEnabled(other.splashEnabled),
      fieldType(other.fieldType),
      force(other.force),
      dampening(other.dampening),
      rotationalDampening(other.rotationalDampening),
      surface(copyOfLine(*other.surface)),
      antigrav(other.antigrav),
      velocities(other.velocities),
      color(other.color),
      enabled(other.enabled),
      host(other.host) {
    // The strip is made anew because each water owns its own, while the velocities are copied so
    // that the waves carry on alike. The field pointer is not copied and starts out null.
    strip = newStrip(surface->getPointCount(), color);
}

Water::Water(const Water& other, RozAva::HeightBoundary* surfaceLine)
    : Dez::SceneObject(other),
      ZezuZod::ForceFieldListener(other),
      splashEnabled(other.splashEnabled),
      fieldType(other.fieldType),
      force(other.force),
      dampening(other.dampening),
      rotationalDampening(other.rotationalDampening),
      surface(copyOfLine(*surfaceLine)),
      antigrav(other.antigrav),
      color(other.color),
      enabled(other.enabled),
      host(other.host) {
    // The new line may have another number of points than the other water's, so its velocities
    // can't be taken over and are drawn afresh.
    drawRandomVelocities();
    strip = newStrip(surface->getPointCount(), color);
}

Water::~Water() {
    // Normally gone with handleRemove; a water deleted while still in a scene
    // must not leave the world a field that calls back into it.
    dropForceField();
}

// Spread evenly over [-2, 2].
void Water::drawRandomVelocities() {
    // One velocity for each point, the ends included, because tick and impactSurface index this
    // vector with the surface's point numbers.
    velocities.resize(size_t(surface->getPointCount()));
    for (float& v : velocities) v = RozAva::randomUnit() * 4.0f - 2.0f;
}

std::unique_ptr<RozAva::Cloneable> Water::clone(CopyMap* map) {
    return recorded(std::make_unique<Water>(*this), map);
}

void Water::remap(CopyMap& map) {
    Dez::SceneObject::remap(map);
}

void Water::handleAdd(Dez::Scene* added) {
    Dez::SceneObject::handleAdd(added);
    ZezuZod::World* world = added ? added->getSimulation() : nullptr;
    if (!world) {
        RozAva::debugLog("water '%s': scene '%s' has no world; the water pushes nothing\n", id.c_str(),
                         added ? added->getName().c_str() : "");
        return;
    }
    auto field = std::make_unique<ZezuZod::LinearForceField>(fieldType, force, dampening, rotationalDampening,
                                                             surface.get());
    field->antigravAffected = antigrav;
    field->setListener(this);
    field->enabled = enabled;
    // The water's copy makes its own field in the copied scene.
    field->cloneWithWorld = false;
    // The plain pointer is taken before the move, which leaves the unique_ptr empty. It is kept in
    // forceField only when add returns nothing; otherwise the water goes on without a field.
    ZezuZod::LinearForceField* made = field.get();
    if (world->add(std::move(field), nullptr)) return;
    forceField = made;
}

void Water::handleRemove(Dez::Scene* removed) {
    Dez::SceneObject::handleRemove(removed);
    dropForceField();
}

// Does nothing once the pointer is null, so the destructor can call it again after handleRemove.
// The pointer must be cleared here because the field does not outlive its removal.
void Water::dropForceField() {
    if (!forceField) return;
    if (ZezuZod::World* world = forceField->getWorld()) world->remove(forceField);
    forceField = nullptr;
}

// Without a field only the flag changes, and handleAdd passes it on to the field it makes later.
void Water::setEnabled(bool on) {
    enabled = on;
    if (forceField) forceField->enabled = on;
}

bool Water::tick() {
    if (!enabled) return false;
    // The cast relies on the field's boundary being the kind of line handleAdd gave it.
    auto* fieldLine = forceField ? static_cast<RozAva::HeightBoundary*>(forceField->getBoundary()) : nullptr;
    if (forceField) forceField->setListener(this);

    const int n = surface->getPointCount();
    // First all velocities, then all heights: every pull is worked out from the heights of the
    // previous tick. Neighbours at 10 and 14 give d = 0.05 * 4 = 0.2, so the lower one gains 0.2
    // and the higher one loses 0.2, and the sum of the velocities stays the same.
    for (int i = 0; i + 1 < n; ++i) {
        const float d = kSpringStrength * (surface->getHeight(i + 1) - surface->getHeight(i));
        velocities[size_t(i)] += d;
        velocities[size_t(i + 1)] -= d;
    }
    // The end points are left out and hold their heights, which pins the surface at both sides.
    // With fewer than three points nothing moves here.
    for (int i = n - 2; i >= 1; --i) {
        float& v = velocities[size_t(i)];
        const float h = surface->getHeight(i) + v;
        surface->setHeight(i, h);
        // The field's boundary gets the same height, so the edge where bodies start to be pushed
        // follows the visible waves.
        if (fieldLine) fieldLine->setHeight(i, h);
        // Damping comes after the move and so acts from the next tick: a velocity of 2.0 becomes
        // 1.9, while one of 1.0 or less is kept as it is.
        if (std::fabs(v) > kDampedSpeed) v *= kDamping;
    }
    return false;
}

void Water::draw(Dez::Graphics* g, Dez::Camera* camera) {
    if (!enabled || !strip) return;
    g->pushDebug("Water");
    g->setColor(color);
    // The bottom is level, so its screen height is worked out once and shared by all columns.
    const float b = camera->worldToScreen(RozAva::Vector2(0.0f, surface->getBottom()), depth).y;
    for (int i = 0; i < surface->getPointCount(); ++i) {
        const RozAva::Vector2 p =
            camera->worldToScreen(RozAva::Vector2(surface->getX(i), surface->getHeight(i)), depth);
        // Even vertices lie on the bottom and odd ones on the surface, with the same x, so each
        // sample point makes one upright column edge of the strip.
        strip->setVertPos(2 * i, p.x, b, g->getZ());
        strip->setVertPos(2 * i + 1, p.x, p.y, g->getZ());
    }
    // With depth writes off the water leaves nothing in the depth buffer that could hide what is
    // drawn later. The earlier setting is put back for the next drawer.
    const bool zWrite = g->isZWriteEnabled();
    g->setZWriteEnabled(false);
    g->drawTriStrip(strip.get());
    g->setZWriteEnabled(zWrite);
    g->popDebug();
}

// All points move by the same amount, so the height differences, and with them the spring pulls,
// stay unchanged.
void Water::adjustSurfaceHeight(float dy) {
    for (int i = 0; i < surface->getPointCount(); ++i) surface->setHeight(i, surface->getHeight(i) + dy);
}

// The points right beside the hit one are left to the springs.
void Water::impactSurface(float x, float speed) {
    const int n = surface->getPointCount();
    const int i = surface->getNearestPointIndex(x);
    // The hit point gets the whole speed and the points two places away half of it in the other
    // direction. A speed of 8 gives 8, -4 and -4, which adds up to zero; near an end the point
    // that would lie outside is skipped.
    velocities[size_t(i)] += speed;
    if (i >= 2) velocities[size_t(i - 2)] -= speed / 2;
    if (i <= n - 3) velocities[size_t(i + 2)] -= speed / 2;
}

void Water::handleBodyEnter(ZezuZod::ForceField*, ZezuZod::Body* body) {
    splash(body);
}

void Water::handleBodyExit(ZezuZod::ForceField*, ZezuZod::Body* body) {
    splash(body);
}

void Water::splash(ZezuZod::Body* body) {
    float v = body->getVelocity().y;
    float strength = std::fabs(v);
    // Clamps the signed speed and its size together: -30 becomes v = -20 with strength 20. The
    // sign is kept because it decides which way the surface is pushed.
    if (v > kMaxSplashSpeed || v < -kMaxSplashSpeed) {
        v = v > 0 ? kMaxSplashSpeed : -kMaxSplashSpeed;
        strength = kMaxSplashSpeed;
    }
    // Switching splashes off stops only the drops; the surface below is disturbed all the same.
    if (strength >= kMinSplashSpeed && splashEnabled) throwDrops(body, strength);
    if (v != 0) impactSurface(body->getPosition().x, kImpactShare * v);
}

// The drops go to the scene of the level being played, which exists only in
// the level states, and need the effects file's "splash".
void Water::throwDrops(ZezuZod::Body* body, float strength) {
    Dez::Scene* target = host ? host->getLevelScene() : nullptr;
    EffectsFactory* effects = EffectsFactory::instance();
    // Having no level scene or no effects factory is an ordinary case: the splash just throws no
    // drops.
    if (!target || !effects) return;
    std::unique_ptr<SimpleParticleEffect> drops = effects->createSimple("", "splash", kSplashDepth);
    if (!drops) return;
    const float x = body->getPosition().x;
    drops->setPosition(x, surface->getHeight(surface->getNearestPointIndex(x)));
    // Strengths of 5 to 20 get here, which gives 10 to 40 drops.
    drops->burstCount = int(2.0f * strength);
    // Only the first definition is scaled. A strength of 10 sets its speeds to between 5 and 8.
    if (!drops->getDefinitions().empty()) {
        drops->getDefinitions()[0]->speedMin = 0.5f * strength;
        drops->getDefinitions()[0]->speedMax = 0.8f * strength;
    }
    drops->color = color;
    drops->setTransient(true);
    target->addObject(std::move(drops));
}
