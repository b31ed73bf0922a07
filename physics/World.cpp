#include "physics/World.h"

#include <algorithm>
#include <cmath>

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
      geometryManager(std::make_unique<SimpleGeometryManager>()),
      collisionManager(std::make_unique<CollisionManager>(geometryManager.get())),
      contactGroup(dJointGroupCreate(1024)) {
    dWorldSetCFM(odeWorld, kWorldCFM);
}

World::~World() {
    dJointGroupDestroy(contactGroup);
    // Bodies leave first: a body that keeps a joint of its own (a ball's
    // motor) takes it out of the world as it leaves, so the world deletes
    // only the joints nobody else holds.
    size_t i = 0;
    while (i < bodies.size()) {
        Body* body = bodies[i];
        if (!body) {
            ++i;
            continue;
        }
        const unsigned closedUpBefore = closeUps;
        takeOut(body).reset();
        // Had anything closed the table up meanwhile, the bodies left would
        // now start at the first slot.
        if (closeUps != closedUpBefore) i = 0;
    }
    while (!joints.empty()) takeOut(joints.front().get()).reset();
    while (fieldCount > 0) takeOut(fields[0].get()).reset();
    // The space goes before the ODE world it served.
    collisionManager.reset();
    geometryManager.reset();
    dWorldDestroy(odeWorld);
}

// --- bodies ---------------------------------------------------------------

std::unique_ptr<Body> World::add(std::unique_ptr<Body> body) {
    if (!body) return nullptr;
    if (body->isInWorld(nullptr)) {
        RozAva::debugLog("body '%s' is already in a world; not added again\n", body->getId().c_str());
        return body;
    }
    if (colliding) {
        pendingAdds.push_back(std::move(body));
    } else {
        enter(std::move(body));
    }
    return nullptr;
}

void World::enter(std::unique_ptr<Body> entering) {
    // A world that only ever loses and gains bodies between steps still
    // keeps its table at most twice the bodies it holds.
    if (emptySlots > int(bodies.size()) / 2) closeUp();
    Body* body = entering.get();
    body->addedToWorld(this);
    body->ode.slot = int(bodies.size());
    bodies.push_back(body);
    owners.push_back(std::move(entering));
    inField.push_back(0);
    geometryManager->add(body);
    if (!body->getId().empty()) bodyIdMap[body->getId()] = body;
    if (body->getHost()) noteGuest(body);
    if (body->isSpring()) {
        if (auto* spring = dynamic_cast<Spring*>(body)) holdSpringEnds(spring);
    }
}

void World::remove(Body* body) {
    if (colliding) {
        // The pass may still meet the body: the world deletes it once the
        // pass is over, unless it never entered, when it goes at once.
        if (std::unique_ptr<Body> neverEntered = stopWaiting(body)) return;
        removeAfterPass(body);
        return;
    }
    if (!holds(body)) {
        RozAva::debugLog("body '%s' is not in this world; nothing removed\n", body->getId().c_str());
        return;
    }
    takeOut(body).reset();
}

std::unique_ptr<Body> World::stopWaiting(Body* body) {
    auto pending = std::find_if(pendingAdds.begin(), pendingAdds.end(),
                                [body](const std::unique_ptr<Body>& waiting) { return waiting.get() == body; });
    if (pending == pendingAdds.end()) return nullptr;
    std::unique_ptr<Body> waiting = std::move(*pending);
    pendingAdds.erase(pending);
    return waiting;
}

void World::removeAfterPass(Body* body) {
    if (std::find(pendingRemovals.begin(), pendingRemovals.end(), body) == pendingRemovals.end()) {
        pendingRemovals.push_back(body);
    }
}

std::unique_ptr<Body> World::disown(Body* body) {
    if (!holds(body)) return nullptr;
    return std::move(owners[size_t(body->ode.slot)]);
}

std::unique_ptr<Body> World::takeOut(Body* body) {
    if (colliding) {
        if (std::unique_ptr<Body> waiting = stopWaiting(body)) return waiting;
        removeAfterPass(body);
        return disown(body);
    }
    if (!holds(body)) return nullptr;
    std::unique_ptr<Body> owned = disown(body);
    // Nothing left in the world keeps a pointer to the body: its guests let
    // go and the springs holding it forget that end.
    releaseGuestsOf(body);
    if (body->isSpring()) {
        if (auto* spring = dynamic_cast<Spring*>(body)) dropSpringEnds(spring);
    }
    releaseSpringsOn(body);
    body->removedFromWorld();
    removeJointsOf(body);
    vacateSlot(body);
    eraseIdOf(body);
    geometryManager->remove(body);
    return owned;
}

