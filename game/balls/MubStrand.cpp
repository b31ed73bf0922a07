/*
 * Keeps a spring, its two balls and its optional collision box in step. Strand and balls point at
 * each other: construction enters the strand in both balls' lists, and detach() undoes both sides.
 * Each tick applies the spring force first and then, only in a world, advances the fire, the box,
 * the fade and the natural length. Changes of natural length go through setNaturalLength(), which
 * also recomputes the stiffness. Copying takes two steps: clone() leaves the ends pointing at the
 * original balls, and remap() must then exchange them for their copies.
 */
#include "game/balls/MubStrand.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/TickClock.h"
#include "engine/platform/Environment.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/render/RendererFactory.h"
#include "physics/MaterialFactory.h"

namespace {

constexpr int kOverloadLimit = 50;  // physics steps in a row
constexpr unsigned long kStrandCategory = 512;
constexpr unsigned long kGeometryBits = 224;  // static and moving geometry
constexpr float kBoxThickness = 10.0f;  // world units

float distance(ZezuZod::Body* a, ZezuZod::Body* b) {
    const RozAva::Vector2 pa = a->getPosition();
    const RozAva::Vector2 pb = b->getPosition();
    return std::hypot(pb.x - pa.x, pb.y - pa.y);
}

bool isRope(const BallTemplate* t) {
    return t->strandType == BallTemplate::STRAND_ROPE;
}

// A maximum force not above 0 would pin the spring's clamp at a nonsense
// range and break every strand; such a strand is never clamped.
float springMaxForce(const BallTemplate* t) {
    return t->maxforce > 0.0f ? t->maxforce : FLT_MAX;
}

// Gives null for a ball that has no entry in the map, so a strand never keeps pointing at an
// original whose copy was not made.
MubBall* copyOf(MubBall* ball, RozAva::Cloneable::CopyMap& map) {
    if (!ball) return nullptr;
    auto it = map.find(ball);
    return it == map.end() ? nullptr : dynamic_cast<MubBall*>(it->second);
}

}  // namespace

float MubStrand::constantFor(const BallTemplate* tpl, float length) {
    const float range = float(tpl->maxlen2 - tpl->minlen);
    // With lengths from 100 to 200 and constants from 10 down to 6, a length of 150 gives g = 0.5
    // and a constant of 8. Lengths outside the range are clamped to its ends, and a type without a
    // range gets springconstmax.
    float g = range > 0.0f ? (length - float(tpl->minlen)) / range : 0.0f;
    g = std::clamp(g, 0.0f, 1.0f);
    return tpl->springconstmax + (tpl->springconstmin - tpl->springconstmax) * g;
}

MubStrand::MubStrand(BallTemplate* t, MubBall* ball0, MubBall* ball1)
    : MubStrand(t, ball0, ball1, t->springconstmax, distance(ball0, ball1)) {}

MubStrand::MubStrand(BallTemplate* t, MubBall* ball0, MubBall* ball1, float constant, float length)
    : Spring("", ball0, ball1, t->dampfac, length, constant, isRope(t) ? 0.0f : constant, springMaxForce(t)),
      tpl(t),
      ends{ball0, ball1} {
    lookUpImages();
    // Replaces the constants handed to the base class with those that fit the length. Within a
    // constructor this call reaches this class's own version.
    setNaturalLength(length);
    // Both balls must exist here, as they are used without a check.
    ball0->attach(this);
    ball1->attach(this);
    setRenderer(RendererFactory::gInstance.getMubStrandRenderer());
    if (MaterialFactory* materials = MaterialFactory::instance()) setMaterial(materials->get("strand"));
}

// The flame and the inner ball's copy are left empty, because unique pointers cannot be shared;
// clone() fills them in. The new strand is not entered in any ball's list here.
MubStrand::MubStrand(const MubStrand& other)
    : Spring(other),
      innerBall(other.innerBall),
      hilited(other.hilited),
      killed(other.killed),
      geomEnabled(other.geomEnabled),
      geomIntersecting(other.geomIntersecting),
      overloadCount(other.overloadCount),
      broken(other.broken),
      climbers(other.climbers),
      tpl(other.tpl),
      ends{other.ends[0], other.ends[1]},
      activeImage(other.activeImage),
      inactiveImage(other.inactiveImage),
      burntImage(other.burntImage),
      vanishingFactor(other.vanishingFactor),
      burnt(other.burnt),
      fireProgress(other.fireProgress),
      burnsBackward(other.burnsBackward) {}

MubStrand::~MubStrand() {
    // Balls keep lists of their strands; none may keep this one.
    detach();
}

void MubStrand::lookUpImages() {
    if (!tpl->strandImage.empty()) activeImage = Dez::Environment::getImage(tpl->strandImage);
    if (!tpl->strandInactiveImage.empty()) inactiveImage = Dez::Environment::getImage(tpl->strandInactiveImage);
    if (!tpl->burntImage.empty()) burntImage = Dez::Environment::getImage(tpl->burntImage);
}

