// The level's collision rules: which contacts of its worlds take effect, and
// what the recorded ones do once a physics step's collision pass is over.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/Random.h"
#include "engine/platform/Environment.h"
#include "engine/scene/Scene.h"
#include "game/animation/ImageDrawable.h"
#include "game/balls/BallPartTemplate.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/content/DecimalText.h"
#include "game/content/Surface.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/ShatterParticleEffect.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/level/LevelHost.h"
#include "game/level/Explosion.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelModel.h"
#include "game/level/SweepGeom.h"
#include "game/render/BallPart.h"
#include "physics/World.h"

namespace {

using RozAva::Vector2;
using ZezuZod::Body;

// Category masks of the level's bodies.
constexpr unsigned long kBallMask = 0x41F;
// The ball, geometry and strand masks share no bit. A body falls into a class as soon as it
// carries one bit of that mask, so a body with mixed bits can pass several of the tests below.
constexpr unsigned long kGeomMask = 0x19E0;
constexpr unsigned long kStrandMask = 0x200;
// The ball bits without 0x400. Geometry that carries one of these gets no state change, detaching
// or killing out of handleBallCollision.
constexpr unsigned long kBallBitsOnGeom = 0x1F;

// Explosions and sweep bodies are the level's own: a body of another kind
// that happens to carry their bit (as one with every bit set does) is none.
bool isExplosion(Body* b) {
    return (b->getCategoryBits() & Explosion::CATEGORY) != 0 && dynamic_cast<Explosion*>(b);
}
bool isBall(Body* b) {
    return (b->getCategoryBits() & kBallMask) != 0;
}
bool isGeom(Body* b) {
    return (b->getCategoryBits() & kGeomMask) != 0;
}
bool isStrand(Body* b) {
    return (b->getCategoryBits() & kStrandMask) != 0;
}
bool isSweep(Body* b) {
    return (b->getCategoryBits() & SweepGeom::CATEGORY) != 0 && dynamic_cast<SweepGeom*>(b);
}

// Maps impact speed to loudness in a straight line: 0.5 gives 0, 5.25 gives 0.5, and 10 or more
// gives 1. A speed under 0.5 would come out negative, so callers test for more than 0.5 first.
float impactVolume(float speed) {
    return std::min(1.0f, (speed - 0.5f) / 9.5f);
}

// The velocity of the body's material at a world point; zero without a body.
Vector2 pointVelocity(Body* body, const Vector2& point) {
    dBodyID b = body ? body->getOdeBody() : nullptr;
    if (!b) return Vector2();
    dVector3 v;
    dBodyGetPointVel(b, point.x, point.y, 0, v);
    return Vector2(float(v[0]), float(v[1]));
}

}  // namespace

// --- the contact filter ------------------------------------------------------------

bool LevelModel::handleCollision(ZezuZod::World* world, Body* a, Body* b, const Vector2& point,
                                 const Vector2& normal, float depth) {
    // Explosions are handled at once instead of being queued, and the contact itself is refused,
    // so the push from handleExplosion is their whole effect. The result of this method says
    // whether a contact stands; recording is separate, since strand and sweep contacts are
    // recorded and still refused.
    if (isExplosion(a) || isExplosion(b)) {
        handleExplosion(world, a, b, normal, depth);
        return false;
    }
    if (isBall(a)) {
        if (isBall(b)) {
            auto* ballA = dynamic_cast<MubBall*>(a);
            auto* ballB = dynamic_cast<MubBall*>(b);
            // Bodies with ball bits that are not both MubBalls keep their contact, but no event is
            // recorded for them.
            return ballA && ballB ? filterBallBall(world, ballA, ballB, point, normal, depth) : true;
        }
        if (isGeom(b)) {
            // A ball does not collide with the body it is stuck to.
            if (a->getHost() == b) return false;
            recordEvent(CollisionEvent::BALL_GEOM, world, a, b, point, normal, depth);
        }
        return true;
    }
    if (isGeom(a)) {
        if (isBall(b)) {
            if (b->getHost() == a) return false;
            // The bodies are swapped so that the ball comes first in the event. The normal is
            // passed on unturned, which is harmless only while handleBallCollision ignores it.
            recordEvent(CollisionEvent::BALL_GEOM, world, b, a, point, normal, depth);
            return true;
        }
        if (isGeom(b)) {
            recordEvent(CollisionEvent::GEOM_GEOM, world, a, b, point, normal, depth);
            return true;
        }
        if (isStrand(b)) {
            // Strand contacts go into the queue directly because recordEvent drops what it gets
            // while checkingStrandGeom is set, and these are the contacts such a check is after.
            collisionEvents.emplace_back();
            collisionEvents.back().set(CollisionEvent::GEOM_STRAND, world, a, b, normal, point, depth);
            return false;
        }
        // Geometry with contacts disabled does not stop a dragged ball, so no sweep event is
        // recorded for it.
        if (isSweep(b) && a->isContactEnabled()) {
            recordEvent(CollisionEvent::SWEEP_GEOM, world, b, a, point, normal, depth);
            return false;
        }
        return true;
    }
    if (isStrand(a)) {
        if (!isGeom(b)) return true;
        collisionEvents.emplace_back();
        collisionEvents.back().set(CollisionEvent::GEOM_STRAND, world, b, a, normal, point, depth);
        return false;
    }
    if (isSweep(a) && isGeom(b) && b->isContactEnabled()) {
        recordEvent(CollisionEvent::SWEEP_GEOM, world, a, b, point, normal, depth);
        return false;
    }
    return true;
}

