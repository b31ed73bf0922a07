/*
 * Runs one ball's life in the level: its body and looks, the strands it hangs on, fire, sounds,
 * particle effects and the release of smaller balls it carries. Nearly everything turns on the
 * state: setState is the one gate that refreshes mass, collision bits, drag, anti-gravity, effects
 * and animations together. Strands, scene, level and effects are borrowed pointers, while contents
 * are owned and the motor's ownership moves between ball and world. A copy is made in two steps,
 * clone and then remap, and holds the original's pointers in between. Popping likewise has two
 * stages: pop sets the time and releaseContents later lets the contents out bit by bit.
 */
#include "game/balls/MubBall.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "engine/audio/Sound.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Random.h"
#include "engine/core/TickClock.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/animation/Animation.h"
#include "game/animation/AnimTemplate.h"
#include "game/animation/SinAnimTemplate.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubStrand.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/flow/MusicFader.h"
#include "game/flow/MessageSender.h"
#include "game/flow/Pause.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelModel.h"
#include "game/level/Pipe.h"
#include "game/render/BallPart.h"
#include "game/render/RendererFactory.h"
#include "physics/MaterialFactory.h"
#include "physics/Motor.h"
#include "physics/World.h"

namespace {

// getStickiness gives either this or 0, with no values in between.
constexpr float kStickyStrength = 999999.0f;
// Measured in environment time, not game time, and shared by all sound events of one ball.
constexpr float kSoundThrottle = 0.25f;  // seconds
// Volume falls in a straight line to 0 at this distance from the camera.
constexpr float kSilentDistance = 5000.0f;  // world units
// Multiplied by the mass a ball has while dragged, so heavy and light balls start to spin alike.
constexpr float kDragTorquePerMass = 20.0f;
// A ball never carries more balls than this, whatever its type file asks.
constexpr int kMaxContents = 4096;

Dez::Environment* ballEnv() {
    return Dez::Environment::instance();
}

// Used for sound throttling only; the ball's own timers run on its game clock.
float appTime() {
    return ballEnv() ? ballEnv()->getTime() : 0.0f;
}

// Looks up the copy of an original. An object that was not copied, or whose copy has another type,
// gives null, so a copied ball drops such a link instead of pointing back into the old level.
template <typename T>
T* copyIn(T* original, RozAva::Cloneable::CopyMap& map) {
    if (!original) return nullptr;
    auto it = map.find(original);
    return it == map.end() ? nullptr : dynamic_cast<T*>(it->second);
}

// The ball's own motor, handed back by a world as the joint it holds.
std::unique_ptr<ZezuZod::Motor> asMotor(std::unique_ptr<ZezuZod::Joint> joint) {
    // The cast is unchecked, so a caller may pass only a joint that is known to be this ball's
    // motor. Releasing before wrapping keeps a single owner.
    return std::unique_ptr<ZezuZod::Motor>(static_cast<ZezuZod::Motor*>(joint.release()));
}

bool isOneOf(MubBall::State s, std::initializer_list<MubBall::State> states) {
    return std::find(states.begin(), states.end(), s) != states.end();
}

}  // namespace

// These strings are the keys handed to addTag and hasTag. A new ball starts as unwalkable.
const char* const MubBall::TAG_UNWALKABLE = "unwalkable";
const char* const MubBall::TAG_WALKABLE = "walkable";
const char* const MubBall::TAG_MOSTLYDEADLY = "mostlydeadly";
const char* const MubBall::TAG_DETACHING = "detaching";

// Fall, death, pop and ignition times are all stored in this clock's time, so they may only be
// compared with values from it.
float MubBall::now() const {
    return clock->getGameTime();
}

float MubBall::liveNow() const {
    return clock->getLive().getGameTime();
}

// An empty name gives null, so callers can pass a type's optional effect name unchecked. The name
// also serves as the id that findEffect compares later.
std::unique_ptr<SimpleParticleEffect> MubBall::createSimpleEffect(const std::string& name, float depth) {
    EffectsFactory* factory = EffectsFactory::instance();
    if (!factory || name.empty()) return nullptr;
    return factory->createSimple(name, name, depth);
}

// --- construction -------------------------------------------------------------

MubBall::MubBall(const std::string& id, BallTemplate* t, const RozAva::TickClock& clock)
    : Body(id, 1), tpl(t), clock(&clock), fallStartTime(FLT_MAX), deathTime(FLT_MAX), popTime(FLT_MAX),
      markerRotSpeed(t->markerRotSpeed) {
    // Without a decay time deathTime stays at FLT_MAX, which means no death is scheduled.
    if (tpl->decay > 0.0f) deathTime = now() + tpl->decay;
    makeContents();
    // Drawn before addShapeGeom, which multiplies the shape by it. With a variation of 0.2, a draw
    // of 0 gives 0.8, 0.5 gives 1 and 1 gives 1.2.
    if (tpl->sizeVariation > 0.0f)
        sizeFactor = 1.0f - tpl->sizeVariation + 2.0f * tpl->sizeVariation * RozAva::randomUnit();
    addShapeGeom();
    setRenderer(RendererFactory::gInstance.getMubBallRenderer());
    // CFM is ODE's constraint softness: a value above 0 lets a contact give slightly instead of
    // being held rigidly.
    softCFM = tpl->stacking ? 0.001f : 0.0f;
    // The variance is drawn on the type's own animation templates, which balls of that type share,
    // so each new ball draws it again.
    for (auto& anim : tpl->sinAnims) anim->initVariance();
    for (auto& part : tpl->parts) parts.push_back(std::make_unique<BallPart>(part.get()));
    setPupilState(PUPIL_MOTION);
    // The ball owns the motor until a world takes it. The raw pointer remains the way to reach it
    // on either side of that handover; a static ball has none.
    if (!tpl->isStatic) {
        ownedMotor = std::make_unique<ZezuZod::Motor>(this);
        motor = ownedMotor.get();
    }
    // Comes after the shape and parts, because setState writes collision bits and switches the
    // parts' animations. Effects for the state start later, in addedToLevel.
    setState(falling);
    fillSoundTable();
    // Walking and climbing speeds get separate draws. A walkspeed of 0.1 with a variance of 0.2
    // lands between 0.08 and 0.12.
    walkSpeed = tpl->walkspeed * (1.0f - tpl->speedvariance + 2.0f * tpl->speedvariance * RozAva::randomUnit());
    climbSpeed = tpl->climbspeed * (1.0f - tpl->speedvariance + 2.0f * tpl->speedvariance * RozAva::randomUnit());
    lookUpImages();
    addTag(TAG_UNWALKABLE);
    antiGravFactor = tpl->antigrav;
    // No strand exists yet at this point, so the flag for unattached balls decides.
    if (tpl->antigrav != 0.0f)
        setAntiGravEnabled(isAttachedActively() ? tpl->isantigravattached : tpl->isantigravunattached);
    dragCoefficient = tpl->dampening;
}

