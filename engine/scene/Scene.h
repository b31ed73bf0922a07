#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Cloneable.h"
#include "engine/core/Vector2.h"

namespace ZezuZod {
class World;
}

namespace Dez {

class Camera;
class Graphics;
class SceneListener;
class SceneObject;

// A named container of scene objects in ascending depth order (among equal
// depths the later placed comes last: drawn on top, hit first), with an id
// index, one camera, an optional physics world and scroll bounds. The scene
// owns its camera, its world and the objects handed to it; removing an object
// never deletes it but hands an owned one back to the caller.
class Scene : public RozAva::Cloneable {
public:
    Scene(const std::string& name, bool withSimulation);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene() override;

    // Copies every object that is not transient, the camera and the world;
    // the caller then remaps the copy with the same map.
    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override;

    const std::string& getName() const { return name; }
    Camera* getCamera() const { return camera.get(); }
    ZezuZod::World* getSimulation() const { return simulation.get(); }
    const std::vector<SceneObject*>& getObjects() const { return objects; }
    uint32_t getBackgroundColor() const { return backgroundColor; }
    void setBackgroundColor(uint32_t argb) { backgroundColor = argb; }

    void setBoundsMinX(float v) { boundsMinX = v; }
    void setBoundsMinY(float v) { boundsMinY = v; }
    void setBoundsMaxX(float v) { boundsMaxX = v; }
    void setBoundsMaxY(float v) { boundsMaxY = v; }
    void setAutoBoundsEnabled(bool enabled) { autoBoundsEnabled = enabled; }
    void setAutoBounds(float minX, float maxX, float minY, float maxY);
    // Grows the automatic box to hold the given one.
    void addAutoBounds(float minX, float maxX, float minY, float maxY);
    // The explicit bounds, narrowed by the automatic box while it is on and valid.
    float getMinX() const;
    float getMaxX() const;
    float getMinY() const;
    float getMaxY() const;
    bool boundsContain(const RozAva::Vector2& p) const;

    // The scene deletes the object once it has finished, or with the scene.
    void addObject(std::unique_ptr<SceneObject> obj);
    // The caller keeps the object: the scene never deletes it.
    void addObjectUnowned(SceneObject& obj);
    // Takes the object out and hands it back when the scene owned it; null for
    // an object the scene did not own or does not hold.
    [[nodiscard]] std::unique_ptr<SceneObject> removeObject(SceneObject* obj);
    // Leaves the object in place, now lent: the caller owns it from here on
    // and takes it out before deleting it. This is how the owner of a copied
    // object takes over the copy a scene's copy made. Null for an object the
    // scene does not own.
    [[nodiscard]] std::unique_ptr<SceneObject> disownObject(SceneObject* obj);
    bool containsObject(SceneObject* obj) const;
    SceneObject* getObjectById(const std::string& id) const;
    // The topmost visible object under a point in surface pixels, or null.
    SceneObject* getObjectAt(const RozAva::Vector2& screenPoint);
    // Whether a click on a point under both objects of this scene meets `a`
    // first: overlays before the rest, then the greater depth, then the one
    // placed later.
    bool reachedBefore(const SceneObject* a, const SceneObject* b) const;
    void handleDepthChanged(SceneObject* obj);

    // Steps the world, then ticks every object, greatest depth first; a
    // finished object leaves the scene, and is deleted when the scene owns it.
    // A step of 0 leaves everything alone; gameTime is not used.
    void tick(float gameTime, float step, bool quick);
    // The objects that are not overlays with depth in [minDepth, maxDepth]
    // (open at both ends unless inclusive), in ascending depth.
    void draw(Graphics* g, float minDepth, float maxDepth, bool inclusive);
    void drawOverlays(Graphics* g);
    void drawOverlays2(Graphics* g);
    // Pulls the camera's view back inside the bounds and zooms in until the
    // view fits between them. The second flag has no effect.
    void ensureCameraInBounds(bool explicitOnly, bool unused);
    // Moves every object, body, joint and force field of `other` into this
    // scene; `other` is left empty for its owner to delete.
    void swallow(Scene& other);

    // Told of every added and removed object; not owned.
    SceneListener* listener = nullptr;

private:
    // The first two steps of reachedBefore, which leave alike objects alike.
    static bool hitFirst(const SceneObject* a, const SceneObject* b);
    void place(SceneObject* obj);
    void sortIntoPlace();
    // Takes the object out and deletes it when the scene owns it.
    void dropObject(SceneObject* obj);
    void keepCameraInBounds(float minX, float maxX, float minY, float maxY);
    void swallowSimulation(ZezuZod::World* other);

    std::string name;
    // Declared before the world so that the world goes first.
    std::unique_ptr<Camera> camera;
    std::vector<SceneObject*> objects;
    std::map<std::string, SceneObject*> objectsById;
    // The objects among `objects` that the scene deletes, by address.
    std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>> ownedObjects;
    std::unique_ptr<ZezuZod::World> simulation;
    float boundsMinX;
    float boundsMaxX;
    float boundsMinY;
    float boundsMaxY;
    bool autoBoundsEnabled = false;
    // Minimum x, minimum y, maximum x, maximum y; empty until a box is added.
    float autoBounds[4] = {1e8f, 1e8f, -1e8f, -1e8f};
    uint32_t backgroundColor = 0;
};

}  // namespace Dez