void LevelModel::recordEvent(CollisionEvent::CollisionType type, ZezuZod::World* world, Body* first, Body* second,
                             const Vector2& point, const Vector2& normal, float depth) {
    // During a strand check the other contacts must leave no trace, or the check would play sounds
    // and change or kill balls.
    if (checkingStrandGeom) return;
    collisionEvents.emplace_back();
    collisionEvents.back().set(type, world, first, second, normal, point, depth);
}

bool LevelModel::filterBallBall(ZezuZod::World* world, MubBall* a, MubBall* b, const Vector2& point,
                                const Vector2& normal, float depth) {
    if (a->isFixed() && b->isFixed()) return false;
    // Once the exit is reachable, a ball within its suction passes through other balls, so a crowd
    // cannot block the way in.
    if (exit && exitReachable && (exit->canSuck(a->getPosition()) || exit->canSuck(b->getPosition()))) return false;
    auto sleeping = [](MubBall* ball) { return !ball->isDiscovered() && ball->getTemplate()->staticwhensleeping; };
    // A ball counts as sleeping here while it is undiscovered and its template is
    // staticwhensleeping. Two sleeping balls or two waking ones collide, a mixed pair does not.
    if (sleeping(a) != sleeping(b)) return false;
    if (skipSpecialCaseCollision(a, b)) return false;
    recordEvent(CollisionEvent::BALL_BALL, world, a, b, point, normal, depth);
    return true;
}

// True when exactly one of the two is being dragged, its template is stacking, and the other moves
// faster than 10. The pair then passes through each other with no event.
bool LevelModel::skipSpecialCaseCollision(MubBall* a, MubBall* b) {
    const bool aDragged = a->getState() == MubBall::dragging;
    const bool bDragged = b->getState() == MubBall::dragging;
    if (aDragged == bDragged) return false;
    MubBall* dragged = aDragged ? a : b;
    MubBall* other = aDragged ? b : a;
    return dragged->getTemplate()->stacking && length(other->getVelocity()) > 10.0f;
}

void LevelModel::handleCollisionsComplete(ZezuZod::World*) {
    processCollisionEvents();
}

// --- after the step --------------------------------------------------------------------