// Fills the ball with its cargo through the factory, on the same clock as the ball itself. Without
// a factory the ball stays empty, and pop then refuses to act on it.
void MubBall::makeContents() {
    BallFactory* factory = BallFactory::instance();
    if (!factory) return;
    for (size_t i = 0; i < tpl->contentsTypes.size(); ++i) {
        // Types and counts are parallel lists read with the same index, so both must have the same
        // length.
        for (int k = 0; k < tpl->contentsCounts[i]; ++k) {
            // The limit covers all types together, so reaching it ends the filling and not just
            // the current type.
            if (int(contents.size()) >= kMaxContents) {
                ballEnv()->debugLog("ball type %s: contents beyond %d dropped\n", tpl->name.c_str(), kMaxContents);
                return;
            }
            // A type the factory cannot create is skipped, so the ball may hold fewer balls than
            // its type asks for.
            if (std::unique_ptr<MubBall> ball = factory->create(tpl->contentsTypes[i], *clock))
                contents.push_back(std::move(ball));
        }
    }
}

// A circle takes sizeX as its diameter: 30 with a size factor of 1.1 gives a radius of 16.5. The
// mass is the type's and does not follow the size factor.
void MubBall::addShapeGeom() {
    const float mass = float(tpl->mass);
    if (tpl->shape == SHAPE_CIRCLE) {
        addCircleGeom(float(tpl->sizeX) * 0.5f * sizeFactor, mass, 0, 0, 0);
    } else {
        addRectangleGeom(float(tpl->sizeX) * sizeFactor, float(tpl->sizeY) * sizeFactor,
                         float(std::min(tpl->sizeX, tpl->sizeY)), mass, 0, 0, 0);
    }
    // Without a material name, a material factory or a known material the body keeps the material
    // it already has.
    if (tpl->material.empty() || !MaterialFactory::instance()) return;
    if (ZezuZod::Material* m = MaterialFactory::instance()->get(tpl->material)) setMaterial(m);
}

void MubBall::fillSoundTable() {
    Dez::ResourceManager* resources = ballEnv() ? ballEnv()->getResourceManager() : nullptr;
    for (const auto& [event, ids] : tpl->soundIds) {
        // The event becomes an array index below, so ids outside the table are dropped here.
        // Sounds beyond kMaxSoundsPerEvent are dropped as well.
        if (event < 0 || event >= kSoundEventCount) continue;
        const int count = std::min(int(ids.size()), kMaxSoundsPerEvent);
        // The count includes sounds that could not be found. They stay in the table as null, and
        // playSound logs them when one is drawn.
        soundCounts[size_t(event)] = count;
        for (int i = 0; i < count; ++i)
            sounds[size_t(event)][size_t(i)] = resources ? resources->getSound(ids[size_t(i)]) : nullptr;
    }
}

void MubBall::lookUpImages() {
    if (!tpl->shadowImage.empty()) shadowImage = Dez::Environment::getImage(tpl->shadowImage);
    if (!tpl->markerDragImage.empty()) markerDragImage = Dez::Environment::getImage(tpl->markerDragImage);
    if (!tpl->markerDetachImage.empty()) markerDetachImage = Dez::Environment::getImage(tpl->markerDetachImage);
}

MubBall::~MubBall() {
    // Strands and effects outlive the ball in their own owners; none may
    // keep a pointer to it.
    for (MubStrand* strand : std::vector<MubStrand*>(strands)) strand->forgetBall(this);
    strands.clear();
    // A copy that was never remapped still lists the original's effects. Letting them go here
    // would stop the emission of a ball that is still alive.
    if (!effectsShared) {
        for (SimpleParticleEffect* effect : effects) letEffectGo(effect);
    }
    effects.clear();
    ownedMotor.reset();
    contents.clear();
}

// --- copies ---------------------------------------------------------------------

