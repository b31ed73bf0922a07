#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "physics/Body.h"

class BallPart;
class BallTemplate;
class LevelModel;
class MubStrand;
class Pipe;
class SimpleParticleEffect;

namespace Dez {
class Camera;
class Graphics;
class Image;
class Scene;
class Sound;
}  // namespace Dez

namespace RozAva {
class Function;
class TickClock;
}

namespace ZezuZod {
class Motor;
}

// One ball of a level: a physics body made from its ball type, with a state
// machine of 14 states (each with its collision bits, damping, pupils and
// particle effects), the strands that hold it, a rolling motor, fire, a life
// span, balls inside it that come out when it pops, and per-event sounds.
// It walks by its motor, climbs along strands toward lower path values and
// rides the exit pipe.
//
// A ball runs on the clock it was made with, read once per update, and asks
// the level it was added to (and through it the game that plays it).
class MubBall : public ZezuZod::Body {
public:
    // Tables indexed by state have 14 entries; the particle-effect state sets
    // of a type have two more flags, for a sleeping ball and a burning one.
    enum State : int {
        walking = 0,
        climbing = 1,
        falling = 2,
        dragging = 3,
        attached = 4,
        detaching = 5,
        dragging_attached = 6,
        standing = 7,
        stuck = 8,
        stuck_attached = 9,
        stuck_detaching = 10,
        pipe = 11,
        tank = 12,
        dead = 13,
    };
    // The state of a ball whose constructor has not set one yet.
    static constexpr int kNoState = 999;

    // The occasions on which a ball plays a sound; ball files name them by
    // the lower-case word after SOUND_.
    enum SoundEvent : int {
        SOUND_THROW = 0,
        SOUND_DROP = 1,
        SOUND_PICKUP = 2,
        SOUND_MARKER = 3,
        SOUND_ATTACH = 4,
        SOUND_ATTACHCLOSER = 5,
        SOUND_DETACHING = 6,
        SOUND_DETACHED = 7,
        SOUND_SNAP = 8,
        SOUND_DEATH = 9,
        SOUND_SUCTION = 10,
        SOUND_IGNITE = 11,
        SOUND_EXTINGUISH = 12,
        SOUND_DETONATE = 13,
        SOUND_COLLIDEGEOM = 14,
        SOUND_COLLIDESAME = 15,
        SOUND_COLLIDEDIFF = 16,
    };
    static constexpr int kSoundEventCount = 17;
    static constexpr int kMaxSoundsPerEvent = 16;

    enum Shape : int { SHAPE_CIRCLE = 0, SHAPE_RECTANGLE = 1 };

    // Where the pupils of every eye look.
    enum PupilState : int {
        PUPIL_RANDOM = 0,    // a glance in one random direction, until it ends
        PUPIL_MOTION = 1,    // along the ball's motion
        PUPIL_CENTERED = 2,  // straight ahead
        PUPIL_POINTER = 3,   // at the nearest pointer
        PUPIL_LOOK_AT = 4,   // at a chosen point
    };

    // Collision categories of balls, geometry, strands and explosions.
    static constexpr unsigned long CATEGORY_FALLING = 1;
    static constexpr unsigned long CATEGORY_WALKING = 2;
    static constexpr unsigned long CATEGORY_CLIMBING = 4;
    static constexpr unsigned long CATEGORY_ATTACHED = 8;
    static constexpr unsigned long CATEGORY_DRAGGING = 16;
    static constexpr unsigned long CATEGORY_STATIC_GEOM = 32;
    static constexpr unsigned long CATEGORY_STATIC_GEOM2 = 64;
    static constexpr unsigned long CATEGORY_MOVING_GEOM = 128;
    static constexpr unsigned long CATEGORY_STOPSIGN = 256;
    static constexpr unsigned long CATEGORY_STRAND = 512;
    static constexpr unsigned long CATEGORY_TANK = 1024;
    static constexpr unsigned long CATEGORY_NODRAG_GEOM = 2048;

    // Body tags that balls set and test, shared with the level's rules.
    static const char* const TAG_UNWALKABLE;
    static const char* const TAG_WALKABLE;
    static const char* const TAG_MOSTLYDEADLY;
    static const char* const TAG_DETACHING;

    // A new effect of the effects file's named template, not in a scene; null
    // when there is no effects factory, no such template or it is not simple.
    static std::unique_ptr<SimpleParticleEffect> createSimpleEffect(const std::string& name, float depth);