void LevelModel::processCollisionEvents() {
    // Holds pointers into collisionEvents, so the queue must not change until the sweeps are dealt
    // with. If a pointer has several sweep events, the last one wins.
    const CollisionEvent* sweeps[kPointerCount] = {};
    for (const CollisionEvent& event : collisionEvents) {
        // This first pass only marks strands as killed. Removing them here would leave later
        // events of the same step pointing at strands that are gone.
        if (event.getType() == CollisionEvent::GEOM_STRAND) processGeomStrandCollision(event);
        if (event.getType() == CollisionEvent::SWEEP_GEOM && !checkingStrandGeom) {
            SweepGeom* sweep = event.getSweepGeom();
            if (sweep && sweep->getPointer() >= 0 && sweep->getPointer() < kPointerCount) {
                sweeps[sweep->getPointer()] = &event;
            }
        }
    }
    if (!checkingStrandGeom) {
        for (int j = 0; j < kPointerCount; ++j) {
            MubBall* ball = dragBall[j];
            if (!sweeps[j] || !ball) continue;
            // The ball went through a wall this tick: it goes back to where it
            // was and is let go there.
            const Vector2 from = sweeps[j]->getSweepGeom()->getFrom();
            ball->setPosition(from);
            releaseDragBall(j, from, false);
            // The velocity is read after the release, so the cap covers whatever the release left.
            // The direction is kept: (30, 40) has speed 50 and becomes (12, 16).
            const Vector2 v = ball->getVelocity();
            const float speed = length(v);
            if (speed > 20.0f) ball->setVelocity(v.x * 20.0f / speed, v.y * 20.0f / speed);
        }
    }
    // Runs from the end so that a removal does not shift strands still to be visited. The count is
    // asked again in case one removal took more than one strand out.
    for (int i = getMubStrandCount() - 1; i >= 0; --i) {
        if (i >= getMubStrandCount()) continue;
        MubStrand* strand = getMubStrand(i);
        if (strand->killed) removeStrand(strand, true, true);
    }
    const float t = host->getGameTime();
    // Contacts of balls and geometry come last, so their handlers see the structure as it is after
    // the cuts. Strand and sweep events are used up by now and fall to the default case.
    for (const CollisionEvent& event : collisionEvents) {
        switch (event.getType()) {
            case CollisionEvent::BALL_GEOM:
                if (MubBall* ball = event.getBall()) {
                    handleBallCollision(ball, event.getGeom(), event.getNormal(), event.getPenetrationDepth());
                }
                break;
            case CollisionEvent::GEOM_GEOM:
                processGeomGeomCollision(event);
                break;
            case CollisionEvent::BALL_BALL:
                processBallBallCollision(event, t);
                break;
            default:
                break;
        }
    }
    collisionEvents.clear();
}

void LevelModel::processGeomStrandCollision(const CollisionEvent& event) {
    Body* geom = event.getGeom();
    MubStrand* strand = event.getStrand();
    if (!geom || !strand) return;
    // The intersection mark is set for inactive strands and during a strand check too; only the
    // cutting below needs an active strand and a real step.
    if (geom->isContactEnabled()) strand->geomIntersecting = true;
    if (checkingStrandGeom || !strand->isActive()) return;
    // DEADLY cuts any active strand, while MOSTLY_DEADLY spares those whose template is
    // invulnerable. The strand is only marked; processCollisionEvents removes it after its first
    // pass.
    const bool cuts = geom->hasTag(Surface::DEADLY) || (geom->hasTag(Surface::MOSTLY_DEADLY) && !strand->getTemplate()->invulnerable);
    if (cuts) strand->killed = true;
}

void LevelModel::processGeomGeomCollision(const CollisionEvent& event) {
    Body* first = event.getGeom1();
    Body* second = event.getGeom2();
    // A killer breaks the other body unless that one is static. If both are killers and neither is
    // static, only the second breaks, because the branches exclude each other.
    if (first->hasTag(Surface::GEOM_KILLER) && !second->isStatic()) {
        shatter(second);
    } else if (second->hasTag(Surface::GEOM_KILLER) && !first->isStatic()) {
        shatter(first);
    }
}

