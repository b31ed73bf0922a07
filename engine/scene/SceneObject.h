#pragma once

#include <memory>
#include <string>

#include "engine/core/Positionable.h"
#include "engine/core/Tickable.h"

namespace RozAva {
class Boundary;
}

namespace Dez {

class Camera;
class Drawable;
class Graphics;
class Mouse;
class Scene;

// Anything placed in a scene: a positionable kept in depth order, optionally
// drawn through a drawable and hit-tested through a boundary. The mouse
// handlers are called by the game's input controller with the pointer taken
// through the scene camera at depth 0.
class SceneObject : public RozAva::Positionable, public RozAva::Tickable {
public:
    enum Context { CONTEXT_SCREEN = 0, CONTEXT_WORLD = 1 };

    SceneObject(const std::string& id, float depth);
    // Copies the drawable and boundary through their own clone(); the copy
    // owns both clones.
    SceneObject(const SceneObject& other);
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    // May answer null for objects that cannot be copied; a scene copy skips them.
    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override;

    // Advances the drawable; true once the object has finished.
    bool tick() override;
    virtual bool isVisible();
    virtual void setVisible(bool value);
    virtual void setContext(Context value);
    virtual void draw(Graphics* g, Camera* camera);
    virtual void setTransient(bool value);
    virtual bool isTransient();
    virtual void handleAdd(Scene* added);
    virtual void handleRemove(Scene* removed);
    // The point is in the object's own units: world units or surface pixels.
    virtual bool contains(const RozAva::Vector2& point, float margin);
    virtual void mouseEnter(Mouse* mouse);
    virtual void mouseLeave(Mouse* mouse);
    virtual void mouseMove(Mouse* mouse, const RozAva::Vector2& p);
    virtual void mouseDown(Mouse* mouse, const RozAva::Vector2& p, int button);
    virtual void mouseUp(Mouse* mouse, const RozAva::Vector2& p, int button);
    // Replaces (and deletes) the previous boundary.
    virtual void setBoundary(std::unique_ptr<RozAva::Boundary> b);

    // The object keeps this drawable: it goes with the object, or as soon as
    // another drawable takes its place.
    void setDrawable(std::unique_ptr<Drawable> d);
    // Draws through a drawable its owner keeps; the one the object owned, if
    // any, is deleted (unless it is the one lent).
    void lendDrawable(Drawable* d);
    void setDepth(float z);
    float getDepth() const { return depth; }
    const std::string& getId() const { return id; }
    Context getContext() const { return context; }
    Scene* getScene() const { return scene; }
    Drawable* getDrawable() const { return drawable; }
    RozAva::Boundary* getBoundary() const { return boundary.get(); }
    RozAva::Positionable* getAnchor() const { return anchor; }
    // The next getPosition() recomputes the anchored position.
    void markPositionStale() { dirty = true; }

    std::string id;
    // Drawn by the overlay pass instead of the depth slices; wins hit tests.
    bool overlay = false;
    // Also drawn by the second overlay pass.
    bool overlay2 = false;

protected:
    float depth;
    // The drawable in use: ownedDrawable's, or one lent by its owner.
    Drawable* drawable = nullptr;
    bool visible = true;
    Scene* scene = nullptr;
    bool transient = false;
    std::unique_ptr<RozAva::Boundary> boundary;
    Context context = CONTEXT_WORLD;

private:
    // Null while the drawable in use is lent.
    std::unique_ptr<Drawable> ownedDrawable;
};

}  // namespace Dez
