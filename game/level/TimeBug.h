#pragma once

#include <memory>

#include "engine/core/Vector2.h"
#include "engine/scene/SceneObject.h"

class LevelHost;
class LevelModel;
class MubBall;
class SimpleParticleEffect;

// A small bug released by a kept move. It drifts toward points along the
// screen's edges, drawn as a ball of the type "TimeBug" with a fizz trailing
// it; clicking it starts the undo flash, which puts the level back as it was
// before the move. Once the level is over it flies off the screen and
// finishes. Its scene owns it; the level only lists it.
class TimeBug : public Dez::SceneObject {
public:
    static constexpr float kClickDelay = 1.5f;  // seconds
    static constexpr float kMaxPressTime = 0.5f;  // seconds

    // The level is the one the bug was released in.
    TimeBug(LevelModel& level, float depth);
    TimeBug(const TimeBug& other);
    TimeBug& operator=(const TimeBug&) = delete;
    ~TimeBug() override;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    // The copy belongs to the copy of its level.
    void remap(CopyMap& map) override;
    // True once an inactive bug has left the view.
    bool tick() override;
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;
    void handleAdd(Dez::Scene* added) override;
    void handleRemove(Dez::Scene* removed) override;
    void mouseEnter(Dez::Mouse* mouse) override;
    void mouseLeave(Dez::Mouse* mouse) override;
    void mouseDown(Dez::Mouse* mouse, const RozAva::Vector2& p, int button) override;
    void mouseUp(Dez::Mouse* mouse, const RozAva::Vector2& p, int button) override;

    // An inactive bug heads one screen width further out.
    void setActive(bool value);
    // A point in a band along the top, left or right edge, preferably near the bug.
    void chooseNewTarget();

    bool isActive() const { return active; }
    bool isHovered() const { return hovered; }
    bool isPressed() const { return pressed; }
    bool willTickBall() const { return tickBall; }
    const RozAva::Vector2& getTarget() const { return target; }
    void setTarget(const RozAva::Vector2& t) { target = t; }
    const RozAva::Vector2& getVelocity() const { return velocity; }
    MubBall* getBall() const { return ball.get(); }
    SimpleParticleEffect* getFizz() const { return fizz.get(); }
    float getCreationTime() const { return creationTime; }

private:
    // The clicking rules shared by press and release.
    bool acceptsClickFrom(Dez::Mouse* mouse) const;

    LevelHost& host;
    LevelModel* level;
    std::unique_ptr<MubBall> ball;
    bool tickBall = true;
    bool active = true;
    bool hovered = false;
    RozAva::Vector2 target;
    RozAva::Vector2 velocity;
    std::unique_ptr<SimpleParticleEffect> fizz;
    float creationTime;
    bool pressed = false;
    float pressTime = -1.0f;
};
