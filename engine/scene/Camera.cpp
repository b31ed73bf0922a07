/*
 * Projects between world points and surface pixels, and keeps the zoom, base zoom and panning
 * velocity behind that view. The two zooms multiply into one field of view in updateFov(); the
 * projections and getZoom() work from its half-angle tangent alone, so fov and tanHalfFov have to
 * change together. Both projections start from getPosition() and so include the shake offset.
 */
#include "engine/scene/Camera.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"

namespace Dez {

namespace {

constexpr float kCameraDepth = 800.0f;  // world units from the plane at depth 0

Graphics* surface() {
    Environment* environment = Environment::instance();
    return environment ? environment->getGraphics() : nullptr;
}

int surfaceWidth() {
    Graphics* g = surface();
    return g ? g->getWidth() : 0;
}

int surfaceHeight() {
    Graphics* g = surface();
    return g ? g->getHeight() : 0;
}

}  // namespace

Camera::Camera(const std::string& id) : SceneObject(id, kCameraDepth), maxZoom(FLT_MAX), maxBaseZoom(FLT_MAX) {}

Camera::Camera(const Camera& other)
    : SceneObject(other),
      zoom(other.zoom),
      baseZoom(other.baseZoom),
      minZoom(other.minZoom),
      maxZoom(other.maxZoom),
      minBaseZoom(other.minBaseZoom),
      maxBaseZoom(other.maxBaseZoom) {
    if (!std::isnan(other.fov)) {
        fov = other.fov;
        tanHalfFov = other.tanHalfFov;
    }
}

std::unique_ptr<RozAva::Cloneable> Camera::clone(CopyMap* map) {
    return recorded(std::make_unique<Camera>(*this), map);
}

const RozAva::Vector2& Camera::getPosition() {
    const RozAva::Vector2& p = SceneObject::getPosition();
    // The sum lives in a member because a reference is returned; the next call overwrites it, so
    // the projections take a copy.
    shakenPosition = p + offset;
    return shakenPosition;
}

void Camera::setPosition(float x, float y) {
    if (std::isnan(x) || std::isnan(y)) return;
    SceneObject::setPosition(x, y);
}

void Camera::setPosition(const RozAva::Vector2& p) {
    setPosition(p.x, p.y);
}

float Camera::getZoom() {
    return float(surfaceWidth()) / (2.0f * depth * tanHalfFov);
}

float Camera::getWorldViewWidth() {
    return float(surfaceWidth()) / getZoom();
}

float Camera::getWorldViewHeight() {
    return float(surfaceHeight()) / getZoom();
}

void Camera::setZoom(float z) {
    // A NaN z ends up as minZoom, since std::max keeps its first argument when the comparison
    // fails. If the limits cross, maxZoom wins.
    zoom = std::min(maxZoom, std::max(minZoom, z));
    updateFov();
}

void Camera::setZoomLimits(float min, float max) {
    minZoom = min;
    maxZoom = max;
}

void Camera::setBaseZoom(float b) {
    if (std::isnan(b)) return;
    // With a lower limit of 1, asking for 0.5 gives 1 - 0.5 * 0.2 = 0.9; with an upper limit of 2,
    // asking for 3 gives 2.2.
    if (b < minBaseZoom) b = minBaseZoom + (b - minBaseZoom) * 0.2f;
    if (b > maxBaseZoom) b = maxBaseZoom + (b - maxBaseZoom) * 0.2f;
    baseZoom = b;
    updateFov();
}

void Camera::setBaseZoomLimits(float min, float max) {
    minBaseZoom = min;
    maxBaseZoom = max;
}

void Camera::updateFov() {
    // Inverts getZoom(): the tangent is chosen so that the pixels per unit at depth 0 come to zoom
    // * baseZoom. At width 800, depth 800 and a combined zoom of 2 it is 400 / 800 / 2 = 0.25.
    const float a = float(surfaceWidth() / 2) / depth / (zoom * baseZoom);
    const float result = float(2.0 * std::atan(double(a)));
    if (std::isnan(result)) return;
    fov = result;
    tanHalfFov = std::tan(fov * 0.5f);
}

void Camera::setFov(float f) {
    if (std::isnan(f)) return;
    // Leaves zoom and baseZoom as they are, so the next updateFov() replaces this value.
    fov = f;
    tanHalfFov = std::tan(f * 0.5f);
}

RozAva::Vector2 Camera::worldToScreen(const RozAva::Vector2& p, float z) {
    const int w = surfaceWidth();
    const int h = surfaceHeight();
    const RozAva::Vector2 c = getPosition();
    const float d = depth - z;
    // f / d is the pixels per unit at depth z: with f = 800, z = 0 gives 1 and z = 400 gives 2. z
    // has to stay below the camera's depth, where d would be 0. Screen y grows downwards, hence
    // the minus sign.
    const float f = float(w) / (2.0f * tanHalfFov);
    return RozAva::Vector2(float(w / 2) + (p.x - c.x) * f / d, float(h / 2) - (p.y - c.y) * f / d);
}

RozAva::Vector2 Camera::screenToWorld(const RozAva::Vector2& s, float z) {
    const int w = surfaceWidth();
    const int h = surfaceHeight();
    const RozAva::Vector2 c = getPosition();
    const float d = depth - z;
    const float f = float(w) / (2.0f * tanHalfFov);
    return RozAva::Vector2(c.x + (s.x - float(w) * 0.5f) * d / f, c.y - (s.y - float(h) * 0.5f) * d / f);
}

bool Camera::canSee(const RozAva::Vector2& p, float z, float margin) {
    return canSee(p, z, margin, margin);
}

bool Camera::canSee(const RozAva::Vector2& p, float z, float marginX, float marginY) {
    const RozAva::Vector2 s = worldToScreen(p, z);
    // The margins are in pixels; with margin 0, a point exactly on the edge doesn't count as
    // visible.
    return s.x + marginX > 0 && s.x - marginX < float(surfaceWidth()) && s.y + marginY > 0 &&
           s.y - marginY < float(surfaceHeight());
}

void Camera::tick(float dt) {
    Environment* environment = Environment::instance();
    const float accel = environment ? environment->getPanningAcceleration() : 0.0f;
    const float s = float(surfaceHeight()) / 600.0f;

    if (vel.x != targetVel.x || vel.y != targetVel.y) {
        RozAva::Vector2 delta(targetVel.x - vel.x, targetVel.y - vel.y);
        const float len = std::sqrt(delta.x * delta.x + delta.y * delta.y);
        const float stepLength = accel * s * dt;
        // Landing on the target when the step would pass it keeps the velocity from swinging
        // around it.
        if (stepLength > len) {
            vel = targetVel;
        } else {
            if (len != 0.0f) delta = delta / len;
            vel.x += delta.x * stepLength;
            vel.y += delta.y * stepLength;
        }
    }

    if (baseZoom > maxBaseZoom) {
        const float excess = baseZoom - maxBaseZoom;
        // Takes off a fifth of the excess per call: with a limit of 2, 2.2 goes to 2.16, then
        // 2.128. The last hundredth goes at once, as the steps alone would only creep closer.
        baseZoom = excess < 0.01f ? maxBaseZoom : baseZoom - excess * 0.2f;
        updateFov();
    }
    if (baseZoom < minBaseZoom) {
        const float shortfall = minBaseZoom - baseZoom;
        baseZoom = shortfall < 0.01f ? minBaseZoom : baseZoom + shortfall * 0.2f;
        updateFov();
    }
}

}  // namespace Dez