    // The clock outlives the ball.
    MubBall(const std::string& id, BallTemplate* tpl, const RozAva::TickClock& clock);
    ~MubBall() override;
    MubBall& operator=(const MubBall&) = delete;

    // --- the body ----------------------------------------------------------
    bool tick() override;
    float getFriction() override;
    float getStickiness() override;
    void addForce(float fx, float fy) override;
    void addForce(const RozAva::Vector2& force) override;
    bool canStick() override;
    bool canStickTo(ZezuZod::Body* other) override;
    bool isSticky() override;
    void addedToWorld(ZezuZod::World* world) override;
    void removedFromWorld() override;
    bool isStatic() override;
    void setIsStatic(bool) override {}
    void handleStickyCollision(ZezuZod::Body* other, const RozAva::Vector2& pos,
                               const RozAva::Vector2& normal) override;
    void handleNonStickyCollision(ZezuZod::Body* other, const RozAva::Vector2& pos,
                                  const RozAva::Vector2& normal) override;
    bool allowsJointCollisions() override { return true; }
    bool isGhost(ZezuZod::Body* other) override;
    bool isStackingBall() override;
    bool isGeom() override { return false; }
    float getMass() override;
    float getKineticEnergy() override;
    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override;

    // --- strands -------------------------------------------------------------
    bool canAttach(bool force);
    bool isAttached() const { return !strands.empty(); }
    bool isAttachedActively() const;
    bool isAttachedInactively() const;
    bool isAttachedTo(MubBall* other) const;
    void attach(MubStrand* strand);
    void detach(MubStrand* strand);
    int getStrandCount() const { return int(strands.size()); }
    MubStrand* getStrand(int i) const { return strands[size_t(i)]; }
    bool isDeadEnd() const;
    float getDragMassFactor() const;
    // Sticks the ball to a host (or, with null, frees it) and moves it to the
    // matching stuck or free state.
    void setHostBody(ZezuZod::Body* host, const RozAva::Vector2* point);

    // --- queries -------------------------------------------------------------
    BallTemplate* getTemplate() const { return tpl; }
    State getState() const { return state; }
    bool isDiscovered() const { return discovered; }
    bool isInvulnerable() const;
    float getRadius() const;
    bool containsCoord(const RozAva::Vector2& point, float margin);
    bool isDraggable() const;
    bool isDetachable() const;
    bool canFling();
    bool canSpawn() const;
    // A new ball of the spawn type, not in a level; null without one.
    std::unique_ptr<MubBall> spawn() const;
    bool canAutoAttach() const;
    bool isDetaching() const { return state == detaching || state == stuck_detaching; }
    bool isFlammable() const;
    bool isOnFire() const { return onFire; }
    bool canPropagateFire() const;
    bool isExploded() const;
    bool affectsAutoBounds();
    bool isTemporarilyInflammable() const { return temporarilyInflammable; }
    bool isPopped() const { return popped; }
    int getContentsCount() const { return int(contents.size()); }
    MubBall* getContents(int i) const { return contents[size_t(i)].get(); }
    float getFallStartTime() const { return fallStartTime; }
    void setFallStartTime(float t) { fallStartTime = t; }
    float getDeathTime() const { return deathTime; }
    float getNoClimbUntil() const { return noClimbUntil; }
    const RozAva::Vector2& getContactNormal() const { return contactNormal; }
    float getWalkSpeed() const { return walkSpeed; }
    float getClimbSpeed() const { return climbSpeed; }
    ZezuZod::Motor* getMotor() const { return motor; }
    Dez::Scene* getLevelScene() const { return levelScene; }
    const RozAva::TickClock& getClock() const { return *clock; }

    // --- changes -------------------------------------------------------------
    void setState(State newState);
    void setDiscovered(bool on);
    // False when the ball cannot burn now or already burns as asked.
    bool setOnFire(bool on);
    void setTemporarilyInflammable(bool) { temporarilyInflammable = true; }
    // False for a ball without contents or one already popped.
    bool pop(bool killContents);
    void giveBirth();
    void setDampeningEnabled(bool on);
    void setThrustDirection(const RozAva::Vector2& direction);
    const RozAva::Vector2& getThrustDirection() const { return thrustDirection; }
    void setFlingForce(const RozAva::Vector2& force) { flingForce = force; }
    const RozAva::Vector2& getFlingForce() const { return flingForce; }
    void setDragPoint(const RozAva::Vector2& point) { dragPoint = point; }
    const RozAva::Vector2& getDragPoint() const { return dragPoint; }
    void setDragAngle(float angle) { dragAngle = angle; }
    float getDragAngle() const { return dragAngle; }
    void setTimeOfDeath(float time) { deathTime = time; }
    void storePosition(bool shift);
    const RozAva::Vector2& getStoredPosition(bool previous) const;
    void updatePosition() { dirty = true; }

