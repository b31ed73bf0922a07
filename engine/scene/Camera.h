#pragma once

#include <string>

#include "engine/core/Vector2.h"
#include "engine/scene/SceneObject.h"

namespace Dez {

// The perspective camera of a scene: it stands at its depth (800) looking at
// the plane of depth 0, its position is the world point at the centre of the
// drawing surface, and objects of greater depth are nearer and so larger. It
// also holds the panning velocity and the zoom state of the level's camera
// control. Sizes come from the environment's drawing surface.
class Camera : public SceneObject {
public:
    explicit Camera(const std::string& id);
    // Copies the view (field of view, zoom, base zoom and limits); the shake
    // offset and the velocities start at zero.
    Camera(const Camera& other);
    ~Camera() override = default;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    // The position plus the shake offset.
    const RozAva::Vector2& getPosition() override;
    // Ignored when either coordinate is NaN.
    void setPosition(float x, float y) override;
    void setPosition(const RozAva::Vector2& p) override;
    void setOffset(float x, float y) { offset = RozAva::Vector2(x, y); }
    const RozAva::Vector2& getOffset() const { return offset; }

    // Pixels per world unit at depth 0.
    float getZoom();
    float getBaseZoom() const { return baseZoom; }
    float getWorldViewWidth();
    float getWorldViewHeight();
    // Clamped to the zoom limits; the absolute zoom becomes zoom * base zoom.
    void setZoom(float z);
    void setZoomLimits(float min, float max);
    // Beyond its limits the base zoom gives only a fifth; tick() pulls it back.
    void setBaseZoom(float b);
    void setBaseZoomLimits(float min, float max);
    void setFov(float f);
    float getFov() const { return fov; }

    RozAva::Vector2 worldToScreen(const RozAva::Vector2& p, float z);
    RozAva::Vector2 screenToWorld(const RozAva::Vector2& s, float z);
    bool canSee(const RozAva::Vector2& p, float z, float margin);
    bool canSee(const RozAva::Vector2& p, float z, float marginX, float marginY);

    RozAva::Vector2& getVel() { return vel; }
    void setVel(const RozAva::Vector2& v) { vel = v; }
    const RozAva::Vector2& getTargetVel() const { return targetVel; }
    void setTargetVel(const RozAva::Vector2& v) { targetVel = v; }

    using SceneObject::tick;
    // Eases the velocity toward the target velocity and springs the base zoom
    // back inside its limits. The caller moves the camera by the velocity.
    void tick(float dt);

private:
    void updateFov();

    float zoom = 1.0f;
    float baseZoom = 1.0f;
    float fov = 0.9272952f;
    float tanHalfFov = 0.5f;
    float minZoom = 0.0f;
    float maxZoom;
    float minBaseZoom = 0.0f;
    float maxBaseZoom;
    RozAva::Vector2 offset;
    RozAva::Vector2 shakenPosition;
    RozAva::Vector2 targetVel;
    RozAva::Vector2 vel;
};

}  // namespace Dez