// The result is null once the other end has been forgotten. A ball that is neither end gets ball
// 0.
MubBall* MubStrand::getOtherEnd(MubBall* ball) const {
    return ball == getBall0() ? getBall1() : getBall0();
}

bool MubStrand::isWalkable() const {
    return tpl->walkable;
}

void MubStrand::detach() {
    // The ends are saved first because forgetBall() clears them. A second call finds both null and
    // does nothing, so detaching before deletion is harmless.
    MubBall* first = ends[0];
    MubBall* second = ends[1];
    forgetBall(first);
    forgetBall(second);
    if (first) first->detach(this);
    if (second && second != first) second->detach(this);
}

void MubStrand::forgetBall(MubBall* ball) {
    if (!ball) return;
    for (MubBall*& end : ends) {
        if (end == ball) end = nullptr;
    }
    releaseEnd(ball);
}

// Not clamped, unlike the ratio in constantFor(): an overstretched strand gives more than 1 and a
// squashed one less than 0.
float MubStrand::getNormalizedLength() {
    const float range = float(tpl->maxlen2 - tpl->minlen);
    if (!(range > 0.0f)) return 0.0f;
    return (getLength() - float(tpl->minlen)) / range;
}

void MubStrand::setConstantsFor(float length) {
    const float k = constantFor(tpl, length);
    extensionConstant = k;
    // A rope pulls when stretched but never pushes when slack.
    compressionConstant = isRope(tpl) ? 0.0f : k;
}

void MubStrand::setNaturalLength(float length) {
    Spring::setNaturalLength(length);
    setConstantsFor(length);
}

float MubStrand::applyForces() {
    if (tpl->strandType == BallTemplate::STRAND_RIGID || tpl->strandType == BallTemplate::STRAND_NONE) return 0.0f;
    if (!bodyA || !bodyB) return 0.0f;
    if (bodyA->isFixed() && bodyB->isFixed()) return 0.0f;
    const float f = Spring::applyForces();
    // The template's own limit is tested as well, since a type without one has FLT_MAX as its
    // maximum. A single step below the limit starts the count again.
    if (tpl->maxforce > 0.0f && f >= maxForce) {
        if (++overloadCount > kOverloadLimit) broken = true;
    } else {
        overloadCount = 0;
    }
    return f;
}

bool MubStrand::tick() {
    applyForces();
    if (!isInWorld(nullptr)) return false;
    burnOn();
    updateGeom();
    // Each tick closes 3% of the gap to 1, so 0.5 becomes 0.515. Above 0.99 it jumps to 1, which
    // the steps alone would only approach.
    if (isActive() && vanishingFactor < 1.0f)
        vanishingFactor = vanishingFactor > 0.99f ? 1.0f : vanishingFactor + (1.0f - vanishingFactor) * 0.03f;
    if (tpl->strandType == BallTemplate::STRAND_NONE) return false;
    const float minlen = float(tpl->minlen);
    if (naturalLength < minlen) {
        const float d = minlen - naturalLength;
        // Grows by 2% of the shortfall, at most 0.5 per tick: 40 short adds 0.5, 10 short adds
        // 0.2, and less than 1 short is made up at once.
        setNaturalLength(d < 1.0f ? minlen : naturalLength + std::min(0.02f * d, 0.5f));
    }
    const float shrinklen = float(tpl->shrinklen);
    // A strand that carries a ball inside does not shrink.
    if (!innerBall && naturalLength > shrinklen) {
        const float d = naturalLength - shrinklen;
        setNaturalLength(d < 1.0f ? shrinklen : naturalLength - std::min(0.02f * d, 0.5f));
    }
    return false;
}

void MubStrand::handleCollision(ZezuZod::Body* other, const RozAva::Vector2&, const RozAva::Vector2&) {
    if (other && other->isContactEnabled()) geomIntersecting = true;
}

// --- fire ---------------------------------------------------------------------

bool MubStrand::isFlammable() const {
    return !tpl->fireparticles.empty() && tpl->burnspeed > 0.0f;
}

void MubStrand::setOnFire(bool on, MubBall* fromBall) {
    // A burnt strand cannot be lit again. Past this line, a call to put the fire out always has a
    // flame to work on.
    if (isBurning() == on || (on && burnt)) return;
    if (!on) {
        // Only the emission stops here. burnOn() drops the flame once its remaining particles are
        // gone, and until then isBurning() stays true.
        fireEffect->emitting = false;
        return;
    }
    if (!isFlammable()) return;
    fireEffect = MubBall::createSimpleEffect(tpl->fireparticles, 0.0f);
    if (!fireEffect) return;
    // A null fromBall starts the fire at ball 0, even if ball 1 has been forgotten.
    burnsBackward = fromBall == getBall1() && fromBall;
    fireProgress = burnsBackward ? 1.0f : 0.0f;
    fireEffect->emitting = true;
    if (MubBall* start = burnsBackward ? getBall1() : getBall0()) fireEffect->setPosition(start->getPosition());
}

