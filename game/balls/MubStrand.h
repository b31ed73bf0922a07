#pragma once

#include <memory>

#include "physics/Spring.h"

class BallTemplate;
class MubBall;
class SimpleParticleEffect;

namespace Dez {
class Image;
}

// The springy link between two balls of a structure. Its stiffness follows
// its length (the shortest strands are the stiffest); it grows to its type's
// shortest length and shrinks to its resting length, breaks after being
// overloaded for 51 updates in a row, burns from end to end, fades in when
// made, counts the balls climbing on it, and, when its creator switches its
// geometry on, carries a thin collision box that only geometry touches.
//
// The two balls are also the spring's ends. A ball that leaves the world makes
// the spring forget that end (and go inactive) while the strand stays on the
// ball's list until it is detached; a ball that is deleted takes itself off
// its strands, and a strand that is deleted takes itself off its balls.
class MubStrand : public ZezuZod::Spring {
public:
    MubStrand(BallTemplate* tpl, MubBall* ball0, MubBall* ball1);
    // With a given natural length; the constant it is given is replaced by
    // the one that length gives.
    MubStrand(BallTemplate* tpl, MubBall* ball0, MubBall* ball1, float constant, float length);
    ~MubStrand() override;
    MubStrand& operator=(const MubStrand&) = delete;

    bool tick() override;
    void addForce(float, float) override {}
    void addForce(const RozAva::Vector2&) override {}
    void addedToWorld(ZezuZod::World* world) override;
    void removedFromWorld() override;
    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override;
    float applyForces() override;
    void setIsActive(bool on) override { Spring::setIsActive(on); }
    void setNaturalLength(float length) override;
    void handleCollision(ZezuZod::Body* other, const RozAva::Vector2& point, const RozAva::Vector2& normal);

    // Takes the strand off both balls and forgets them.
    void detach();
    // Forgets a ball that is going away, without touching it.
    void forgetBall(MubBall* ball);
    MubBall* getOtherEnd(MubBall* ball) const;
    MubBall* getBall0() const { return ends[0]; }
    MubBall* getBall1() const { return ends[1]; }
    BallTemplate* getTemplate() const { return tpl; }
    bool isWalkable() const;
    // Where the current length lies between the type's shortest and longest
    // lengths (0 when the type gives no range).
    float getNormalizedLength();
    Dez::Image* getImage() { return isActive() ? activeImage : inactiveImage; }
    Dez::Image* getBurntImage() const { return burntImage; }

    // Lights the strand at the end of fromBall, or puts it out.
    void setOnFire(bool on, MubBall* fromBall);
    bool isFlammable() const;
    // The flame exists (until its last particle is gone).
    bool isBurning() const { return fireEffect != nullptr; }
    bool isBurnt() const { return burnt; }
    float getFireProgress() const { return fireProgress; }
    bool burnsBackwards() const { return burnsBackward; }
    SimpleParticleEffect* getFireEffect() const { return fireEffect.get(); }

    void setVanishingFactor(float f) { vanishingFactor = f; }
    float getVanishingFactor() const { return vanishingFactor; }

    // The collision box; each does nothing while the geometry switch is off.
    void createGeom();
    void updateGeom();
    void destroyGeom();

    // The spring constant that a strand of this type has at a length.
    static float constantFor(const BallTemplate* tpl, float length);

    // A copy of a strand that carries a ball holds the ball's copy it made
    // until the level's copy takes it over; null for any other strand.
    std::unique_ptr<MubBall> handOverInnerBallCopy();

    MubBall* innerBall = nullptr;  // carried inside, not in the world; owned by the level (LevelModel::carry)
    bool hilited = false;
    bool killed = false;
    bool geomEnabled = false;
    bool geomIntersecting = false;
    int overloadCount = 0;
    bool broken = false;
    int climbers = 0;

private:
    MubStrand(const MubStrand& other);

    void lookUpImages();
    void burnOn();
    void setConstantsFor(float length);

    BallTemplate* tpl;
    MubBall* ends[2];
    Dez::Image* activeImage = nullptr;
    Dez::Image* inactiveImage = nullptr;
    Dez::Image* burntImage = nullptr;
    float vanishingFactor = 1.0f;
    bool burnt = false;
    float fireProgress = 0.0f;
    bool burnsBackward = false;
    std::unique_ptr<SimpleParticleEffect> fireEffect;
    // The copy of the original's inner ball, which innerBall points at once
    // remapped.
    std::unique_ptr<MubBall> innerBallCopy;
};