MubBall::MubBall(const MubBall& other)
    : Body(other),
      flinging(false),
      lastBallContactTime(0.0f),
      timeBugSpawns(other.timeBugSpawns),
      tpl(other.tpl),
      clock(other.clock),
      state(other.state),
      tickCount(other.tickCount),
      discovered(other.discovered),
      fallStartTime(other.fallStartTime),
      noClimbUntil(0.0f),
      motor(other.motor),
      walkSpeed(other.walkSpeed),
      climbSpeed(other.climbSpeed),
      speedMultiplier(1.0f),
      strands(other.strands),
      climbStrand(other.climbStrand),
      climbReversed(other.climbReversed),
      climbProgress(other.climbProgress),
      pipeRef(other.pipeRef),
      pipeSegment(other.pipeSegment),
      pipeProgress(other.pipeProgress),
      pathValue(other.pathValue),
      dragPoint(other.dragPoint),
      dragAngle(other.dragAngle),
      storedPosition(other.storedPosition),
      previousStoredPosition(other.previousStoredPosition),
      thrustDirection(other.thrustDirection),
      onFire(other.onFire),
      ignitionTime(other.ignitionTime),
      strandIgniteTime(other.strandIgniteTime),
      temporarilyInflammable(other.temporarilyInflammable),
      deathTime(other.deathTime),
      popped(other.popped),
      popTime(other.popTime),
      popDeathSoundPending(other.popDeathSoundPending),
      popSoundPending(other.popSoundPending),
      lastSoundTime(other.lastSoundTime),
      sizeFactor(other.sizeFactor),
      pupilState(other.pupilState),
      savedPupilState(other.savedPupilState),
      pupilChangeTime(other.pupilChangeTime),
      lookTarget(other.lookTarget),
      ghostPosition(other.ghostPosition),
      shadowImage(other.shadowImage),
      markerDragImage(other.markerDragImage),
      markerDetachImage(other.markerDetachImage),
      markerRotSpeed(other.markerRotSpeed),
      effects(other.effects),
      effectsShared(true),
      levelScene(other.levelScene),
      level(other.level),
      sounds(other.sounds),
      soundCounts(other.soundCounts) {
    dragCoefficient = tpl->dampening;
    // The looks start afresh: full size, eyes closed, no blink and no ghost.
    for (const auto& part : other.parts) parts.push_back(std::make_unique<BallPart>(*part));
}

// Gives a copy whose strands, level, scene and effects still point at the originals. The copy is
// ready for use only after remap has run with a map that holds the copies of those objects too.
std::unique_ptr<RozAva::Cloneable> MubBall::clone(CopyMap* map) {
    auto copy = std::unique_ptr<MubBall>(new MubBall(*this));
    // A ball in a world has its motor copied with the world's joints; one
    // outside a world copies it here.
    if (!isInWorld(nullptr)) {
        // The copy constructor took over the original's motor pointer. It is cleared first so that
        // the copy can never drive the original's motor.
        copy->motor = nullptr;
        if (motor) {
            copy->ownedMotor = std::make_unique<ZezuZod::Motor>(copy.get());
            copy->motor = copy->ownedMotor.get();
            copy->motor->setRotationSpeed(motor->getRotationSpeed());
            copy->motor->setMaxForce(motor->getMaxForce());
            if (map) (*map)[motor] = copy->motor;
        }
    }
    // Contents are cloned through the same map, and remap later passes on to each of them.
    for (const auto& ball : contents) copy->contents.push_back(typedClone(*ball, map));
    return recorded(std::move(copy), map);
}

// Swaps each borrowed pointer for its copy. It must wait until everything the ball refers to has
// been cloned, since anything not in the map becomes null or falls out of its list.
void MubBall::remap(CopyMap& map) {
    Body::remap(map);
    climbStrand = copyIn(climbStrand, map);
    remapMotor(map);
    std::vector<MubStrand*> kept;
    for (MubStrand* strand : strands) {
        if (MubStrand* copy = copyIn(strand, map)) kept.push_back(copy);
    }
    strands = kept;
    levelScene = copyIn(levelScene, map);
    level = copyIn(level, map);
    std::vector<SimpleParticleEffect*> keptEffects;
    // Only a fresh copy has links to swap here. Clearing the flag afterwards makes the ball
    // responsible for its effects, so its destructor lets them go from then on.
    if (effectsShared) {
        for (SimpleParticleEffect* effect : effects) {
            if (SimpleParticleEffect* copy = copyIn(effect, map)) keptEffects.push_back(copy);
        }
        effects = keptEffects;
        effectsShared = false;
    }
    pipeRef = copyIn(pipeRef, map);
    for (const auto& ball : contents) ball->remap(map);
}

void MubBall::remapMotor(CopyMap& map) {
    // An owned motor was already made for this ball by clone, and looking it up in the map would
    // lose it.
    if (!motor || ownedMotor) return;
    motor = copyIn(motor, map);
    // The ball owns the copied motor until addedToWorld hands it to a world.
    ownedMotor.reset(motor);
}

// --- the body --------------------------------------------------------------------

float MubBall::getFriction() {
    return state == dragging ? 0.0f : Body::getFriction();
}

// Goes by active strands, whereas canStick goes by the state.
bool MubBall::isSticky() {
    return isAttachedActively() ? tpl->stickyattached : tpl->stickyunattached;
}

float MubBall::getStickiness() {
    return isSticky() ? kStickyStrength : 0.0f;
}

// A held ball never sticks, and an attached or detaching one can whatever its type says. In the
// remaining states the type's flag for unattached balls decides.
bool MubBall::canStick() {
    if (state == dragging || state == dragging_attached) return false;
    if (state == attached || state == detaching) return true;
    return tpl->stickyunattached;
}

// A ball has at most one host, so one that is already stuck refuses another. Mostly deadly bodies
// can hold invulnerable balls only, and a body tagged as detaching takes none.
bool MubBall::canStickTo(ZezuZod::Body* other) {
    if (isStuck()) return false;
    if (other->hasTag(TAG_MOSTLYDEADLY) && !tpl->invulnerable) return false;
    if (other->hasTag(TAG_DETACHING)) return false;
    return canStick();
}

void MubBall::addForce(float fx, float fy) {
    MubBall* start = getPathStart();
    MubBall* end = getPathEnd();
    // If either end of the path is missing, the force acts on the climber's own body as in any
    // other state.
    if (state != climbing || !start || !end) {
        Body::addForce(fx, fy);
        return;
    }
    // The climber's weight rests on the two balls of its strand, each in
    // proportion to how near the climber is.
    start->Body::addForce(fx * (1.0f - climbProgress), fy * (1.0f - climbProgress));
    // At a progress of 0.25 a force of 8 gives 6 to the start and 2 to the end. Calling the Body
    // version directly keeps an end that is itself climbing from splitting its share again.
    end->Body::addForce(fx * climbProgress, fy * climbProgress);
}