void MubStrand::burnOn() {
    if (!fireEffect) return;
    MubBall* first = getBall0();
    MubBall* second = getBall1();
    if (fireEffect->emitting && first && second) {
        const float length = getLength();
        // Dividing by the length makes the flame travel at the same speed on any strand: a
        // burnspeed of 2 on a length of 100 adds 0.02 per update at time factor 1. A strand
        // without length burns through at once.
        const float step = length > 0.0f ? tpl->burnspeed * first->getClock().getTimeFactor() / length : 1.0f;
        fireProgress += burnsBackward ? -step : step;
        if (fireProgress <= 0.0f || fireProgress >= 1.0f) {
            MubBall* reached = fireProgress <= 0.0f ? first : second;
            fireProgress = fireProgress <= 0.0f ? 0.0f : 1.0f;
            fireEffect->emitting = false;
            burnt = true;
            // The fire moves on to the ball at the far end.
            reached->setOnFire(true);
        } else {
            const RozAva::Vector2 a = first->getPosition();
            const RozAva::Vector2 b = second->getPosition();
            fireEffect->setPosition(a.x + (b.x - a.x) * fireProgress, a.y + (b.y - a.y) * fireProgress);
        }
    }
    // The effect is ticked even when it no longer emits, so that its last particles can run out.
    if (fireEffect->tick() && !fireEffect->emitting) fireEffect.reset();
}

// --- the collision box ------------------------------------------------------------

void MubStrand::addedToWorld(ZezuZod::World* world) {
    // Without a box the strand only notes its world and skips the base class's step.
    if (!geomEnabled) {
        recordWorld(world);
        return;
    }
    // The box has to exist before the base class adds the strand to the world.
    createGeom();
    Spring::addedToWorld(world);
    updateGeom();
}

void MubStrand::removedFromWorld() {
    // This must come first, because destroyGeom() refuses to remove the box while the strand is
    // still in a world.
    Spring::removedFromWorld();
    destroyGeom();
    setIsActive(false);
}

void MubStrand::createGeom() {
    if (!geomEnabled || getGeomCount() > 0) return;
    // The unit size is provisional; updateGeom() gives the box its real size and place.
    addRectangleGeom(1, 1, 1, 1, 0, 0, 0);
    setCategoryBits(kStrandCategory);
    setCollideBits(kGeometryBits);
}

void MubStrand::updateGeom() {
    if (!geomEnabled || getGeomCount() == 0) return;
    MubBall* first = getBall0();
    MubBall* second = getBall1();
    if (!first || !second) return;
    const float length = getLength();
    // The physics library needs positive box sides, so a strand without length gets 1.
    dGeomBoxSetLengths(getGeom(0), length > 0.0f ? length : 1.0f, kBoxThickness, 1);
    const RozAva::Vector2 a = first->getPosition();
    const RozAva::Vector2 b = second->getPosition();
    const float dx = b.x - a.x, dy = b.y - a.y;
    // The arctangent covers only half a turn, which is enough because a box looks the same from
    // both ends. A vertical strand is handled apart to avoid dividing by 0.
    setRotation(dx == 0.0f ? float(M_PI_2) : std::atan(dy / dx));
    setPosition((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    // The box is placed by hand on each update, so it must not drift on its own.
    setVelocity(0, 0);
}

void MubStrand::destroyGeom() {
    if (!geomEnabled || getGeomCount() == 0 || isInWorld(nullptr)) return;
    removeGeom(0);
}

// --- copies ---------------------------------------------------------------------------

std::unique_ptr<RozAva::Cloneable> MubStrand::clone(CopyMap* map) {
    auto copy = std::unique_ptr<MubStrand>(new MubStrand(*this));
    // The box is made afresh when the copy joins a world.
    while (copy->getGeomCount() > 0) copy->removeGeom(0);
    if (fireEffect) copy->fireEffect = typedClone(*fireEffect, map);
    // The copy carries the inner ball's copy until its level takes it over.
    if (innerBall) copy->innerBallCopy = typedClone(*innerBall, map);
    return recorded(std::move(copy), map);
}

std::unique_ptr<MubBall> MubStrand::handOverInnerBallCopy() {
    return std::move(innerBallCopy);
}

void MubStrand::remap(CopyMap& map) {
    Spring::remap(map);
    // An end whose ball was not copied becomes null.
    for (MubBall*& end : ends) end = copyOf(end, map);
    if (fireEffect) fireEffect->remap(map);
    if (!innerBall) return;
    // Until this point the copy's innerBall still refers to the original's ball.
    innerBall = copyOf(innerBall, map);
    if (!innerBall) return;
    innerBall->remap(map);
    innerBall->remapMotor(map);
}