void LevelModel::handleBallCollision(MubBall* ball, Body* geometry, const Vector2& normal, float depth) {
    (void)normal;
    (void)depth;
    // One step can bring several contacts for the same ball, and an earlier one may have killed
    // it.
    if (ball->getState() == MubBall::dead) return;
    if (ball->getState() == MubBall::dragging_attached) endPullOnContact(ball);
    const Vector2 vb = ball->getVelocity();
    const Vector2 vg = geometry->getVelocity();
    const float relative = length(vb - vg);
    if (relative > 0.5f) ball->playSound(MubBall::SOUND_COLLIDEGEOM, impactVolume(relative), true);

    auto held = [this](Body* body) { return std::find(dragBall, dragBall + kPointerCount, body) != dragBall + kPointerCount; };
    // A ball held by a pointer gets the sound and the end of its pull, but nothing further:
    // geometry can neither change its state nor kill it while it is held. The same goes for
    // contact with a held body.
    if (held(ball) || (geometry->getCategoryBits() & kBallBitsOnGeom) != 0 || held(geometry)) return;
    if (ball->isStatic()) return;

    // A ball in the tank state skips walking, detaching and busting, yet the deadly tags further
    // down still apply to it.
    if (ball->getState() != MubBall::tank) {
        if (ball->isAttachedActively()) {
            if (geometry->hasTag(Surface::DETACHING)) detachBall(ball, true);
        } else if (!ball->isStuck()) {
            // UNWALKABLE is tested first, so geometry with both tags leaves the ball standing.
            if (geometry->isContactEnabled() && geometry->hasTag(Surface::UNWALKABLE)) {
                ball->setState(MubBall::standing);
            } else if (geometry->isContactEnabled() && geometry->hasTag(Surface::WALKABLE) && !ball->isWalking()) {
                ball->setState(MubBall::walking);
            }
            // The state is read again because the lines above may have changed it: a ball that has
            // just begun to walk on a BALL_BUSTER surface pops on this same contact.
            const MubBall::State s = ball->getState();
            if (geometry->hasTag(Surface::BALL_BUSTER) && (ball->isWalking() || s == MubBall::falling || s == MubBall::standing)) {
                ball->pop(false);
            }
        }
        // Asked separately from the branch above, so a ball that is both attached and stuck can
        // lose its strands and its host in one contact.
        if (ball->isStuck() && geometry->hasTag(Surface::DETACHING)) ball->setHostBody(nullptr, nullptr);
    }
    if (geometry->hasTag(Surface::MOSTLY_DEADLY) && !ball->isInvulnerable()) {
        // When pop reports failure, the ball is put into the dead state directly. The return keeps
        // geometry with both deadly tags from trying to pop it a second time.
        if (!ball->pop(true)) {
            ball->setState(MubBall::dead);
            return;
        }
    }
    if (geometry->hasTag(Surface::DEADLY) && !ball->pop(true)) ball->setState(MubBall::dead);
}

// A ball pulled off the structure moves straight toward the pointer; once it
// touches geometry its pull ends and it is dragged like any free ball, which
// the geometry holds.
void LevelModel::endPullOnContact(MubBall* ball) {
    for (int j = 0; j < kPointerCount; ++j) {
        if (dragBall[j] != ball) continue;
        // The detachment strand goes first, then the same ball is put back into its slot as a drag
        // target.
        destroyDetachmentStrand(j);
        SetDragBall(j, ball, true);
    }
}

void LevelModel::processBallBallCollision(const CollisionEvent& event, float time) {
    // Contacts in the tank's own world have no effects here: no jumps, no fire, no sound.
    if (tankScene && event.getWorld() == tankScene->getSimulation()) return;
    MubBall* first = event.getBall1();
    MubBall* second = event.getBall2();
    if (!first || !second) return;
    const bool sameType = first->getTemplate()->name == second->getTemplate()->name;
    if (first->isWalking() && second->isWalking()) {
        for (MubBall* ball : {first, second}) {
            const BallTemplate* t = ball->getTemplate();
            // The strength lies between jumpMin and jumpMax and is scaled by mass: limits 2 and 4,
            // a draw of 0.5 and mass 10 give 30. The angle stays within 30 degrees either side of
            // the y axis, and a draw of 0.5 points straight along it.
            const float strength = (t->jumpMin + (t->jumpMax - t->jumpMin) * RozAva::randomUnit()) * ball->getMass();
            const float angle = RozAva::randomUnit() * 1.0471976f - 0.5235988f;
            ball->addForce(Vector2(-strength * std::sin(angle), strength * std::cos(angle)));
        }
        // Walking balls greet each other only if neither has touched a ball for more than 1 unit
        // of game time. With last contacts at 4.0 and 5.5, a contact at 6.2 is silent and one at
        // 6.6 is heard.
        if (time - std::max(first->lastBallContactTime, second->lastBallContactTime) > 1.0f) {
            if (sameType) {
                first->playSound(MubBall::SOUND_COLLIDESAME, 1.0f, false);
            } else {
                first->playSound(MubBall::SOUND_COLLIDEDIFF, 1.0f, false);
                second->playSound(MubBall::SOUND_COLLIDEDIFF, 1.0f, false);
            }
        }
    }
    // Stored after the test above, which would otherwise measure a gap of zero. Silent contacts
    // count too, so balls that keep touching stay quiet.
    first->lastBallContactTime = time;
    second->lastBallContactTime = time;
    // Fire passes one way per contact; the second ball is asked only if the first cannot spread
    // it.
    if (first->canPropagateFire()) {
        second->setOnFire(true);
    } else if (second->canPropagateFire()) {
        first->setOnFire(true);
    }
    // Speeds are taken at the contact point, so spin counts: two balls turning against each other
    // can sound even when their centres are at rest.
    const Vector2 va = pointVelocity(first, event.getPoint());
    const Vector2 vb = pointVelocity(second, event.getPoint());
    const float relative = length(va - vb);
    if (relative <= 0.5f) return;
    const float volume = impactVolume(relative);
    if (sameType) {
        first->playSound(MubBall::SOUND_COLLIDESAME, volume, true);
    } else {
        first->playSound(MubBall::SOUND_COLLIDEDIFF, volume, true);
        second->playSound(MubBall::SOUND_COLLIDEDIFF, volume, true);
    }
}