// Goes through the two-number form so that a climber's force is split here too.
void MubBall::addForce(const RozAva::Vector2& force) {
    addForce(force.x, force.y);
}

void MubBall::addedToWorld(ZezuZod::World* world) {
    Body::addedToWorld(world);
    // The world holds the motor while the ball is in it.
    if (ownedMotor) ownedMotor = asMotor(world->add(std::move(ownedMotor), nullptr));
}

void MubBall::removedFromWorld() {
    // The motor is fetched before the base class call, while getWorld still names the world. A
    // motor without an ODE joint is in no world and needs no fetching.
    if (motor && getWorld() && motor->getOdeJoint()) {
        if (std::unique_ptr<ZezuZod::Joint> back = getWorld()->takeOut(motor)) ownedMotor = asMotor(std::move(back));
    }
    Body::removedFromWorld();
}

bool MubBall::isStatic() {
    return tpl->isStatic;
}

void MubBall::handleStickyCollision(ZezuZod::Body* other, const RozAva::Vector2&, const RozAva::Vector2&) {
    // Touching a body with contacts enabled ends the time in which the ball cannot catch fire.
    if (other->isContactEnabled()) temporarilyInflammable = false;
}

void MubBall::handleNonStickyCollision(ZezuZod::Body* other, const RozAva::Vector2&, const RozAva::Vector2& normal) {
    if (other->isContactEnabled()) temporarilyInflammable = false;
    contactNormal = normal;
    if (state != walking || !motor) return;
    const float length = std::hypot(normal.x, normal.y);
    // A zero normal has no direction, and dividing by its length would be invalid. The negated
    // test also catches NaN.
    if (!(length > 0.0f)) return;
    constexpr float kWallAngle = 30.0f * 3.1415927f / 180.0f;  // radians
    // A walker turns round when the contact normal lies within 30 degrees of horizontal, as at a
    // wall. The sign test lets one contact turn it only once: a normal of (1, 0.2) is about 11
    // degrees and turns a speed of 5 into -5, after which the product is negative and the same
    // contact changes nothing.
    const float speed = motor->getRotationSpeed();
    if (std::fabs(std::asin(normal.y / length)) < kWallAngle && normal.x * speed > 0.0f)
        motor->setRotationSpeed(-speed);
}

bool MubBall::isGhost(ZezuZod::Body* other) {
    // A stacking ball being dragged passes through bare geoms only and still meets other balls as
    // solid.
    if (tpl->stacking) return ghost ? other->isGeom() : false;
    // A ball that does not stack lets a dragged stacking ball through. Other than that, it is a
    // ghost to everything while it is dragged itself.
    if (other->isStackingBall()) {
        auto* ball = dynamic_cast<MubBall*>(other);
        if (ball && ball->state == dragging) return true;
    }
    return ghost;
}

bool MubBall::isStackingBall() {
    return tpl->stacking;
}

// The mass depends on the state, so it changes as soon as the state does. The ODE body follows
// only when applyDragMass is called.
float MubBall::getMass() {
    if (state == climbing) return float(tpl->towermass);
    if (state == dragging) return float(tpl->dragmass);
    return float(tpl->mass);
}

// Loose balls and balls stuck to a host count as having no energy.
float MubBall::getKineticEnergy() {
    return isAttachedActively() && !isStuck() ? Body::getKineticEnergy() : 0.0f;
}

// --- strands -----------------------------------------------------------------------

bool MubBall::isAttachedActively() const {
    // One active strand is enough. A ball with both kinds of strand answers true here and in
    // isAttachedInactively.
    return std::any_of(strands.begin(), strands.end(), [](MubStrand* s) { return s->isActive(); });
}

bool MubBall::isAttachedInactively() const {
    return std::any_of(strands.begin(), strands.end(), [](MubStrand* s) { return !s->isActive(); });
}

bool MubBall::isAttachedTo(MubBall* other) const {
    return std::any_of(strands.begin(), strands.end(), [this, other](MubStrand* s) {
        return s->isActive() && s->getOtherEnd(const_cast<MubBall*>(this)) == other;
    });
}

void MubBall::attach(MubStrand* strand) {
    // Only a stuck ball changes state on attaching. For other states the move to attached is left
    // to the caller.
    strands.push_back(strand);
    if (state == stuck) setState(stuck_attached);
}

void MubBall::detach(MubStrand* strand) {
    auto found = std::find(strands.begin(), strands.end(), strand);
    if (found != strands.end()) strands.erase(found);
    // The state changes only when the last strand has gone. A ball being held or pulled off keeps
    // its state, as whoever is moving it decides what comes next.
    if (!strands.empty() || isOneOf(state, {dragging, detaching, dragging_attached})) return;
    setState(isStuck() ? stuck : falling);
}

bool MubBall::isDeadEnd() const {
    // A ball with no walkable strand counts as a dead end too.
    return std::count_if(strands.begin(), strands.end(), [](MubStrand* s) { return s->isWalkable(); }) <= 1;
}

float MubBall::getDragMassFactor() const {
    // A mass of 10 with a dragmass of 3 gives 0.3. A type without mass gives 1, which avoids a
    // division by zero.
    return tpl->mass > 0 ? float(tpl->dragmass) / float(tpl->mass) : 1.0f;
}

// Sticks the ball to a host, or frees it when the host is null. The plain and stuck states are
// paired so that being attached or detaching survives the change: attached becomes stuck_attached
// and returns to attached.
void MubBall::setHostBody(ZezuZod::Body* host, const RozAva::Vector2* point) {
    if (host) {
        setState(state == attached ? stuck_attached : state == detaching ? stuck_detaching : stuck);
    } else {
        setState(state == stuck_attached ? attached : state == stuck_detaching ? detaching : falling);
    }
    Body::setHostBody(host, point, 0.0f);
}

// --- queries ---------------------------------------------------------------------------