bool World::holds(Body* body) const {
    const int slot = body->ode.slot;
    return slot >= 0 && slot < int(bodies.size()) && bodies[size_t(slot)] == body;
}

void World::vacateSlot(Body* body) {
    if (!holds(body)) return;
    const size_t slot = size_t(body->ode.slot);
    body->ode.slot = -1;
    inField[slot] = 0;
    ++emptySlots;
    bodies[slot] = nullptr;
}

void World::closeUp() const {
    if (emptySlots == 0) return;
    // A body's field flags travel with it, so the bodies behind an empty
    // slot are not told of a false entry or exit.
    size_t kept = 0;
    int walked = walkSlot;
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (int(i) == walkSlot) walked = int(kept);
        if (!bodies[i]) continue;
        if (kept != i) {
            bodies[kept] = bodies[i];
            owners[kept] = std::move(owners[i]);
        }
        inField[kept] = inField[i];
        bodies[kept]->ode.slot = int(kept);
        ++kept;
    }
    bodies.resize(kept);
    owners.resize(kept);
    inField.resize(kept);
    emptySlots = 0;
    ++closeUps;
    // The walk goes on below the body it was visiting; when that body left,
    // below the place it had.
    if (walkSlot >= 0) walkSlot = walked;
}

int World::getBodyCount() const {
    closeUp();
    return int(bodies.size());
}

Body* World::getBody(int i) const {
    closeUp();
    return i >= 0 && i < int(bodies.size()) ? bodies[size_t(i)] : nullptr;
}

bool World::isInField(int bodySlot, int fieldSlot) const {
    closeUp();
    if (bodySlot < 0 || bodySlot >= int(inField.size()) || fieldSlot < 0 || fieldSlot >= kMaxFields) return false;
    return (inField[size_t(bodySlot)] >> fieldSlot) & 1u;
}

void World::noteGuest(Body* body) {
    if (body->ode.listedAsGuest || !holds(body)) return;
    body->ode.listedAsGuest = true;
    guests.push_back(body);
}

void World::releaseGuestsOf(Body* host) {
    if (host->ode.listedAsGuest) {
        guests.erase(std::find(guests.begin(), guests.end(), host));
        host->ode.listedAsGuest = false;
    }
    // Bodies that have let go meanwhile leave the list too.
    size_t kept = 0;
    for (Body* guest : guests) {
        if (guest->getHost() == host) guest->setHostBody(nullptr, nullptr, 0);
        if (guest->getHost()) {
            guests[kept++] = guest;
        } else {
            guest->ode.listedAsGuest = false;
        }
    }
    guests.resize(kept);
}

void World::holdSpringEnds(Spring* spring) {
    Body* a = spring->getBodyA();
    Body* b = spring->getBodyB();
    if (a) springsOn[a].push_back(spring);
    if (b && b != a) springsOn[b].push_back(spring);
}

void World::forgetSpringEnd(Spring* spring, Body* end) {
    auto it = springsOn.find(end);
    if (it == springsOn.end()) return;
    std::vector<Spring*>& holders = it->second;
    auto found = std::find(holders.begin(), holders.end(), spring);
    if (found != holders.end()) holders.erase(found);
    if (holders.empty()) springsOn.erase(it);
}

void World::dropSpringEnds(Spring* spring) {
    if (Body* a = spring->getBodyA()) forgetSpringEnd(spring, a);
    if (Body* b = spring->getBodyB()) forgetSpringEnd(spring, b);
}

void World::releaseSpringsOn(Body* end) {
    auto it = springsOn.find(end);
    if (it == springsOn.end()) return;
    const std::vector<Spring*> holders = std::move(it->second);
    springsOn.erase(it);
    for (Spring* spring : holders) spring->releaseEnd(end);
}

void World::eraseIdOf(Body* body) {
    // A body is registered only under its own id.
    if (body->getId().empty()) return;
    auto it = bodyIdMap.find(body->getId());
    if (it != bodyIdMap.end() && it->second == body) bodyIdMap.erase(it);
}

