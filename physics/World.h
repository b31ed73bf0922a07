#pragma once

#include <ode/ode.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Cloneable.h"

namespace ZezuZod {

class Body;
class CollisionListener;
class CollisionManager;
class ForceField;
class GeometryManager;
class Joint;
class Spring;

// One two-dimensional simulation: the bodies, force fields and joints it owns,
// their id lookups, and the step that applies fields, ticks bodies, collides
// and integrates.
//
// The body table grows as bodies come. Taking a body out costs the same
// however many there are: the body knows its slot, which is left empty until
// the table is next read by index or stepped, when it closes up in one pass
// and keeps the bodies' order.
//
// The world owns every object it holds, so whoever puts a body in hands it
// over and gets it back only through takeOut(). A body taken out during a
// collision pass is handed back at once but stays in the table until the
// pass ends, which is why the table and the ownership are kept apart.
class World : public RozAva::Cloneable {
public:
    // The in-field flags of a slot are the bits of one word.
    static constexpr int kMaxFields = 32;

    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World() override;

    // The world owns what it holds. Each add takes the object over, or hands
    // it back, with a log line, when the table is full (a joint also while one
    // of its bodies is not in this world): null means taken. remove() takes an
    // object out and deletes it; takeOut() takes it out and hands it back
    // (null when this world did not hold it).
    std::unique_ptr<Body> add(std::unique_ptr<Body> body);
    std::unique_ptr<ForceField> add(std::unique_ptr<ForceField> field, const char* id);
    std::unique_ptr<Joint> add(std::unique_ptr<Joint> joint, const char* id);
    // Taking a body out unsticks its guests, makes the springs holding it
    // forget that end and deletes the joints on it. During a collision pass a
    // body is added or taken out only once the pass is over (a body added
    // meanwhile is already the world's); a body handed back meanwhile must
    // live until then.
    void remove(Body* body);
    void remove(ForceField* field);
    void remove(Joint* joint);
    std::unique_ptr<Body> takeOut(Body* body);
    std::unique_ptr<ForceField> takeOut(ForceField* field);
    std::unique_ptr<Joint> takeOut(Joint* joint);

    Body* getBodyById(const std::string& id) const;
    ForceField* getForceFieldById(std::string id) const;
    Joint* getJointById(const std::string& id) const;
    int getBodyCount() const;
    Body* getBody(int i) const;
    int getForceFieldCount() const { return fieldCount; }
    ForceField* getForceField(int i) const { return i >= 0 && i < fieldCount ? fields[i].get() : nullptr; }
    std::string getForceFieldId(ForceField* field) const;
    // The joints in the order they came.
    std::vector<Joint*> getJoints() const;

    bool addCollisionListener(CollisionListener* listener);
    void removeCollisionListener(CollisionListener* listener);

    void step(float dt, bool quick);
    void detectCollisions();
    void clearContactJoints();
    bool collide(Body* a, Body* b);

    float getTotalKineticEnergy();
    float getTotalKineticEnergyLin();
    float getTotalKineticEnergyRot();
    void setAutoDisableEnabled(bool enabled);
    void swallowIds(World* other);

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap&) override {}

    dWorldID getOdeWorld() const { return odeWorld; }
    dJointGroupID getContactGroup() const { return contactGroup; }
    CollisionManager* getCollisionManager() const { return collisionManager.get(); }
    GeometryManager* getGeometryManager() const { return geometryManager.get(); }
    bool isInField(int bodySlot, int fieldSlot) const;

    // While the space collides ODE allows no geom to be added, removed or
    // changed; the collision manager brackets its pass with these, and the
    // changes asked for meanwhile are made at the end.
    void beginCollisionPass();
    void endCollisionPass();
    bool isColliding() const { return colliding; }
    void deferCollisionBits(Body* body);

    // Kept up to date by the bodies: a body of this world that took a host,
    // and a spring of this world that let go of an end.
    void noteGuest(Body* body);
    void forgetSpringEnd(Spring* spring, Body* end);

private:
    bool holds(Body* body) const;
    // Puts a body into the table, which owns it from now on.
    void enter(std::unique_ptr<Body> body);
    // During a collision pass: a body still waiting to enter stops waiting
    // and is handed back (null when it was not waiting).
    std::unique_ptr<Body> stopWaiting(Body* body);
    // During a collision pass: the body leaves the table when the pass ends.
    void removeAfterPass(Body* body);
    // Hands over the world's ownership of a body in the table; null when the
    // body is not in it or was handed over already (it then stays in the
    // table until the collision pass ends).
    std::unique_ptr<Body> disown(Body* body);
    // Empties the body's slot; the table closes up later.
    void vacateSlot(Body* body);
    // Fills the empty slots by moving the bodies after them down, in order,
    // with their in-field flags; the slot being walked follows its body.
    void closeUp() const;
    void releaseGuestsOf(Body* host);
    void holdSpringEnds(Spring* spring);
    void dropSpringEnds(Spring* spring);
    void releaseSpringsOn(Body* end);
    void eraseIdOf(Body* body);
    void enterJoint(std::unique_ptr<Joint> joint);
    void removeJointsOf(Body* body);
    // Applies the fields to the body in walkSlot; false when a field's
    // listener took the body out of the world.
    bool applyFields(Body* body);
    void recoverFromBlowUp(Body* body);

    dWorldID odeWorld;
    // Null in a slot whose body was taken out since the table last closed up;
    // inField[i], bit j: the body in slot i was inside field j at its last
    // test. Both close up lazily, hence mutable.
    mutable std::vector<Body*> bodies;
    // owners[i] owns bodies[i], unless it was handed over during a collision
    // pass; bodies waiting to enter are owned in pendingAdds.
    mutable std::vector<std::unique_ptr<Body>> owners;
    mutable std::vector<uint32_t> inField;
    mutable int emptySlots = 0;
    mutable unsigned closeUps = 0;
    std::unique_ptr<ForceField> fields[kMaxFields];
    int fieldCount = 0;
    std::vector<std::unique_ptr<Joint>> joints;
    std::map<std::string, Body*> bodyIdMap;
    std::map<std::string, ForceField*> fieldIdMap;
    std::map<std::string, Joint*> jointIdMap;
    // The bodies of this world that took a host (some may have let go since),
    // and for each body the springs of this world that hold it: so a body
    // that leaves finds what points at it without a walk over every body.
    std::vector<Body*> guests;
    std::unordered_map<Body*, std::vector<Spring*>> springsOn;
    // The collision manager reads the geometry manager's space, so it is
    // made after it and goes before it.
    std::unique_ptr<GeometryManager> geometryManager;
    std::unique_ptr<CollisionManager> collisionManager;
    dJointGroupID contactGroup;

    // The slot that the step's walk over the bodies is visiting, -1 outside it.
    mutable int walkSlot = -1;
    bool colliding = false;
    std::vector<std::unique_ptr<Body>> pendingAdds;
    std::vector<Body*> pendingRemovals;
    std::vector<Body*> pendingBits;
};

}  // namespace ZezuZod