bool MubBall::canAttach(bool force) {
    // Being undiscovered rules out everything else, even for static balls. A grumpy ball ignores
    // force and can only be attached to while stuck in a world, if its type allows that.
    if (!discovered) return false;
    if (tpl->isStatic) return true;
    if ((force || isAttachedActively()) && !tpl->grumpy) return true;
    return isInWorld(nullptr) && tpl->stuckattachment && isStuck();
}

bool MubBall::isInvulnerable() const {
    return tpl->invulnerable;
}

// Takes the longer side and leaves the size factor out, so a 30 by 20 ball answers 15.
float MubBall::getRadius() const {
    return float(std::max(tpl->sizeX, tpl->sizeY)) * 0.5f;
}

bool MubBall::containsCoord(const RozAva::Vector2& point, float margin) {
    const RozAva::Vector2 p = getPosition();
    if (!tpl->stacking) return distance(p, point) < getRadius() + margin;
    // Into the box's own frame: turned back by the body's rotation.
    const float a = -getRotation();
    // A box of 40 by 20 turned by 90 degrees shows the idea: a point 15 along y becomes 15 along x
    // and 0 along y, which is inside the half width of 20. Unturned, the same point would lie
    // outside the half height of 10.
    const float dx = point.x - p.x, dy = point.y - p.y;
    const float x = dx * std::cos(a) - dy * std::sin(a);
    const float y = dx * std::sin(a) + dy * std::cos(a);
    return std::fabs(x) <= float(tpl->sizeX) * sizeFactor * 0.5f && std::fabs(y) <= float(tpl->sizeY) * sizeFactor * 0.5f;
}

bool MubBall::isDraggable() const {
    return tpl->draggable && state != pipe && !onFire;
}

bool MubBall::isDetachable() const {
    return tpl->detachable && !isDetaching();
}

bool MubBall::canFling() {
    if (!tpl->canFling() || state == pipe || state == tank) return false;
    // Walkers and climbers can always push off. In the other states the ball must be touching
    // something, so one in free fall cannot be flung.
    return state == walking || state == climbing || isInContact();
}

bool MubBall::canSpawn() const {
    return !tpl->spawn.empty();
}

// The caller owns the new ball and has to add it to the level. The result is null if the type
// spawns nothing or no factory exists.
std::unique_ptr<MubBall> MubBall::spawn() const {
    if (!canSpawn() || !BallFactory::instance()) return nullptr;
    return BallFactory::instance()->create(tpl->spawn, *clock);
}

bool MubBall::canAutoAttach() const {
    // fallStartTime is FLT_MAX in every state but falling, so the difference is hugely negative
    // and the test also rejects balls that are not falling.
    return tpl->autoattach && now() - fallStartTime > 0.3f;
}

bool MubBall::isFlammable() const {
    if (isOneOf(state, {climbing, dragging, detaching, stuck_detaching})) return false;
    // While temporarilyInflammable is set the ball cannot be lit, whatever the everyday sense of
    // the word suggests.
    return tpl->burntime > 0.0f && !temporarilyInflammable;
}

bool MubBall::canPropagateFire() const {
    // The short wait keeps fire from running through a whole row of balls at one instant: a ball
    // lit at 5.0 passes it on only after 5.1.
    return onFire && now() - ignitionTime > 0.1f;
}

bool MubBall::isExploded() const {
    return state == dead && onFire && tpl->detonateforce > 0.0f;
}

bool MubBall::affectsAutoBounds() {
    if (state == dragging || !discovered) return false;
    // A loose ball that the player could still pick up counts only if it stacks and is touching
    // something. A burning one goes on to the general rule.
    if (tpl->draggable && state == falling && !onFire) return tpl->stacking && isInContact();
    const bool counts = isAttachedActively() ? tpl->autobounds : tpl->autoboundsunattached;
    if (!tpl->stacking) return counts;
    const RozAva::Vector2 v = getVelocity();
    // Stacking balls count only once they have come to rest, so a moving box does not stretch the
    // bounds.
    return counts && std::hypot(v.x, v.y) < 0.1f && isInContact();
}

// --- the state machine ---------------------------------------------------------------

void MubBall::setState(State newState) {
    // Death is final. Setting the same state again does nothing, so the fall timer and effects are
    // not restarted.
    if (state == dead || state == newState) return;
    const State oldState = state;
    if (oldState == falling) temporarilyInflammable = false;
    updateParticleEffects(oldState, newState);
    // Whatever state follows climbing, the strand's climber count goes down exactly once because
    // the pointer is cleared with it.
    if (oldState == climbing && climbStrand) {
        --climbStrand->climbers;
        climbStrand = nullptr;
    }
    // From here on the helpers read the new state: getMass, the anti-gravity choice and the
    // animation switch would all answer for the old one if called earlier.
    state = newState;
    // FLT_MAX marks a ball that is not falling, and canAutoAttach relies on it.
    fallStartTime = newState == falling ? now() : FLT_MAX;
    // Both directions matter: going in applies the drag mass, and coming out restores the mass of
    // the state that follows.
    if (oldState == dragging || newState == dragging) applyDragMass();
    ghost = newState == dragging;
    dragCoefficient = isOneOf(newState, {falling, attached, detaching}) ? tpl->dampening : 0.0f;
    if (newState == dragging) setPupilState(PUPIL_CENTERED);
    if (newState == attached) setPupilState(PUPIL_POINTER);
    if (newState == falling) setPupilState(PUPIL_MOTION);
    applyCollisionBitsOf(newState);
    applyAntiGravity();
    // Dividing by the longer side makes the squeeze the same absolute size for all balls: a size
    // of 44 gives 0.5 and about 0.27. Reaching the tank lifts it again.
    if (newState == pipe) {
        const float size = float(std::max(tpl->sizeX, tpl->sizeY));
        for (auto& part : parts) part->setTemporaryStretchParams(1.0f, 22.0f / size, 12.0f / size);
    } else if (newState == tank) {
        for (auto& part : parts) part->unsetTemporaryStretchParams();
    }
    // A burning ball that attaches has its strands due at once, without the type's ignition delay.
    if (onFire && (newState == attached || newState == stuck_attached)) strandIgniteTime = now();
    // Picking a ball up gives it a twist in a random direction. The state is already dragging, so
    // a dragmass of 3 gives a torque of 60 or -60. Without an ODE body there is nothing to turn.
    if (newState == dragging && getOdeBody()) {
        const float torque = kDragTorquePerMass * getMass() * ((std::rand() & 1) ? 1.0f : -1.0f);
        dBodyAddTorque(getOdeBody(), 0, 0, torque);
    }
    switchAnimations();
}