// --- explosions, shattering and dead balls -----------------------------------------------

void LevelModel::handleExplosion(ZezuZod::World*, Body* a, Body* b, const Vector2& normal, float depth) {
    // If both bodies are explosions, the first acts as the source and the second is pushed.
    auto* explosion = dynamic_cast<Explosion*>(isExplosion(a) ? a : b);
    Body* other = explosion == a ? b : a;
    // Written as a negated test so that a NaN radius is turned away as well as zero or less; the
    // radius is a divisor below.
    if (!explosion || !(explosion->getRadius() > 0.0f)) return;
    const float n = length(normal);
    Vector2 u = n > 0.0f ? normal / n : normal;
    // The contact normal points into the first body: the push goes away from
    // the explosion whichever side the other body is on.
    if (other == b) u = -u;
    // The push grows with how deep the body reaches into the blast: force 100, depth 2 and radius
    // 5 give 40. A zero normal gives no push.
    const float k = explosion->getForce() * depth / explosion->getRadius();
    const Vector2 push(u.x * k, u.y * k);
    other->addForce(push);
    if (!other->hasTag(Surface::BREAK)) return;
    const char* value = other->getTagValue(Surface::BREAK);
    // The tag's value is the least push that breaks the body: at 30, a push of 40 shatters it. A
    // missing or non-finite value becomes 0, and then any contact with the explosion is enough.
    double threshold = value ? DecimalText::toDouble(value) : 0.0;
    if (!std::isfinite(threshold)) threshold = 0.0;
    if (length(push) >= threshold) shatter(other);
}

void LevelModel::shatter(Body* body) {
    // Every contact of a step reaches here: a body already broken stays quiet.
    if (body->isKilled()) return;
    if (scene) {
        const std::vector<Dez::SceneObject*>& objects = scene->getObjects();
        // The reference follows the live list, which changes as pieces are added and objects
        // removed, hence the walk from the end and the repeated bounds check.
        for (int i = int(objects.size()) - 1; i >= 0; --i) {
            if (i >= int(objects.size())) continue;
            Dez::SceneObject* object = objects[size_t(i)];
            if (object->getAnchor() != body) continue;
            auto* drawable = dynamic_cast<ImageDrawable*>(object->getDrawable());
            if (drawable && object->isVisible()) {
                // The pieces copy the look of the object, so they are made before it is removed
                // and destroyed. Hidden objects, and those not drawn by an ImageDrawable, vanish
                // without pieces.
                auto pieces = std::make_unique<ShatterParticleEffect>(
                    host->getTickClock(), "", 0.0f, drawable->getImage(), object->getPosition(), object->getRotation(),
                    drawable->getScaleX(), drawable->getScaleY(), 10, 10);
                pieces->setTransient(true);
                scene->addObject(std::move(pieces));
            }
            scene->removeObject(object).reset();
        }
    }
    Dez::Environment::playSound("SOUND_GLOBAL_SHATTER", false, 1.0f);
    body->kill();
}