    // --- particle effects ------------------------------------------------------
    void addEffect(int index);
    void removeEffect(int index);
    void updateParticleEffects(int oldState, int newState);
    void cancelParticleEffects();
    int getEffectCount() const { return int(effects.size()); }
    SimpleParticleEffect* getEffect(int i) const { return effects[size_t(i)]; }

    // --- the level -------------------------------------------------------------
    void addedToLevel(LevelModel* level);
    void removedFromLevel();
    void playSound(SoundEvent event, float volume, bool throttle);
    void detonate() {}
    void dump() {}

    // --- movement --------------------------------------------------------------
    void climb();
    void setPath(MubStrand* strand, bool reversed);
    MubStrand* getNextPathEdge();
    bool canClimb() const;
    void doNotClimb(float seconds);
    bool isClimbing() const { return state == climbing; }
    bool isWalking() const { return state == walking; }
    bool isBetween(MubBall* a, MubBall* b) const;
    MubBall* getPathStart() const;
    MubBall* getPathEnd() const;
    RozAva::Vector2 getPathVector() const;
    MubStrand* getClimbStrand() const { return climbStrand; }
    bool isClimbReversed() const { return climbReversed; }
    float getClimbProgress() const { return climbProgress; }
    float getPathValue() const { return pathValue; }
    void setPathValue(float value) { pathValue = value; }
    void updateAndPropagatePathValue(int depth);
    void stopWalking() { speedMultiplier = 0.0f; }
    void startWalking() { speedMultiplier = 1.0f; }
    void setPipe(Pipe* p);
    Pipe* getPipe() const { return pipeRef; }
    int getPipeSegment() const { return pipeSegment; }
    float getPipeProgress() const { return pipeProgress; }
    bool reachedEndOfPipe() const;
    void remapMotor(CopyMap& map);
    const RozAva::Vector2& getLastCheckPosition() const { return lastCheckPosition; }

    // --- looks -------------------------------------------------------------------
    void setPupilState(PupilState s);
    PupilState getPupilState() const { return pupilState; }
    void lookAt(const RozAva::Vector2& point);
    const RozAva::Vector2& getLookTarget() const { return lookTarget; }
    void setGhostEnabled(bool on) { ghostEnabled = on; }
    bool isGhostEnabled() const { return ghostEnabled; }
    void setGhostPosition(const RozAva::Vector2& p) { ghostPosition = p; }
    const RozAva::Vector2& getGhostPosition() const { return ghostPosition; }
    void updateGeomSize();
    BallPart* getBodyPart() const;
    int getPartCount() const { return int(parts.size()); }
    BallPart* getPart(int i) const { return parts[size_t(i)].get(); }
    float getScale() const { return scale; }
    void setScale(float s) { scale = s; }
    void setScaleFunction(RozAva::Function* f);
    RozAva::Function* getScaleFunction() const { return scaleFunction; }
    float getSizeFactor() const { return sizeFactor; }
    float getEyeOpenness() const { return eyeOpenness; }
    Dez::Image* getShadowImage() const { return shadowImage; }
    Dez::Image* getMarkerDragImage() const { return markerDragImage; }
    Dez::Image* getMarkerDetachImage() const { return markerDetachImage; }
    float getMarkerRotSpeed() const { return markerRotSpeed; }
    // The type has a shadow image and the ball is in a physics world.
    bool isShadowVisible() const;
    // The world position of the pointer nearest the ball (through the tank's
    // camera for a ball in the tank); FLT_MAX on both axes when none is known.
    RozAva::Vector2 getClosestMouseWorldPos();
    // Draws the parts at the camera's view of the ball, offset by (dx, dy)
    // pixels; without a camera world points are used as they are, y negated.
    void draw(Dez::Graphics* g, Dez::Camera* camera, float dx, float dy);
    float getBlinkStart(int slot) const { return blinkStart[slot]; }
    float getBlinkEnd(int slot) const { return blinkEnd[slot]; }
    static constexpr int kBlinkSlots = 3;

    // Written by the level: a ball held for a fling, the last ball-ball
    // contact, and how many time bugs the ball may still bring when an undo
    // point is kept on its attachment.
    bool flinging = false;
    float lastBallContactTime = 0.0f;
    int timeBugSpawns = 1;

private:
    using SoundTable = std::array<std::array<Dez::Sound*, kMaxSoundsPerEvent>, kSoundEventCount>;