void MubBall::applyDragMass() {
    // Only a mass above 0 reaches the body; the record keeps the shape.
    const float mass = getMass();
    if (mass > 0.0f) adjustMass(mass);
}

// The category says what the ball is, the collide bits what it looks for. ODE considers a pair
// when either side's collide bits match the other's category, so a meeting can be set up from one
// side alone: falling balls list walking ones but not the reverse.
void MubBall::applyCollisionBitsOf(State s) {
    unsigned long category = 0, collide = 0;
    const unsigned long geometry = CATEGORY_STATIC_GEOM | CATEGORY_STATIC_GEOM2 | CATEGORY_MOVING_GEOM;
    const unsigned long withAttached = tpl->collidewithattached ? CATEGORY_ATTACHED : 0;
    const unsigned long withDragged = tpl->stacking ? CATEGORY_DRAGGING : 0;
    switch (s) {
        case walking:
        case standing:
            category = CATEGORY_WALKING;
            collide = CATEGORY_WALKING | geometry | CATEGORY_STOPSIGN | withAttached | withDragged;
            break;
        // A climber looks for nothing, as it follows its strand and must not be knocked off it.
        case climbing:
            category = CATEGORY_CLIMBING;
            break;
        case falling:
            category = CATEGORY_FALLING;
            collide = CATEGORY_FALLING | CATEGORY_WALKING | geometry | withAttached | withDragged;
            break;
        // This is the only group that heeds CATEGORY_NODRAG_GEOM, which blocks a ball in the hand
        // and lets others through. A stacking ball also pushes against loose and attached balls
        // while held.
        case dragging:
        case dragging_attached:
            category = CATEGORY_DRAGGING;
            collide = CATEGORY_DRAGGING | geometry | CATEGORY_NODRAG_GEOM;
            if (tpl->stacking) collide |= CATEGORY_FALLING | CATEGORY_WALKING | CATEGORY_ATTACHED;
            break;
        case attached:
            category = CATEGORY_ATTACHED;
            collide = geometry | (tpl->collideattached ? CATEGORY_ATTACHED : 0);
            break;
        case detaching:
            category = CATEGORY_ATTACHED;
            collide = geometry;
            break;
        // Plain static geometry is left out here, unlike for attached balls.
        case stuck:
        case stuck_attached:
        case stuck_detaching:
            category = CATEGORY_ATTACHED;
            collide = CATEGORY_STATIC_GEOM2 | CATEGORY_MOVING_GEOM;
            break;
        case tank:
            category = CATEGORY_TANK;
            collide = CATEGORY_STATIC_GEOM | CATEGORY_TANK;
            break;
        // Both masks stay at 0, so the ball touches nothing in a pipe or after death.
        case pipe:
        case dead:
            break;
    }
    // This comes last so that it overrides whatever the state chose.
    if (tpl->isStatic) category = collide = 0;
    setCategoryBits(category);
    setCollideBits(collide);
}

void MubBall::applyAntiGravity() {
    const bool asAttached = isOneOf(state, {attached, detaching, stuck_detaching, tank});
    setAntiGravEnabled(asAttached ? tpl->isantigravattached : tpl->isantigravunattached);
}

void MubBall::switchAnimations() {
    for (auto& part : parts) {
        for (auto& anim : part->animations) anim->setActive(anim->getTemplate()->appliesTo(state));
    }
}

void MubBall::setDiscovered(bool on) {
    // Only the change to discovered has visible and audible effects. Going back sets the flag and
    // nothing more.
    if (discovered == on) return;
    discovered = on;
    if (!on) return;
    if (level) {
        const RozAva::Vector2& p = getPosition();
        level->showTextEffect("FONT_INGAME36", Dez::UString("!"), "discovery", p.x, p.y, -1.0f,
                              float(std::rand() % 20 - 10), 1.0f);
    }
    char id[32];
    std::snprintf(id, sizeof id, "SOUND_GLOBAL_DISCOVERY%d", std::rand() % 4 + 1);
    Dez::Environment::playSound(id, false, 1.0f);
    // Sleeping effects end with discovery, except those that the current state calls for as well.
    for (int i = 0; i < tpl->getParticleEffectsCount(); ++i) {
        if (tpl->particleEffectAppliesToSleeping(i) && !tpl->particleEffectAppliesTo(i, state)) removeEffect(i);
    }
}

void MubBall::setDampeningEnabled(bool on) {
    dragCoefficient = on ? tpl->dampening : 0.0f;
}

void MubBall::setThrustDirection(const RozAva::Vector2& direction) {
    const float length = std::hypot(direction.x, direction.y);
    // A zero, infinite or NaN direction is refused, and the earlier direction and rotation stay.
    if (!(length > 0.0f) || !std::isfinite(length)) return;
    thrustDirection = direction;
    // The clamp keeps rounding from pushing the ratio past 1, where acos gives NaN. acos covers
    // only half a circle, so the sign of y picks the other half below. With a positive thrust, (0,
    // -1) gives 0, (1, 0) gives a quarter turn and (0, 1) gives minus half a turn.
    float a = std::acos(std::clamp(direction.x / length, -1.0f, 1.0f));
    a += tpl->thrust > 0.0f ? -float(M_PI_2) : float(M_PI_2);
    setRotation(direction.y > 0.0f ? -(float(M_PI) - a) : -a);
}

