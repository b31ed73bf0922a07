/*
 * Gives a scene object its default behaviour: drawing and finishing are left to the drawable, hit
 * tests to the boundary, and either may be absent. The drawable in use is a raw pointer beside an
 * owning one, and setDrawable, lendDrawable and the copy constructor keep the two in step.
 * handleAdd sets the scene pointer and handleRemove clears it; only while it is set does a depth
 * change reach a scene.
 */
#include "engine/scene/SceneObject.h"

#include <cmath>

#include "engine/core/Boundary.h"
#include "engine/scene/Drawable.h"
#include "engine/scene/Scene.h"

namespace Dez {

SceneObject::SceneObject(const std::string& id, float depth) : id(id), depth(depth) {}

// The scene pointer is not copied and keeps its null default, so a copy belongs to no scene until
// its own handleAdd.
SceneObject::SceneObject(const SceneObject& other)
    : Positionable(other),
      id(other.id),
      overlay(other.overlay),
      overlay2(other.overlay2),
      depth(other.depth),
      visible(other.visible),
      transient(other.transient),
      boundary(other.boundary ? other.boundary->clone() : nullptr),
      context(other.context),
      // The clone is the copy's alone, whoever owned the source's drawable.
      ownedDrawable(other.drawable ? other.drawable->clone() : nullptr) {
    drawable = ownedDrawable.get();
}

SceneObject::~SceneObject() = default;

std::unique_ptr<RozAva::Cloneable> SceneObject::clone(CopyMap* map) {
    return recorded(std::make_unique<SceneObject>(*this), map);
}

void SceneObject::remap(CopyMap& map) {
    Positionable::remap(map);
}

// Each update marks the position stale, so the next getPosition() recomputes it. Without a
// drawable the answer is false: such an object never finishes by itself.
bool SceneObject::tick() {
    dirty = true;
    return drawable ? drawable->tick() : false;
}

bool SceneObject::isVisible() {
    return visible;
}

void SceneObject::setVisible(bool value) {
    visible = value;
}

void SceneObject::setContext(Context value) {
    context = value;
}

void SceneObject::draw(Graphics* g, Camera* camera) {
    if (drawable && visible) drawable->draw(g, camera, this, context == CONTEXT_SCREEN);
}

void SceneObject::setTransient(bool value) {
    transient = value;
}

bool SceneObject::isTransient() {
    return transient;
}

void SceneObject::handleAdd(Scene* added) {
    scene = added;
}

void SceneObject::handleRemove(Scene*) {
    scene = nullptr;
}

bool SceneObject::contains(const RozAva::Vector2& point, float margin) {
    if (!boundary) return false;
    const RozAva::Vector2& origin = getPosition();
    RozAva::Vector2 local(point.x - origin.x, point.y - origin.y);
    const float rotation = getRotation();
    if (rotation != 0.0f) {
        // Into the object's own frame: turn back by its rotation.
        const double s = std::sin(-double(rotation));
        const double c = std::cos(-double(rotation));
        // At a quarter turn s is -1 and c is 0, so an offset of (0, 1) becomes (1, 0).
        local = RozAva::Vector2(float(local.x * c - local.y * s), float(local.x * s + local.y * c));
    }
    return boundary->contains(local, margin);
}

void SceneObject::mouseEnter(Mouse*) {}
void SceneObject::mouseLeave(Mouse*) {}
void SceneObject::mouseMove(Mouse*, const RozAva::Vector2&) {}
void SceneObject::mouseDown(Mouse*, const RozAva::Vector2&, int) {}
void SceneObject::mouseUp(Mouse*, const RozAva::Vector2&, int) {}

void SceneObject::setBoundary(std::unique_ptr<RozAva::Boundary> b) {
    boundary = std::move(b);
}

void SceneObject::setDrawable(std::unique_ptr<Drawable> d) {
    ownedDrawable = std::move(d);
    drawable = ownedDrawable.get();
}

// Null also deletes the owned drawable. The object never deletes d, so d must stay alive while it
// is in use here.
void SceneObject::lendDrawable(Drawable* d) {
    if (d != ownedDrawable.get()) ownedDrawable.reset();
    drawable = d;
}

// The new depth is stored first, so the scene already reads it through getDepth() when told.
void SceneObject::setDepth(float z) {
    depth = z;
    if (scene) scene->handleDepthChanged(this);
}

}  // namespace Dez