void World::removeJointsOf(Body* body) {
    // A dynamic body's joints go with its ODE body; a static body's joints
    // hang on the static world and are found here, so none keeps a pointer to
    // a body that has left.
    while (body->ode.jointRefs > 0) {
        auto it = std::find_if(joints.rbegin(), joints.rend(), [body](const std::unique_ptr<Joint>& j) {
            return j->getBody1() == body || j->getBody2() == body;
        });
        if (it == joints.rend()) {
            body->ode.jointRefs = 0;
            return;
        }
        takeOut(it->get()).reset();
    }
}

Body* World::getBodyById(const std::string& id) const {
    return findId(bodyIdMap, id);
}

// --- fields and joints ----------------------------------------------------

std::unique_ptr<ForceField> World::add(std::unique_ptr<ForceField> field, const char* id) {
    if (!field) return nullptr;
    if (fieldCount == kMaxFields) {
        RozAva::debugLog("world full (%d force fields): field '%s' refused\n", kMaxFields, id ? id : "");
        return field;
    }
    field->setWorld(this);
    if (id) fieldIdMap[id] = field.get();
    fields[fieldCount++] = std::move(field);
    return nullptr;
}

void World::remove(ForceField* field) {
    takeOut(field).reset();
}

std::unique_ptr<ForceField> World::takeOut(ForceField* field) {
    std::unique_ptr<ForceField>* end = fields + fieldCount;
    std::unique_ptr<ForceField>* it =
        std::find_if(fields, end, [field](const std::unique_ptr<ForceField>& held) { return held.get() == field; });
    if (it == end) return nullptr;
    std::unique_ptr<ForceField> owned = std::move(*it);
    std::move(it + 1, end, it);
    --fieldCount;
    field->setWorld(nullptr);
    eraseFirstEntryFor(fieldIdMap, field);
    return owned;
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

std::unique_ptr<Joint> World::add(std::unique_ptr<Joint> joint, const char* id) {
    if (!joint) return nullptr;
    if (joint->getOdeJoint()) {
        RozAva::debugLog("joint '%s' is already in a world; not added again\n", id ? id : "");
        return joint;
    }
    // ODE joins only bodies of the joint's own world; a body that has not
    // entered this world yet would leave the joint holding nothing.
    for (Body* body : {joint->getBody1(), joint->getBody2()}) {
        if (body && !body->isInWorld(this)) {
            RozAva::debugLog("joint '%s': body '%s' is not in this world; joint refused\n", id ? id : "",
                             body->getId().c_str());
            return joint;
        }
    }
    joint->addedToWorld(this);
    if (id) jointIdMap[id] = joint.get();
    enterJoint(std::move(joint));
    return nullptr;
}

void World::enterJoint(std::unique_ptr<Joint> joint) {
    for (Body* body : {joint->getBody1(), joint->getBody2()}) {
        if (body) ++body->ode.jointRefs;
    }
    joints.push_back(std::move(joint));
}

void World::remove(Joint* joint) {
    takeOut(joint).reset();
}

std::unique_ptr<Joint> World::takeOut(Joint* joint) {
    joint->removedFromWorld();
    // Joints mostly leave in the reverse order they came (a level's balls
    // and their motors), so the search starts at the end.
    auto it = std::find_if(joints.rbegin(), joints.rend(),
                           [joint](const std::unique_ptr<Joint>& held) { return held.get() == joint; });
    std::unique_ptr<Joint> owned;
    if (it != joints.rend()) {
        owned = std::move(*it);
        joints.erase(std::next(it).base());
        for (Body* body : {joint->getBody1(), joint->getBody2()}) {
            if (body) --body->ode.jointRefs;
        }
    }
    eraseFirstEntryFor(jointIdMap, joint);
    return owned;
}

std::vector<Joint*> World::getJoints() const {
    std::vector<Joint*> list;
    list.reserve(joints.size());
    for (const auto& joint : joints) list.push_back(joint.get());
    return list;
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
    closeUp();
    // Every force of the step counts toward letting a stuck body go, also
    // those of springs visited before it: all totals are cleared first.
    for (const auto& body : bodies) body->clearForceAccumulator();
    // Fields and ticks may take bodies out of the table (leaving their slots
    // empty) or add new ones after the last, which wait for the next step.
    for (walkSlot = int(bodies.size()) - 1; walkSlot >= 0; --walkSlot) {
        Body* body = bodies[size_t(walkSlot)];
        if (!body || !applyFields(body)) continue;
        if (body->tick()) takeOut(body).reset();
    }
    closeUp();
    for (const auto& body : bodies) body->checkDetachFromHost();
    dJointGroupEmpty(contactGroup);
    collisionManager->doCollisions(this, true);
    closeUp();  // bodies taken out once the collision pass ended
    if (quick) {
        dWorldQuickStep(odeWorld, dt);
    } else {
        dWorldStep(odeWorld, dt);
    }
    for (Body* body : bodies) {
        recoverFromBlowUp(body);
        body->updateOdePosition();
    }
}

bool World::applyFields(Body* body) {
    for (int j = 0; j < fieldCount; ++j) {
        ForceField* field = fields[j].get();
        const bool inside = field->contains(body->getPosition());
        const uint32_t bit = uint32_t(1) << j;
        uint32_t& flags = inField[size_t(walkSlot)];
        const bool wasInside = (flags & bit) != 0;
        flags = inside ? flags | bit : flags & ~bit;
        if (inside) {
            field->applyForce(body);
            if (!wasInside) field->handleBodyEnter(body);
        } else if (wasInside) {
            field->handleBodyExit(body);
        }
        // A listener may have taken the body out of the world.
        if (walkSlot < 0 || walkSlot >= int(bodies.size()) || bodies[size_t(walkSlot)] != body) return false;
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
        if (holds(body)) body->applyCollisionBits();
    }
    std::vector<Body*> removals;
    removals.swap(pendingRemovals);
    for (Body* body : removals) remove(body);
    std::vector<std::unique_ptr<Body>> adds;
    adds.swap(pendingAdds);
    for (std::unique_ptr<Body>& body : adds) enter(std::move(body));
}

void World::deferCollisionBits(Body* body) {
    if (std::find(pendingBits.begin(), pendingBits.end(), body) == pendingBits.end()) pendingBits.push_back(body);
}

// --- totals and ids -------------------------------------------------------------

float World::getTotalKineticEnergy() {
    float total = 0;
    for (const auto& body : bodies) {
        if (body) total += body->getKineticEnergy();
    }
    return total;
}

float World::getTotalKineticEnergyLin() {
    float total = 0;
    for (const auto& body : bodies) {
        if (body) total += body->getKineticEnergyLin();
    }
    return total;
}

float World::getTotalKineticEnergyRot() {
    float total = 0;
    for (const auto& body : bodies) {
        if (body) total += body->getKineticEnergyRot();
    }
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

std::unique_ptr<RozAva::Cloneable> World::clone(CopyMap* map) {
    CopyMap local;
    CopyMap& copies = map ? *map : local;
    auto copy = std::make_unique<World>();

    closeUp();
    std::vector<std::unique_ptr<Body>> bodyCopies;
    for (const auto& body : bodies) bodyCopies.push_back(typedClone(*body, &copies));
    std::vector<std::unique_ptr<Joint>> jointCopies;
    for (const auto& joint : joints) {
        std::unique_ptr<Joint> jointCopy = typedClone(*joint, &copies);
        if (!jointCopy) continue;
        jointCopy->remap(copies);
        jointCopies.push_back(std::move(jointCopy));
    }
    for (auto& bodyCopy : bodyCopies) {
        if (!bodyCopy) continue;
        bodyCopy->remap(copies);
        copy->add(std::move(bodyCopy));
    }
    for (auto& jointCopy : jointCopies) {
        if (jointCopy->getOdeJoint()) {
            // A ball's motor: the ball took it over and brought it in with itself.
            jointCopy.release();
            continue;
        }
        jointCopy->addedToWorld(copy.get());
        copy->enterJoint(std::move(jointCopy));
    }
    for (int j = 0; j < fieldCount; ++j) {
        if (!fields[j]->cloneWithWorld) continue;
        std::unique_ptr<ForceField> fieldCopy = typedClone(*fields[j], &copies);
        if (!fieldCopy) continue;
        fieldCopy->remap(copies);
        const std::string id = getForceFieldId(fields[j].get());
        copy->add(std::move(fieldCopy), id.empty() ? nullptr : id.c_str());
    }
    const size_t flagged = std::min(copy->inField.size(), inField.size());
    std::copy(inField.begin(), inField.begin() + std::ptrdiff_t(flagged), copy->inField.begin());
    rebuildIds(bodyIdMap, copy->bodyIdMap, copies);
    rebuildIds(fieldIdMap, copy->fieldIdMap, copies);
    rebuildIds(jointIdMap, copy->jointIdMap, copies);
    return copy;
}

}  // namespace ZezuZod