void MubBall::storePosition(bool shift) {
    // The shift has to come before the new position overwrites the stored one.
    if (shift) previousStoredPosition = storedPosition;
    storedPosition = getPosition();
}

const RozAva::Vector2& MubBall::getStoredPosition(bool previous) const {
    return previous ? previousStoredPosition : storedPosition;
}

// --- fire -------------------------------------------------------------------------------

bool MubBall::setOnFire(bool on) {
    // The answer is true only if the fire really changed. These conditions block putting a fire
    // out as well as lighting one.
    if (isOneOf(state, {climbing, dragging, detaching, stuck_detaching})) return false;
    if (!(tpl->burntime > 0.0f) || temporarilyInflammable || on == onFire) return false;
    onFire = on;
    if (on) {
        ignitionTime = now();
        // The ball burns at once, but its strands are not due until the ignition delay has passed.
        strandIgniteTime = now() + tpl->ignitedelay;
    }
    playSound(on ? SOUND_IGNITE : SOUND_EXTINGUISH, 1.0f, false);
    startEffectsFlagged(BallTemplate::PARTICLE_ONFIRE, on);
    return true;
}

void MubBall::setStrandsOnFire() {
    // Works on a copy of the list, so the ball's own list may change while strands catch fire.
    for (MubStrand* strand : std::vector<MubStrand*>(strands)) {
        if (strand->isActive()) strand->setOnFire(true, this);
    }
}

// --- popping ------------------------------------------------------------------------------

bool MubBall::pop(bool killContents) {
    if (!killContents && tpl->name == "Beauty") switchToAlternateMusic();
    // A ball pops once at most, and one without contents not at all.
    if (contents.empty() || popped) return false;
    // Nothing is released yet. With delays of 0.5 to 1.5 a draw of 0.25 sets the release to start
    // 0.75 from now.
    popTime = now() + tpl->popdelayMin + RozAva::randomUnit() * (tpl->popdelayMax - tpl->popdelayMin);
    // The sound is only noted here and played when the release begins. A ball in the tank stays
    // silent.
    if (state != tank) (killContents ? popDeathSoundPending : popSoundPending) = true;
    popped = true;
    // The scene takes over the burst. Without a scene it is freed again at the end of this block.
    if (std::unique_ptr<SimpleParticleEffect> burst = createSimpleEffect(tpl->popparticles, 0.0f)) {
        burst->setPosition(getPosition());
        burst->setContext(Dez::SceneObject::CONTEXT_WORLD);
        burst->burstCount = 40;
        if (levelScene) levelScene->addObject(std::move(burst));
    }
    // The contents get staggered death times: with a popduration of 1 they die between 1.1 and 1.6
    // from now.
    if (killContents) {
        for (const auto& ball : contents) ball->deathTime = now() + tpl->popduration + 0.1f + RozAva::randomUnit() * 0.5f;
    }
    if (tpl->name == "UndeletePill") askToUndelete();
    return true;
}

// The pill brings back a deleted profile: the level's buttons rest while the
// question comes up.
void MubBall::askToUndelete() {
    if (!level) return;
    level->setRetryAndMenuButtonsEnabled(false);
    // The pause is queued ahead of the message so that the question comes up after it.
    level->getHost().queueTickable(std::make_unique<Pause>(1.5f));
    level->getHost().queueTickable(std::make_unique<MessageSender>("undeleteconfirm"));
}

// In the sorting machine level the first popped beauty brings in the
// level's second track.
void MubBall::switchToAlternateMusic() {
    LevelFactory* levels = LevelFactory::instance();
    if (!levels || !level || levels->getId(level) != "GeneticSortingMachine") return;
    MusicFader fade(false, 3.0f, false);
    fade.cancel();
    Dez::Environment* env = Dez::Environment::instance();
    Dez::ResourceManager* resources = env ? env->getResourceManager() : nullptr;
    Dez::Sound* alternate = resources ? resources->getSound("SOUND_LEVEL_GENETICSORTINGMACHINE_ALTERNATE") : nullptr;
    // A sound can only have come from an existing environment, so env needs no check of its own.
    if (alternate && env->getSoundPlayer()) env->getSoundPlayer()->fadeIn(alternate, 3.0f, true);
}

// Called repeatedly with the game time from popTime onwards; an earlier time would put the
// remaining share above 1. The pending sounds are cleared as they play, so each is heard once.
void MubBall::releaseContents(float t) {
    if (popDeathSoundPending) {
        popDeathSoundPending = false;
        playSound(SOUND_DEATH, 1.0f, false);
    }
    if (popSoundPending) {
        popSoundPending = false;
        Dez::Environment::playSound(tpl->popsound.c_str(), false, 1.0f);
    }
    // The share of the contents that should still be inside. A type without a popduration keeps it
    // at 0 and lets everything out in one call.
    float remaining = 0.0f;
    if (tpl->popduration > 0.0f) remaining = std::max(0.0f, 1.0f - (t - popTime) / tpl->popduration);
    // The type's full count is the measure, not what is left. With 10 balls, a popduration of 2
    // and 0.5 gone, the share is 0.75 and int(7.5) is 7, so three are born and the ball shrinks to
    // 0.75.
    const int total = tpl->getContainsCountTotal();
    while (!contents.empty() && int(contents.size()) > int(float(total) * remaining)) giveBirth();
    // The last birth has already made this ball dead, so there is nothing left to shrink.
    if (contents.empty()) return;
    scale = remaining;
    updateGeomSize();
}

