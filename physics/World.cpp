#include "physics/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "physics/Body.h"
#include "physics/CollisionManager.h"
#include "physics/ForceField.h"
#include "physics/Joint.h"
#include "physics/SimpleGeometryManager.h"
#include "physics/Spring.h"

namespace ZezuZod {

namespace {

// The game's data is tuned to ODE's single-precision default, not the
// double-precision one this build would otherwise use.
constexpr dReal kWorldCFM = 1e-5;

// Within the range that ODE's collision space and the floats that the rest of
// the program reads can hold (false for NaN too).
bool sane3(const dReal* v) {
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(v[i]) <= Body::kSaneLimit)) return false;
    }
    return true;
}

template <typename T>
void eraseFirstEntryFor(std::map<std::string, T*>& ids, T* object) {
    for (auto it = ids.begin(); it != ids.end(); ++it) {
        if (it->second == object) {
            ids.erase(it);
            return;
        }
    }
}

template <typename T>
void rebuildIds(const std::map<std::string, T*>& source, std::map<std::string, T*>& target,
                RozAva::Cloneable::CopyMap& map) {
    target.clear();
    for (const auto& entry : source) target[entry.first] = dynamic_cast<T*>(map[entry.second]);
}

template <typename T>
T* findId(const std::map<std::string, T*>& ids, const std::string& id) {
    auto it = ids.find(id);
    return it == ids.end() ? nullptr : it->second;
}

}  // namespace

World::World()
    : odeWorld(dWorldCreate()),
      collisionManager(nullptr),
      geometryManager(new SimpleGeometryManager()),
      contactGroup(dJointGroupCreate(1024)) {
    dWorldSetCFM(odeWorld, kWorldCFM);
    collisionManager = new CollisionManager(geometryManager);
}

World::~World() {
    dJointGroupDestroy(contactGroup);
    // Bodies leave first: a body that keeps a joint of its own (a ball's
    // motor) takes it out of the world as it leaves, so the world deletes
    // only the joints nobody else holds.
    while (bodyCount > 0) {
        Body* body = bodies[0];
        remove(body);
        delete body;
    }
    while (!joints.empty()) {
        Joint* joint = joints.front();
        remove(joint);
        delete joint;
    }
    while (fieldCount > 0) {
        ForceField* field = fields[0];
        remove(field);
        delete field;
    }
    delete collisionManager;
    delete geometryManager;
    dWorldDestroy(odeWorld);
}

// --- bodies ---------------------------------------------------------------

bool World::add(Body* body) {
    if (colliding) {
        if (bodyCount + int(pendingAdds.size()) >= kMaxBodies) {
            RozAva::debugLog("world full (%d bodies): body '%s' refused\n", kMaxBodies, body->getId().c_str());
            return false;
        }
        pendingAdds.push_back(body);
        return true;
    }
    if (body->isInWorld(nullptr)) {
        RozAva::debugLog("body '%s' is already in a world; not added again\n", body->getId().c_str());
        return false;
    }
    if (bodyCount == kMaxBodies) {
        RozAva::debugLog("world full (%d bodies): body '%s' refused\n", kMaxBodies, body->getId().c_str());
        return false;
    }
    body->addedToWorld(this);
    bodies[bodyCount++] = body;
    geometryManager->add(body);
    if (!body->getId().empty()) bodyIdMap[body->getId()] = body;
    return true;
}

void World::remove(Body* body) {
    if (colliding) {
        auto pending = std::find(pendingAdds.begin(), pendingAdds.end(), body);
        if (pending != pendingAdds.end()) {
            pendingAdds.erase(pending);
        } else if (std::find(pendingRemovals.begin(), pendingRemovals.end(), body) == pendingRemovals.end()) {
            pendingRemovals.push_back(body);
        }
        return;
    }
    const int slot = slotOf(body);
    if (slot < 0) {
        RozAva::debugLog("body '%s' is not in this world; nothing removed\n", body->getId().c_str());
        return;
    }
    // Nothing left in the world keeps a pointer to the body: its guests let
    // go and the springs holding it forget that end.
    for (int i = 0; i < bodyCount; ++i) {
        Body* other = bodies[i];
        if (other->getHost() == body) other->setHostBody(nullptr, nullptr, 0);
        if (!other->isSpring()) continue;
        if (auto* spring = dynamic_cast<Spring*>(other)) spring->releaseEnd(body);
    }
    body->removedFromWorld();
    removeJointsOf(body);
    takeOutBody(slotOf(body));
    eraseFirstEntryFor(bodyIdMap, body);
    geometryManager->remove(body);
}

int World::slotOf(Body* body) const {
    for (int i = 0; i < bodyCount; ++i) {
        if (bodies[i] == body) return i;
    }
    return -1;
}

void World::takeOutBody(int slot) {
    if (slot < 0) return;
    // A body's field flags travel with it, so the bodies behind it are not
    // told of a false entry or exit.
    for (int i = slot; i + 1 < bodyCount; ++i) {
        bodies[i] = bodies[i + 1];
        std::memcpy(inField[i], inField[i + 1], sizeof inField[i]);
    }
    --bodyCount;
    bodies[bodyCount] = nullptr;
    if (slot < walkSlot) --walkSlot;
    std::memset(inField[bodyCount], 0, sizeof inField[bodyCount]);
}

