/*
 * Runs a scene around one object list in ascending depth: drawing walks it upwards, ticking and
 * hit testing walk it downwards. Objects come in through place and go out through removeObject,
 * which keep the list, the id index and the listener in step, while a separate map records which
 * objects the scene must delete. A changed depth has to be reported through handleDepthChanged, or
 * the order no longer holds. The rest keeps the camera inside the bounds, copies the scene, and
 * moves the objects and physics of another scene into this one.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cfloat>

#include "engine/core/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneListener.h"
#include "engine/scene/SceneObject.h"
#include "physics/Body.h"
#include "physics/ForceField.h"
#include "physics/Joint.h"
#include "physics/World.h"

namespace Dez {

namespace {

// The slots run min x, min y, max x, max y, unlike the arguments of setAutoBounds and
// addAutoBounds, which go axis by axis.
enum { AUTO_MIN_X = 0, AUTO_MIN_Y = 1, AUTO_MAX_X = 2, AUTO_MAX_Y = 3 };

}  // namespace

// The explicit bounds start at the limits of float, which amounts to no bounds until they are set.
Scene::Scene(const std::string& name, bool withSimulation)
    : name(name),
      camera(std::make_unique<Camera>("")),
      simulation(withSimulation ? std::make_unique<ZezuZod::World>() : nullptr),
      boundsMinX(-FLT_MAX),
      boundsMaxX(FLT_MAX),
      boundsMinY(-FLT_MAX),
      boundsMaxY(FLT_MAX) {}

// The objects leave here, while the camera and the world still exist, so their handleRemove can
// use both. Lent objects are taken out but not deleted.
Scene::~Scene() {
    // Objects without an anchor go first: an owner takes its anchored
    // dependents out of the scene itself before the scene reaches them.
    for (size_t i = 0; i < objects.size();) {
        SceneObject* obj = objects[i];
        if (obj->getAnchor()) {
            ++i;
            continue;
        }
        // The index stays, because the erase moves the next object into this slot. Anchored
        // objects passed over here are left to the second loop.
        dropObject(obj);
    }
    while (!objects.empty()) dropObject(objects.front());
}

// --- bounds -------------------------------------------------------------------

void Scene::setAutoBounds(float minX, float maxX, float minY, float maxY) {
    autoBounds[AUTO_MIN_X] = minX;
    autoBounds[AUTO_MIN_Y] = minY;
    autoBounds[AUTO_MAX_X] = maxX;
    autoBounds[AUTO_MAX_Y] = maxY;
}

void Scene::addAutoBounds(float minX, float maxX, float minY, float maxY) {
    // The box starts inverted, at 1e8 to -1e8, so the first one added replaces it: a box from 0 to
    // 100 gives min(1e8, 0) = 0 and max(-1e8, 100) = 100.
    autoBounds[AUTO_MIN_X] = std::min(autoBounds[AUTO_MIN_X], minX);
    autoBounds[AUTO_MIN_Y] = std::min(autoBounds[AUTO_MIN_Y], minY);
    autoBounds[AUTO_MAX_X] = std::max(autoBounds[AUTO_MAX_X], maxX);
    autoBounds[AUTO_MAX_Y] = std::max(autoBounds[AUTO_MAX_Y], maxY);
}

float Scene::getMinX() const {
    // An inverted or empty range is ignored, and each axis is judged by itself. Explicit bounds 0
    // to 1000 with an automatic range of 200 to 1500 give 200 to 1000.
    if (autoBoundsEnabled && autoBounds[AUTO_MAX_X] > autoBounds[AUTO_MIN_X]) {
        return std::max(boundsMinX, autoBounds[AUTO_MIN_X]);
    }
    return boundsMinX;
}

float Scene::getMaxX() const {
    if (autoBoundsEnabled && autoBounds[AUTO_MAX_X] > autoBounds[AUTO_MIN_X]) {
        return std::min(boundsMaxX, autoBounds[AUTO_MAX_X]);
    }
    return boundsMaxX;
}

float Scene::getMinY() const {
    if (autoBoundsEnabled && autoBounds[AUTO_MAX_Y] > autoBounds[AUTO_MIN_Y]) {
        return std::max(boundsMinY, autoBounds[AUTO_MIN_Y]);
    }
    return boundsMinY;
}

float Scene::getMaxY() const {
    if (autoBoundsEnabled && autoBounds[AUTO_MAX_Y] > autoBounds[AUTO_MIN_Y]) {
        return std::min(boundsMaxY, autoBounds[AUTO_MAX_Y]);
    }
    return boundsMaxY;
}

bool Scene::boundsContain(const RozAva::Vector2& p) const {
    // The comparisons are strict, so a point on an edge is outside.
    return getMinX() < p.x && p.x < getMaxX() && getMinY() < p.y && p.y < getMaxY();
}

// --- objects --------------------------------------------------------------------

// The last object has just been appended: it moves in front of every object of
// greater depth and stays behind those of equal or smaller depth.
void Scene::sortIntoPlace() {
    if (objects.size() < 2) return;
    SceneObject* placed = objects.back();
    size_t at = objects.size() - 1;
    // Only strictly greater depths shift up: a new 3 behind 1, 3, 3, 5 passes the 5 and stops
    // after both older 3s. This relies on the rest of the list being sorted.
    while (at > 0 && objects[at - 1]->getDepth() > placed->getDepth()) {
        objects[at] = objects[at - 1];
        --at;
    }
    objects[at] = placed;
}

void Scene::addObject(std::unique_ptr<SceneObject> obj) {
    SceneObject* placed = obj.get();
    // Ownership is recorded before placing, so that handleAdd or the listener already meets an
    // owned object, and removing it from there hands it back properly.
    ownedObjects[placed] = std::move(obj);
    place(placed);
}

void Scene::addObjectUnowned(SceneObject& obj) {
    place(&obj);
}

void Scene::place(SceneObject* obj) {
    if (!obj->id.empty()) {
        // With a duplicate id the later object takes over the index entry; the earlier one stays
        // in the scene but is no longer found by id.
        if (objectsById.count(obj->id)) RozAva::debugLog("warning: duplicate ids in scene file (%s)\n", obj->id.c_str());
        objectsById[obj->id] = obj;
    }
    objects.push_back(obj);
    sortIntoPlace();
    // The handler runs once the object is indexed and in its place in the list, and before the
    // listener hears of it.
    obj->handleAdd(this);
    if (listener) listener->objectAdded(obj);
}

std::unique_ptr<SceneObject> Scene::removeObject(SceneObject* obj) {
    auto found = std::find(objects.begin(), objects.end(), obj);
    if (found == objects.end()) return nullptr;
    objects.erase(found);
    // An owned object goes to the caller, who now answers for it.
    std::unique_ptr<SceneObject> taken = disownObject(obj);
    // By now the object is out of the list and the ownership map, so a second removeObject from
    // inside the handler returns null. Its id entry goes only afterwards, so getObjectById still
    // finds it during the handler.
    obj->handleRemove(this);
    for (auto it = objectsById.begin(); it != objectsById.end(); ++it) {
        // The entry is matched by address, not by id: an object whose id was taken over by a
        // duplicate must not remove the entry of the other.
        if (it->second == obj) {
            objectsById.erase(it);
            break;
        }
    }
    if (listener) listener->objectRemoved(obj);
    return taken;
}

std::unique_ptr<SceneObject> Scene::disownObject(SceneObject* obj) {
    auto owned = ownedObjects.find(obj);
    if (owned == ownedObjects.end()) return nullptr;
    std::unique_ptr<SceneObject> taken = std::move(owned->second);
    ownedObjects.erase(owned);
    return taken;
}

void Scene::dropObject(SceneObject* obj) {
    // The deletion comes after handleRemove and the listener have run. For a lent object the
    // result is null and reset does nothing.
    removeObject(obj).reset();
}

bool Scene::containsObject(SceneObject* obj) const {
    return std::find(objects.begin(), objects.end(), obj) != objects.end();
}

SceneObject* Scene::getObjectById(const std::string& id) const {
    auto found = objectsById.find(id);
    return found == objectsById.end() ? nullptr : found->second;
}

// The object is appended again and sorted in as if new, without any add or remove handlers. Among
// equal depths it ends up last, thus on top, even if its depth is what it was.
void Scene::handleDepthChanged(SceneObject* obj) {
    auto found = std::find(objects.begin(), objects.end(), obj);
    if (found == objects.end()) return;
    objects.erase(found);
    objects.push_back(obj);
    sortIntoPlace();
}

SceneObject* Scene::getObjectAt(const RozAva::Vector2& screenPoint) {
    SceneObject* best = nullptr;
    for (size_t i = objects.size(); i-- > 0;) {
        SceneObject* obj = objects[i];
        if (!obj->isVisible()) continue;
        // The point is converted for each object's own depth, since the same pixel can mean
        // different world points at different depths.
        const RozAva::Vector2 p = obj->getContext() == SceneObject::CONTEXT_WORLD
                                      ? camera->screenToWorld(screenPoint, obj->getDepth())
                                      : screenPoint;
        if (!obj->contains(p, 0.0f)) continue;
        // From the top down: of two alike, the one met first was placed later.
        if (!best || hitFirst(obj, best)) best = obj;
    }
    return best;
}

// Two objects of the same kind and depth give false both ways round, which tells reachedBefore to
// look at their places in the list.
bool Scene::hitFirst(const SceneObject* a, const SceneObject* b) {
    if (a->overlay != b->overlay) return a->overlay;
    return a->getDepth() > b->getDepth();
}

bool Scene::reachedBefore(const SceneObject* a, const SceneObject* b) const {
    if (hitFirst(a, b)) return true;
    if (hitFirst(b, a)) return false;
    // Both objects must be in the scene: a missing one would give end() and count as placed last.
    return std::find(objects.begin(), objects.end(), a) > std::find(objects.begin(), objects.end(), b);
}

// --- update and drawing ---------------------------------------------------------------

void Scene::tick(float, float step, bool quick) {
    if (step == 0.0f) return;
    // The world moves first, so the objects tick against the state after this step.
    if (simulation) simulation->step(step, quick);
    // By index from the top: an object that finishes leaves the ones below in
    // place. An object's tick may change the list, so each index is checked
    // against the list as it is now.
    for (int i = int(objects.size()) - 1; i >= 0; --i) {
        if (i >= int(objects.size())) continue;
        SceneObject* obj = objects[i];
        // The pointer was fetched before the tick, so the object that ticked is the one dropped,
        // whatever its index is now. If it has already left the scene, removeObject finds no match
        // and nothing happens.
        if (obj->tick()) dropObject(obj);
    }
}

void Scene::draw(Graphics* g, float minDepth, float maxDepth, bool inclusive) {
    for (size_t i = 0; i < objects.size(); ++i) {
        SceneObject* obj = objects[i];
        if (obj->overlay) continue;
        const float z = obj->getDepth();
        // The ascending order allows the early end: all objects further on are at least as deep.
        if (z > maxDepth) break;
        if (z < minDepth) continue;
        // With a range of 0 to 10 that is not inclusive, depth 5 is drawn but 0 and 10 are not.
        if (!inclusive && (z == minDepth || z == maxDepth)) continue;
        if (obj->isVisible()) obj->draw(g, camera.get());
    }
}

void Scene::drawOverlays(Graphics* g) {
    for (size_t i = 0; i < objects.size(); ++i) {
        // Visibility is not tested here, unlike in the depth pass; it is up to the object's own
        // draw.
        if (objects[i]->overlay) objects[i]->draw(g, camera.get());
    }
}

void Scene::drawOverlays2(Graphics* g) {
    for (size_t i = 0; i < objects.size(); ++i) {
        // This flag is separate from overlay, and the depth pass does not skip it, so an object
        // with only this flag can be drawn there as well.
        if (objects[i]->overlay2) objects[i]->draw(g, camera.get());
    }
}

// --- camera bounds ------------------------------------------------------------

void Scene::ensureCameraInBounds(bool explicitOnly, bool) {
    Environment* environment = Environment::instance();
    // In debug mode the camera may roam outside the bounds.
    if (environment && environment->isDebugEnabled()) return;
    if (explicitOnly) {
        keepCameraInBounds(boundsMinX, boundsMaxX, boundsMinY, boundsMaxY);
        return;
    }
    // The automatic box first, the explicit bounds last.
    keepCameraInBounds(getMinX(), getMaxX(), getMinY(), getMaxY());
    keepCameraInBounds(boundsMinX, boundsMaxX, boundsMinY, boundsMaxY);
}

void Scene::keepCameraInBounds(float minX, float maxX, float minY, float maxY) {
    // The view is the position plus the shake offset, but only the position
    // is written: writing a shaken coordinate back would make the shake stick.
    const RozAva::Vector2 unshaken = camera->SceneObject::getPosition();
    const RozAva::Vector2& offset = camera->getOffset();

    const float halfW = camera->getWorldViewWidth() * 0.5f;
    RozAva::Vector2 c = camera->getPosition();
    const bool leftOut = minX > c.x - halfW;
    const bool rightOut = c.x + halfW > maxX;
    // If both sides stick out, the view is wider than the bounds and no shift can help; that is
    // left to the zoom below. Otherwise one side is out: with a half width of 50, bounds from 0 to
    // 300 and a centre at 30, the left edge is at -20 and the camera goes to 50.
    if (leftOut != rightOut) {
        camera->setPosition(rightOut ? maxX - halfW : minX + halfW, unshaken.y);
        // Without this the camera's own speed would carry it out again.
        camera->getVel().x = 0.0f;
    }

    const float halfH = camera->getWorldViewHeight() * 0.5f;
    c = camera->getPosition();
    const bool topOut = c.y + halfH > maxY;
    const bool bottomOut = minY > c.y - halfH;
    if (topOut != bottomOut) {
        // The x is read again because the step above may have changed it; the value in unshaken
        // would undo that move.
        const float x = camera->SceneObject::getPosition().x;
        // The offset is taken off, since the view adds it again: a lower bound of 0, a half height
        // of 40 and an offset of 3 give a position of 37, seen at 40.
        camera->setPosition(x, (bottomOut ? minY + halfH : maxY - halfH) - offset.y);
        camera->getVel().y = 0.0f;
    }

    // Zoom in until the view fits between the bounds, measured before any change.
    Graphics* g = Environment::instance() ? Environment::instance()->getGraphics() : nullptr;
    // Without graphics there is no surface size to measure, so only the shift has been done.
    if (!g) return;
    const RozAva::Vector2 tl = camera->screenToWorld(RozAva::Vector2(0.0f, 0.0f), 0.0f);
    const RozAva::Vector2 br = camera->screenToWorld(RozAva::Vector2(float(g->getWidth()), float(g->getHeight())), 0.0f);
    const float r = camera->getZoom() / camera->getBaseZoom();
    float z = r;
    // Unset bounds span an overflowing, infinite range, which no view exceeds, so they cause no
    // zoom.
    if (br.x - tl.x > maxX - minX) {
        z = (br.x - tl.x) / (maxX - minX) * r;
        camera->setZoom(z);
    }
    if (tl.y - br.y > maxY - minY) {
        const float zy = (tl.y - br.y) / (maxY - minY) * r;
        // The stronger of the two zooms wins. At r = 1, a view of 1200 by 900 in bounds of 1000 by
        // 600 needs 1.2 across and 1.5 down, so 1.5 is set; a need of 1.1 down would leave the 1.2
        // alone.
        if (zy > z) camera->setZoom(zy);
    }
}

// --- copies -----------------------------------------------------------------------

std::unique_ptr<RozAva::Cloneable> Scene::clone(CopyMap* map) {
    // The copy starts without a world even if this scene has one; the cloned world is put in
    // further down.
    auto copy = std::make_unique<Scene>(name, false);
    copy->boundsMinX = boundsMinX;
    copy->boundsMaxX = boundsMaxX;
    copy->boundsMinY = boundsMinY;
    copy->boundsMaxY = boundsMaxY;
    copy->autoBoundsEnabled = autoBoundsEnabled;
    std::copy(std::begin(autoBounds), std::end(autoBounds), std::begin(copy->autoBounds));
    copy->backgroundColor = backgroundColor;
    copy->camera = typedClone(*camera, map);
    if (map) (*map)[this] = copy.get();

    std::vector<std::unique_ptr<SceneObject>> copies;
    for (SceneObject* obj : objects) {
        if (obj->isTransient()) continue;
        // Some objects cannot be copied and answer null: the copy goes without them.
        if (auto objCopy = typedClone(*obj, map)) copies.push_back(std::move(objCopy));
    }
    if (simulation) copy->simulation = typedClone(*simulation, map);
    // The copies join only now, so their handleAdd meets a scene that has its world. Adding them
    // in list order keeps the order among equal depths, and the copy owns them all, even those
    // that were lent to this scene.
    for (auto& objCopy : copies) copy->addObject(std::move(objCopy));
    return copy;
}

void Scene::remap(CopyMap& map) {
    if (camera) camera->remap(map);
    if (simulation) simulation->remap(map);
    for (size_t i = 0; i < objects.size(); ++i) {
        // Transient objects are passed over here just as clone leaves them out.
        if (!objects[i]->isTransient()) objects[i]->remap(map);
    }
}

void Scene::swallow(Scene& other) {
    if (simulation && other.simulation) simulation->swallowIds(other.simulation.get());
    while (!other.objects.empty()) {
        SceneObject* obj = other.objects.front();
        // An owned object stays owned and a lent one stays lent. Taking from the front keeps the
        // old order among equal depths, behind the objects this scene already had there. The
        // handlers run while the bodies are still in the other world.
        if (std::unique_ptr<SceneObject> owned = other.removeObject(obj)) {
            addObject(std::move(owned));
        } else {
            addObjectUnowned(*obj);
        }
    }
    if (other.simulation) swallowSimulation(other.simulation.get());
}

void Scene::swallowSimulation(ZezuZod::World* other) {
    if (!simulation) {
        RozAva::debugLog("scene '%s' has no world to take the physics of another scene\n", name.c_str());
        return;
    }
    // Joints come out first, or taking their bodies out would delete them.
    std::vector<std::unique_ptr<ZezuZod::Joint>> joints;
    while (!other->getJoints().empty()) joints.push_back(other->takeOut(other->getJoints().front()));
    // The slots follow the old body order although springs leave first: from A, spring S, B the
    // leaving order is S, A, B, but they join the new world as A, S, B. The list of pointers is
    // filled beforehand because takeOut changes the body table.
    std::vector<std::unique_ptr<ZezuZod::Body>> moving(size_t(other->getBodyCount()));
    std::vector<ZezuZod::Body*> leaving;
    for (int i = 0; i < other->getBodyCount(); ++i) leaving.push_back(other->getBody(i));
    // Springs leave before the bodies they join: a body leaving a world makes
    // the springs still there let go of it.
    for (bool springs : {true, false}) {
        for (size_t i = 0; i < leaving.size(); ++i) {
            if (leaving[i]->isSpring() == springs) moving[i] = other->takeOut(leaving[i]);
        }
    }
    // The body table grows as needed, so a body out of its old world is always taken.
    for (std::unique_ptr<ZezuZod::Body>& body : moving) simulation->add(std::move(body));
    for (std::unique_ptr<ZezuZod::Joint>& joint : joints) {
        // A joint neither world takes (its bodies now lie in both) goes.
        if (std::unique_ptr<ZezuZod::Joint> refused = simulation->add(std::move(joint), nullptr)) {
            other->add(std::move(refused), nullptr);
        }
    }
    // The count is fixed beforehand, since each round takes field 0 and the list shrinks. Refused
    // fields wait outside until the loop is over, so that field 0 is one not offered yet.
    const int fieldCount = other->getForceFieldCount();
    std::vector<std::unique_ptr<ZezuZod::ForceField>> refusedFields;
    for (int i = 0; i < fieldCount; ++i) {
        std::unique_ptr<ZezuZod::ForceField> refused =
            simulation->add(other->takeOut(other->getForceField(0)), nullptr);
        if (refused) refusedFields.push_back(std::move(refused));
    }
    for (std::unique_ptr<ZezuZod::ForceField>& field : refusedFields) other->add(std::move(field), nullptr);
}

}  // namespace Dez