void MubBall::giveBirth() {
    if (contents.empty()) return;
    std::unique_ptr<MubBall> child = std::move(contents.front());
    contents.erase(contents.begin());
    // A size of 30 gives a reach of 15, and d runs from -15 to 15 in whole steps. The added 1
    // keeps the remainder valid even for a reach of 0.
    const int reach = int(float(std::max(tpl->sizeX, tpl->sizeY)) * 0.5f);
    const float d = float(std::rand() % (2 * reach + 1) - reach);
    const float angle = RozAva::randomUnit() * 2.0f * float(M_PI);
    const RozAva::Vector2 p = getPosition();
    child->setPosition(p.x + d * std::cos(angle), p.y + d * std::sin(angle));
    child->setState(falling);
    // The level takes the child; without one it goes at once.
    if (level) level->add(std::move(child));
    child.reset();
    // The container dies with its last child.
    if (contents.empty()) setState(dead);
}

// --- sounds ---------------------------------------------------------------------------------

void MubBall::playSound(SoundEvent event, float volume, bool throttle) {
    if (event < 0 || event >= kSoundEventCount) return;
    const int count = soundCounts[size_t(event)];
    if (count == 0) return;
    // Any sound the ball played counts, even one that was not throttled, since they all share
    // lastSoundTime.
    if (throttle && appTime() - lastSoundTime < kSoundThrottle) return;
    Dez::Sound* sound = sounds[size_t(event)][size_t(std::rand() % count)];
    if (!sound) {
        if (ballEnv()) ballEnv()->debugLog("sound not found for event id %d\n", int(event));
        return;
    }
    if (tpl->distantsounds && levelScene && levelScene->getCamera()) {
        // At 1250 units the volume drops to three quarters. Beyond the silent distance it is 0,
        // but the sound still starts and still counts for the throttle.
        const float d = distance(getPosition(), levelScene->getCamera()->getPosition());
        volume *= std::max(0.0f, 1.0f - d / kSilentDistance);
    }
    Dez::Environment::playSound(sound, false, volume);
    lastSoundTime = appTime();
}

// --- particle effects --------------------------------------------------------------------------

void MubBall::addEffect(int index) {
    // Effects need a scene to own them, so nothing starts before addedToLevel.
    if (index < 0 || index >= tpl->getParticleEffectsCount() || !levelScene) return;
    const std::string& name = tpl->getParticleEffectId(index);
    std::unique_ptr<SimpleParticleEffect> effect = createSimpleEffect(name, tpl->getParticleEffectDepth(index));
    if (!effect) return;
    // The rfind call tests whether the name begins with "thruster"; such effects are anchored with
    // the second argument set.
    effect->setAnchor(this, name.rfind("thruster", 0) == 0);
    // The plain pointer is recorded first, because the move on the next line empties the owning
    // one.
    effects.push_back(effect.get());
    levelScene->addObject(std::move(effect));
}

int MubBall::findEffect(const std::string& name) const {
    for (size_t i = 0; i < effects.size(); ++i) {
        if (effects[i]->getId() == name) return int(i);
    }
    return -1;
}

void MubBall::removeEffect(int index) {
    if (index < 0 || index >= tpl->getParticleEffectsCount()) return;
    // The index belongs to the type's list. The running effects have their own order, so the match
    // goes by name.
    const int found = findEffect(tpl->getParticleEffectId(index));
    if (found < 0) return;
    SimpleParticleEffect* effect = effects[size_t(found)];
    effects.erase(effects.begin() + found);
    letEffectGo(effect);
}

// The scene owns the effect: it finishes the living particles and then frees
// it. One taken out of the scene went to whoever took it out.
void MubBall::letEffectGo(SimpleParticleEffect* effect) {
    effect->emitting = false;
    effect->setAnchor(nullptr, false);
    // Set after the anchor is dropped, so the effect finishes where the ball was last.
    effect->setPosition(getPosition());
}

void MubBall::updateParticleEffects(int oldState, int newState) {
    if (!levelScene) return;
    for (int i = 0; i < tpl->getParticleEffectsCount(); ++i) {
        // An effect that belongs to both states runs on without a restart.
        const bool before = tpl->particleEffectAppliesTo(i, oldState);
        const bool after = tpl->particleEffectAppliesTo(i, newState);
        if (after && !before) addEffect(i);
        if (before && !after) removeEffect(i);
    }
}

void MubBall::startEffectsFlagged(int flag, bool on) {
    for (int i = 0; i < tpl->getParticleEffectsCount(); ++i) {
        const bool flagged = flag == BallTemplate::PARTICLE_ONFIRE ? tpl->particleEffectAppliesToOnFire(i)
                                                                   : tpl->particleEffectAppliesToSleeping(i);
        if (!flagged) continue;
        // The current state may already have started this effect, and a second one of the same
        // name must not be added.
        if (on && findEffect(tpl->getParticleEffectId(i)) < 0) addEffect(i);
        if (!on) removeEffect(i);
    }
}

void MubBall::cancelParticleEffects() {
    // The pointers are dropped right after, as the scene may free the effects at any later time.
    for (SimpleParticleEffect* effect : effects) letEffectGo(effect);
    effects.clear();
}

// --- the level -----------------------------------------------------------------------------------

void MubBall::addedToLevel(LevelModel* addedTo) {
    // Scene and level are set first because addEffect needs the scene. The loop then starts the
    // effects of the state the ball already had, which setState skipped while there was no scene.
    level = addedTo;
    levelScene = addedTo->getScene();
    for (int i = 0; i < tpl->getParticleEffectsCount(); ++i) {
        if (tpl->particleEffectAppliesTo(i, state)) addEffect(i);
    }
    if (!discovered) startEffectsFlagged(BallTemplate::PARTICLE_SLEEPING, true);
    setAutoDisable(tpl->autodisable);
}

void MubBall::removedFromLevel() {
    // The effects stay behind in the scene to finish. With the scene pointer cleared, later state
    // changes start no new ones.
    cancelParticleEffects();
    levelScene = nullptr;
    level = nullptr;
}