void World::removeJointsOf(Body* body) {
    // A dynamic body's joints go with its ODE body; a static body's joints
    // hang on the static world and are found here, so none keeps a pointer to
    // a body that has left.
    for (;;) {
        auto it = std::find_if(joints.begin(), joints.end(),
                               [body](Joint* j) { return j->getBody1() == body || j->getBody2() == body; });
        if (it == joints.end()) return;
        Joint* joint = *it;
        remove(joint);
        delete joint;
    }
}

Body* World::getBodyById(const std::string& id) const {
    return findId(bodyIdMap, id);
}

// --- fields and joints ----------------------------------------------------

bool World::add(ForceField* field, const char* id) {
    if (fieldCount == kMaxFields) {
        RozAva::debugLog("world full (%d force fields): field '%s' refused\n", kMaxFields, id ? id : "");
        return false;
    }
    fields[fieldCount++] = field;
    field->setWorld(this);
    if (id) fieldIdMap[id] = field;
    return true;
}

void World::remove(ForceField* field) {
    ForceField** end = fields + fieldCount;
    ForceField** it = std::find(fields, end, field);
    if (it == end) return;
    std::copy(it + 1, end, it);
    fields[--fieldCount] = nullptr;
    field->setWorld(nullptr);
    eraseFirstEntryFor(fieldIdMap, field);
}

ForceField* World::getForceFieldById(std::string id) const {
    return findId(fieldIdMap, id);
}

std::string World::getForceFieldId(ForceField* field) const {
    for (const auto& entry : fieldIdMap) {
        if (entry.second == field) return entry.first;
    }
    return std::string();
}

bool World::add(Joint* joint, const char* id) {
    if (joint->getOdeJoint()) {
        RozAva::debugLog("joint '%s' is already in a world; not added again\n", id ? id : "");
        return false;
    }
    // ODE joins only bodies of the joint's own world; a body that has not
    // entered this world yet would leave the joint holding nothing.
    for (Body* body : {joint->getBody1(), joint->getBody2()}) {
        if (body && !body->isInWorld(this)) {
            RozAva::debugLog("joint '%s': body '%s' is not in this world; joint refused\n", id ? id : "",
                             body->getId().c_str());
            return false;
        }
    }
    joint->addedToWorld(this);
    joints.push_back(joint);
    if (id) jointIdMap[id] = joint;
    return true;
}

void World::remove(Joint* joint) {
    joint->removedFromWorld();
    auto it = std::find(joints.begin(), joints.end(), joint);
    if (it != joints.end()) joints.erase(it);
    eraseFirstEntryFor(jointIdMap, joint);
}

Joint* World::getJointById(const std::string& id) const {
    return findId(jointIdMap, id);
}

bool World::addCollisionListener(CollisionListener* listener) {
    return collisionManager->addCollisionListener(listener);
}

void World::removeCollisionListener(CollisionListener* listener) {
    collisionManager->removeCollisionListener(listener);
}

// --- stepping ---------------------------------------------------------------

void World::step(float dt, bool quick) {
    if (!(dt > 0) || !std::isfinite(dt)) {
        RozAva::debugLog("physics step of %g refused\n", dt);
        return;
    }
    // Every force of the step counts toward letting a stuck body go, also
    // those of springs visited before it: all totals are cleared first.
    for (int i = 0; i < bodyCount; ++i) bodies[i]->clearForceAccumulator();
    // Fields and ticks may take bodies out of the table; takeOutBody keeps
    // walkSlot on the body being visited, so each body is visited once.
    for (walkSlot = bodyCount - 1; walkSlot >= 0; --walkSlot) {
        Body* body = bodies[walkSlot];
        if (!applyFields(body)) continue;
        if (body->tick()) {
            remove(body);
            delete body;
        }
    }
    for (int i = 0; i < bodyCount; ++i) bodies[i]->checkDetachFromHost();
    dJointGroupEmpty(contactGroup);
    collisionManager->doCollisions(this, true);
    if (quick) {
        dWorldQuickStep(odeWorld, dt);
    } else {
        dWorldStep(odeWorld, dt);
    }
    for (int i = 0; i < bodyCount; ++i) {
        recoverFromBlowUp(bodies[i]);
        bodies[i]->updateOdePosition();
    }
}

bool World::applyFields(Body* body) {
    for (int j = 0; j < fieldCount; ++j) {
        ForceField* field = fields[j];
        const bool inside = field->contains(body->getPosition());
        bool& flag = inField[walkSlot][j];
        const bool wasInside = flag;
        flag = inside;
        if (inside) {
            field->applyForce(body);
            if (!wasInside) field->handleBodyEnter(body);
        } else if (wasInside) {
            field->handleBodyExit(body);
        }
        // A listener may have taken the body out of the world.
        if (walkSlot >= bodyCount || bodies[walkSlot] != body) return false;
    }
    return true;
}