void LevelModel::killBill(MubBall* ball) {
    for (int j = 0; j < kPointerCount; ++j) {
        if (dragBall[j] == ball) {
            // The detachment strand must go while the slot still names this ball, before the
            // release empties it.
            if (ball->isAttachedActively()) destroyDetachmentStrand(j);
            const MubBall::State state = ball->getState();
            releaseDragBall(j, ball->getPosition(), false);
            // Letting go drops the ball; a dying one stays dead.
            ball->setState(state);
        }
        // Cleared so that no pointer keeps a dying ball as its candidate for selection.
        if (selectionCandidate[j] == ball) selectionCandidate[j] = nullptr;
    }
    if (ball->isAttachedActively()) {
        for (int j = 0; j < kPointerCount; ++j) {
            for (int k = 0; k < dragStrandCount[j]; ++k) {
                // Each slot is set to null after its strand is removed, so nothing later follows a
                // pointer to a strand that is gone.
                if (dragStrands[j][k]) removeStrand(dragStrands[j][k], false, false);
                dragStrands[j][k] = nullptr;
            }
            dragStrandCount[j] = 0;
        }
    }
    // Takes index 0 each time because the list shrinks. Both branches must shorten it, or the loop
    // would not end.
    while (ball->getStrandCount() > 0) {
        MubStrand* strand = ball->getStrand(0);
        if (strand->getBall0() != ball && strand->getBall1() != ball) {
            ball->detach(strand);  // a strand that forgot this end already
            continue;
        }
        removeStrand(strand, true, true);
    }
    if (ball->isStuck()) ball->setHostBody(nullptr, nullptr);
    const BallTemplate* type = ball->getTemplate();
    // A burning ball with a detonation force makes the detonation sound in place of the death
    // sound. The blast body needs a positive radius as well; its contacts are then handled by
    // handleExplosion.
    if (ball->isOnFire() && type->detonateforce > 0.0f) {
        ball->playSound(MubBall::SOUND_DETONATE, 1.0f, false);
        ZezuZod::World* world = scene ? scene->getSimulation() : nullptr;
        if (world && type->detonateradius > 0.0f) {
            auto explosion = std::make_unique<Explosion>(ball->getPosition(), type->detonateradius, type->detonateforce);
            world->add(std::move(explosion));
        }
    } else {
        ball->playSound(MubBall::SOUND_DEATH, 1.0f, false);
    }
    // The ball leaves the level's list but has to stay alive: the lines below still read it, and
    // deadBalls holds a plain pointer to it.
    keep(removeBall(ball));
    deadBalls.push_back(ball);
    BallPart* body = ball->getBodyPart();
    if (ball->isStackingBall() && body) {
        if (scene) {
            // Part scale times ball scale, so 0.5 and 1.2 give 0.6; without a part template the
            // first factor is 1.
            const float s = (body->partTemplate ? body->partTemplate->scale : 1.0f) * ball->getScale();
            auto pieces = std::make_unique<ShatterParticleEffect>(host->getTickClock(), "", 0.0f, body->image,
                                                                  ball->getPosition(), ball->getRotation(), s, s, 5, 5);
            pieces->setTransient(true);
            scene->addObject(std::move(pieces));
        }
        // Stacking balls break into pieces of their own image, so they skip both the explosion
        // particles and the squirt.
        return;
    }
    if (ball->isExploded() && !type->explosionparticles.empty() && scene) {
        EffectsFactory* factory = EffectsFactory::instance();
        std::unique_ptr<Effect> made(factory ? factory->create("", type->explosionparticles, 0.0f) : nullptr);
        if (made) {
            // The burst size is set only on simple effects; other kinds keep what the factory gave
            // them.
            if (auto* simple = dynamic_cast<SimpleParticleEffect*>(made.get())) simple->burstCount = 20;
            made->setTransient(true);
            made->setPosition(ball->getPosition());
            scene->addObject(std::move(made));
        }
    }
    squirt(ball, 20);
}

// --- sweep bodies ----------------------------------------------------------------------------

void LevelModel::updateSweepGeoms(bool add) {
    ZezuZod::World* world = scene ? scene->getSimulation() : nullptr;
    if (!world) return;
    for (int j = 0; j < kPointerCount; ++j) {
        if (!add) {
            char id[32];
            std::snprintf(id, sizeof id, "sweep_geom_%d", j);
            // Removal goes by id for all pointers, held or not, since a ball may have been
            // released after its sweep was added. The id must match the one SweepGeom carries for
            // that pointer.
            if (Body* sweep = world->getBodyById(id)) world->remove(sweep);
            continue;
        }
        MubBall* ball = dragBall[j];
        if (!ball) continue;
        const Vector2 from = ball->getStoredPosition(false);
        const Vector2 to = ball->getPosition();
        // Only a move longer than 5 gets a sweep body: from (0, 0), a move to (3, 4) is exactly 5
        // and gets none, while (6, 8) is 10 and does.
        if (std::hypot(to.x - from.x, to.y - from.y) > 5.0f) {
            auto sweep = std::make_unique<SweepGeom>(j, from, to);
            world->add(std::move(sweep));
        }
        // Runs for each held ball, with or without a sweep, and only after the old position has
        // been read as the start of the path.
        ball->storePosition(true);
    }
}