    MubBall(const MubBall& other);

    // Construction
    void makeContents();
    void addShapeGeom();
    void fillSoundTable();
    void lookUpImages();

    // Looks, once per update (MubBallLooks.cpp)
    void updateEyeOpenness();
    void updatePulse(float now);
    void updateParts(float now);
    void updateBlinks(float now);
    RozAva::Vector2 leanVector() const;
    void drawOnce(Dez::Graphics* g, Dez::Camera* camera, float dx, float dy, const RozAva::Vector2& centre);

    // State
    void applyCollisionBitsOf(State s);
    void applyDragMass();
    void applyAntiGravity();
    void switchAnimations();
    void setStrandsOnFire();

    // Movement (the tick's steps)
    void limitTankSpeed();
    void burn(float now);
    void leaveBurningStrand(float now);
    void tickMotor();
    void turnClimberUpright();
    void checkTurnAround();
    void tickPipe();
    void releaseContents(float now);
    void switchToAlternateMusic();
    void askToUndelete();
    void spreadDiscovery();
    void fallWhenUnsupported();
    bool touchesNothing();
    void thrust();
    void finishClimb(MubBall* end);

    // Effects
    void letEffectGo(SimpleParticleEffect* effect);
    void startEffectsFlagged(int flag, bool on);
    int findEffect(const std::string& name) const;

    float now() const;
    // The game time as it runs, for looks timed outside the update.
    float liveNow() const;
    float distanceToClosestBall(const RozAva::Vector2& p);

    BallTemplate* tpl;
    const RozAva::TickClock* clock;
    State state = State(kNoState);
    int tickCount = 0;
    bool discovered = true;
    float fallStartTime;
    float noClimbUntil = 0.0f;

    // The motor, and the same one while this ball owns it: from the start for
    // a new ball, only once remapped for a copy that shares the original's.
    // The world the ball is in holds the motor meanwhile.
    ZezuZod::Motor* motor = nullptr;
    std::unique_ptr<ZezuZod::Motor> ownedMotor;
    float walkSpeed = 0.0f;
    float climbSpeed = 0.0f;
    float speedMultiplier = 1.0f;
    RozAva::Vector2 contactNormal;

    std::vector<MubStrand*> strands;
    MubStrand* climbStrand = nullptr;
    bool climbReversed = false;
    float climbProgress = 0.0f;
    Pipe* pipeRef = nullptr;
    int pipeSegment = 0;
    float pipeProgress = 0.0f;
    float pathValue = -1.0f;
    RozAva::Vector2 lastCheckPosition;

    RozAva::Vector2 dragPoint;
    float dragAngle = 0.0f;
    RozAva::Vector2 storedPosition;
    RozAva::Vector2 previousStoredPosition;
    RozAva::Vector2 flingForce;
    RozAva::Vector2 thrustDirection;

    bool onFire = false;
    float ignitionTime = 0.0f;
    float strandIgniteTime = 0.0f;
    bool temporarilyInflammable = false;

    float deathTime;
    std::vector<std::unique_ptr<MubBall>> contents;
    bool popped = false;
    float popTime;
    bool popDeathSoundPending = false;
    bool popSoundPending = false;
    float lastSoundTime = -1e9f;

    std::vector<std::unique_ptr<BallPart>> parts;
    float sizeFactor = 1.0f;
    float scale = 1.0f;
    RozAva::Function* scaleFunction = nullptr;
    float scaleFunctionStart = 0.0f;
    float eyeOpenness = 0.0f;
    PupilState pupilState = PUPIL_MOTION;
    PupilState savedPupilState = PUPIL_MOTION;
    float pupilChangeTime = 0.0f;
    RozAva::Vector2 lookTarget;
    float blinkStart[kBlinkSlots] = {-1, -1, -1};
    float blinkEnd[kBlinkSlots] = {-1, -1, -1};
    bool ghostEnabled = false;
    RozAva::Vector2 ghostPosition;
    Dez::Image* shadowImage = nullptr;
    Dez::Image* markerDragImage = nullptr;
    Dez::Image* markerDetachImage = nullptr;
    float markerRotSpeed;

    std::vector<SimpleParticleEffect*> effects;  // in the level's scene, which owns them
    // A copy points at the original's effects until it is remapped; until
    // then it must not let them go.
    bool effectsShared = false;
    Dez::Scene* levelScene = nullptr;
    LevelModel* level = nullptr;
    SoundTable sounds{};
    std::array<int, kSoundEventCount> soundCounts{};
};