void World::recoverFromBlowUp(Body* body) {
    dBodyID b = body->getOdeBody();
    if (!b) return;
    if (sane3(dBodyGetPosition(b)) && sane3(dBodyGetLinearVel(b)) && sane3(dBodyGetAngularVel(b)) &&
        std::isfinite(dBodyGetRotation(b)[0]) && std::isfinite(dBodyGetRotation(b)[4])) {
        return;
    }
    // A non-finite or far-off position would abort the next collision pass;
    // the body goes back to where it last was, at rest.
    RozAva::debugLog("body '%s' left the finite numbers or flew far off; put back at rest\n", body->getId().c_str());
    const RozAva::Vector2 p = body->getPosition();
    dBodySetPosition(b, p.x, p.y, 0);
    dMatrix3 R;
    dRSetIdentity(R);
    dBodySetRotation(b, R);
    dBodySetLinearVel(b, 0, 0, 0);
    dBodySetAngularVel(b, 0, 0, 0);
    dBodySetForce(b, 0, 0, 0);
    dBodySetTorque(b, 0, 0, 0);
}

void World::detectCollisions() {
    collisionManager->doCollisions(this, false);
}

void World::clearContactJoints() {
    dJointGroupEmpty(contactGroup);
}

bool World::collide(Body* a, Body* b) {
    return collisionManager->collide(a, b);
}

void World::beginCollisionPass() {
    colliding = true;
}

void World::endCollisionPass() {
    colliding = false;
    std::vector<Body*> bits;
    bits.swap(pendingBits);
    for (Body* body : bits) {
        if (slotOf(body) >= 0) body->applyCollisionBits();
    }
    std::vector<Body*> removals;
    removals.swap(pendingRemovals);
    for (Body* body : removals) remove(body);
    std::vector<Body*> adds;
    adds.swap(pendingAdds);
    for (Body* body : adds) add(body);
}

void World::deferCollisionBits(Body* body) {
    if (std::find(pendingBits.begin(), pendingBits.end(), body) == pendingBits.end()) pendingBits.push_back(body);
}

// --- totals and ids -------------------------------------------------------------

float World::getTotalKineticEnergy() {
    float total = 0;
    for (int i = 0; i < bodyCount; ++i) total += bodies[i]->getKineticEnergy();
    return total;
}

float World::getTotalKineticEnergyLin() {
    float total = 0;
    for (int i = 0; i < bodyCount; ++i) total += bodies[i]->getKineticEnergyLin();
    return total;
}

float World::getTotalKineticEnergyRot() {
    float total = 0;
    for (int i = 0; i < bodyCount; ++i) total += bodies[i]->getKineticEnergyRot();
    return total;
}

void World::setAutoDisableEnabled(bool enabled) {
    dWorldSetAutoDisableFlag(odeWorld, enabled);
}

void World::swallowIds(World* other) {
    for (const auto& entry : other->bodyIdMap) bodyIdMap[entry.first] = entry.second;
    for (const auto& entry : other->fieldIdMap) fieldIdMap[entry.first] = entry.second;
    for (const auto& entry : other->jointIdMap) jointIdMap[entry.first] = entry.second;
}

// --- copying ----------------------------------------------------------------------

RozAva::Cloneable* World::clone(CopyMap* map) {
    CopyMap local;
    CopyMap& copies = map ? *map : local;
    World* copy = new World();

    for (int i = 0; i < bodyCount; ++i) bodies[i]->clone(&copies);
    std::vector<Joint*> jointCopies;
    for (Joint* joint : joints) {
        Joint* jointCopy = dynamic_cast<Joint*>(joint->clone(&copies));
        if (!jointCopy) continue;
        jointCopy->remap(copies);
        jointCopies.push_back(jointCopy);
    }
    for (int i = 0; i < bodyCount; ++i) {
        Body* bodyCopy = dynamic_cast<Body*>(copies[bodies[i]]);
        if (!bodyCopy) continue;
        bodyCopy->remap(copies);
        copy->add(bodyCopy);
    }
    for (Joint* jointCopy : jointCopies) {
        if (jointCopy->getOdeJoint()) continue;
        jointCopy->addedToWorld(copy);
        copy->joints.push_back(jointCopy);
    }
    for (int j = 0; j < fieldCount; ++j) {
        if (!fields[j]->cloneWithWorld) continue;
        ForceField* fieldCopy = dynamic_cast<ForceField*>(fields[j]->clone(&copies));
        if (!fieldCopy) continue;
        fieldCopy->remap(copies);
        const std::string id = getForceFieldId(fields[j]);
        copy->add(fieldCopy, id.empty() ? nullptr : id.c_str());
    }
    std::memcpy(copy->inField, inField, sizeof inField);
    rebuildIds(bodyIdMap, copy->bodyIdMap, copies);
    rebuildIds(fieldIdMap, copy->fieldIdMap, copies);
    rebuildIds(jointIdMap, copy->jointIdMap, copies);
    return copy;
}

}  // namespace ZezuZod
