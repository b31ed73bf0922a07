/*
 * Joins a game body to the ODE physics engine. While a moving body is in a world, ODE holds its
 * motion and the setters and getters go straight to it; otherwise the same calls work on cached
 * values, which feed a new ODE body on entry and are refilled when it is destroyed. A static body
 * gets no ODE body, only placed geoms. A body can also stick to a host: tick() then pins it to the
 * host until the forces summed in forceAccumulator exceed the stick strength.
 */
#include "physics/Body.h"

#include <cmath>

#include "engine/core/Log.h"
#include "physics/Joint.h"
#include "physics/Material.h"
#include "physics/World.h"

namespace ZezuZod {

namespace {

bool finite2(float x, float y) {
    return std::isfinite(x) && std::isfinite(y);
}

// Why a position or speed cannot be given to ODE, or null when it can.
const char* refusal(float x, float y) {
    // This test has to come first: a NaN compares false with the limit, so it would pass the
    // second test.
    if (!finite2(x, y)) return "non-finite";
    if (std::fabs(x) > Body::kSaneLimit || std::fabs(y) > Body::kSaneLimit) return "far-off";
    return nullptr;
}

bool isPlane(dGeomID g) {
    return dGeomGetClass(g) == dPlaneClass;
}

void rotationAboutZ(dMatrix3 R, float angle) {
    dRFromAxisAndAngle(R, 0, 0, 1, angle);
}

}  // namespace

Body::Body(const std::string& bodyId, int capacity) : id(bodyId), geometry(capacity) {}

Body::~Body() = default;

// The ODE body itself is not copied, so no two bodies share one. If the source has one, its live
// motion replaces the copied cache, which can be stale: setRotation(), for instance, leaves the
// cache alone while an ODE body exists.
Body::OdeState::OdeState(const OdeState& other)
    : cachedVelocity(other.cachedVelocity),
      cachedRotation(other.cachedRotation),
      cachedRotationSpeed(other.cachedRotationSpeed) {
    if (other.body) cacheMotionOf(other.body);
}

void Body::OdeState::cacheMotionOf(dBodyID b) {
    const dReal* v = dBodyGetLinearVel(b);
    cachedVelocity = RozAva::Vector2(float(v[0]), float(v[1]));
    cachedRotation = zAngleOf(dBodyGetRotation(b));
    cachedRotationSpeed = float(dBodyGetAngularVel(b)[2]);
}

bool Body::tick() {
    if (ode.body) {
        const dReal* p = dBodyGetPosition(ode.body);
        dBodySetPosition(ode.body, p[0], p[1], 0);
        // A turn about z alone leaves the quaternion's x and y parts exactly
        // zero; only a body that turned out of the plane is turned back.
        const dReal* q = dBodyGetQuaternion(ode.body);
        if (q[1] != 0 || q[2] != 0) setRotation(getRotation());
        // A non-zero constant speed is set again on every tick and so overrides what collisions or
        // setRotationSpeed() did; zero leaves the spin to ODE.
        if (constantRotationSpeed != 0) dBodySetAngularVel(ode.body, 0, 0, constantRotationSpeed);
    }
    if (dragCoefficient > 0) {
        RozAva::Vector2 v = getVelocity();
        float s = length(v);
        // The drag grows with the square of the speed. With a coefficient of 0.5 and velocity (3,
        // 4) the speed is 5 and the force is (-7.5, -10), of length 12.5. It is added before the
        // host step below, so it counts towards tearing a stuck body loose.
        addForce(-dragCoefficient * v * s);
    }
    if (host) pinToHost();
    return killed;
}

// Works the pose out from the host each time instead of adding up small moves, so the body cannot
// drift along its host. The check for release comes last: a body set free in this tick starts from
// the pinned place with no linear velocity.
void Body::pinToHost() {
    RozAva::Vector2 p = hostPoint();
    setPosition(p.x, p.y);
    setRotation(host->getRotation() + hostAngleOffset);
    setVelocity(0, 0);
    // The total is kept until the world clears it at the start of its next
    // step, so that forces given after this tick count as well.
    checkDetachFromHost();
}

// hostOffset has two meanings: a point in the host's own frame when the host has an ODE body, and
// a world point when it has none. setHostBody() stores it to match.
RozAva::Vector2 Body::hostPoint() const {
    if (!host->ode.body) return hostOffset;
    dVector3 out;
    dBodyGetRelPointPos(host->ode.body, hostOffset.x, hostOffset.y, 0, out);
    return RozAva::Vector2(float(out[0]), float(out[1]));
}

// Without a material this getter and the three after it give 0.
float Body::getFriction() {
    return material ? material->friction : 0.0f;
}

float Body::getBounciness() {
    return material ? material->bounciness : 0.0f;
}

float Body::getBounceMinVel() {
    return material ? material->bounceMinVel : 0.0f;
}

float Body::getStickiness() {
    return material ? material->stickiness : 0.0f;
}

// A stuck body passes the force on to its host at its own position, so it can turn the host as
// well as push it. In both cases the force joins the total that checkDetachFromHost() compares
// with the stick strength. A disabled body or one without an ODE body ignores the force.
// Non-finite values are dropped because one NaN would spoil both the simulation and the total.
void Body::addForce(float fx, float fy) {
    if (!ode.body || !dBodyIsEnabled(ode.body)) return;
    if (!finite2(fx, fy)) {
        RozAva::debugLog("body '%s': non-finite force dropped\n", id.c_str());
        return;
    }
    if (host) {
        if (host->ode.body) {
            const RozAva::Vector2& p = getPosition();
            dBodyAddForceAtPos(host->ode.body, fx, fy, 0, p.x, p.y, 0);
        }
    } else {
        dBodyAddForce(ode.body, fx, fy, 0);
    }
    ode.forceAccumulator.x += fx;
    ode.forceAccumulator.y += fy;
}

void Body::addForce(const RozAva::Vector2& force) {
    addForce(force.x, force.y);
}

// The point (rx, ry) is in the body's own frame. While the body is stuck, the force only counts
// towards the total and is not passed to the host, unlike in addForce().
void Body::addForceAtRelPos(float fx, float fy, float rx, float ry) {
    if (!ode.body || !dBodyIsEnabled(ode.body)) return;
    if (!finite2(fx, fy) || !finite2(rx, ry)) {
        RozAva::debugLog("body '%s': non-finite force dropped\n", id.c_str());
        return;
    }
    if (!host) dBodyAddForceAtRelPos(ode.body, fx, fy, 0, rx, ry, 0);
    ode.forceAccumulator.x += fx;
    ode.forceAccumulator.y += fy;
}

void Body::setAntiGravEnabled(bool enabled) {
    antiGravEnabled = enabled;
}

bool Body::canStick() {
    return stickingAllowed;
}

bool Body::canStickTo(Body*) {
    return canStick();
}

bool Body::canHost() {
    return hostingAllowed;
}

bool Body::isSticky() {
    return material && material->stickiness > 0;
}

bool Body::isStuck() {
    return host != nullptr;
}

void Body::setPosition(const RozAva::Vector2& p) {
    setPosition(p.x, p.y);
}

// A refused position leaves the old one in place. With an ODE body the value is written there
// first and then read back, so that the base class holds what ODE holds.
void Body::setPosition(float x, float y) {
    if (const char* why = refusal(x, y)) {
        RozAva::debugLog("body '%s': %s position refused\n", id.c_str(), why);
        return;
    }
    if (ode.body) {
        dBodySetPosition(ode.body, x, y, 0);
        updateOdePosition();
    } else {
        RozAva::Positionable::setPosition(x, y);
    }
}

// ODE moves its body without touching the base class's stored position, so this has to run after
// such a move before that position is read.
void Body::updateOdePosition() {
    if (!ode.body) return;
    const dReal* p = dBodyGetPosition(ode.body);
    RozAva::Positionable::setPosition(float(p[0]), float(p[1]));
}

void Body::setRotation(float angle) {
    if (!std::isfinite(angle)) {
        RozAva::debugLog("body '%s': non-finite rotation refused\n", id.c_str());
        return;
    }
    if (ode.body) {
        dMatrix3 R;
        rotationAboutZ(R, angle);
        dBodySetRotation(ode.body, R);
    } else {
        ode.cachedRotation = angle;
    }
}

float Body::getRotation() {
    return ode.body ? zAngleOf(dBodyGetRotation(ode.body)) : ode.cachedRotation;
}

// Gets the angle about z from a rotation matrix, which ODE stores as rows of four, so the diagonal
// is at 0, 5 and 10. The diagonal sum gives the cosine, and acos gives the angle without its sign;
// r10 - r01, which is twice the sine, supplies the sign. For -30 degrees c is 0.866 and acos gives
// 0.524; r10 - r01 is -1, so the result becomes -0.524.
float Body::zAngleOf(const dReal* R) {
    const double r01 = R[1], r10 = R[4];
    const double c = (R[0] + R[5] + R[10] - 1) * 0.5;
    // Rounding can push c slightly past 1 or -1, where acos would return NaN.
    if (c > 1) return 0.0f;
    if (c < -1) return r10 - r01 > 0 ? float(-M_PI) : float(M_PI);
    double theta = std::acos(c);
    if (theta != 0) {
        const float s = float(2 * std::sin(theta));
        if ((r10 - r01) / s < 0) theta = -theta;
    }
    return float(theta);
}

void Body::setVelocity(float x, float y) {
    if (const char* why = refusal(x, y)) {
        RozAva::debugLog("body '%s': %s velocity refused\n", id.c_str(), why);
        return;
    }
    if (ode.body) {
        dBodySetLinearVel(ode.body, x, y, 0);
    } else {
        ode.cachedVelocity = RozAva::Vector2(x, y);
    }
}

void Body::setVelocity(const RozAva::Vector2& v) {
    setVelocity(v.x, v.y);
}

// The reference is to the cache, refreshed from ODE on each call, so a later call on the same body
// can change it. Copy the value to keep it.
const RozAva::Vector2& Body::getVelocity() {
    if (ode.body) {
        const dReal* v = dBodyGetLinearVel(ode.body);
        ode.cachedVelocity = RozAva::Vector2(float(v[0]), float(v[1]));
    }
    return ode.cachedVelocity;
}

void Body::setRotationSpeed(float w) {
    if (const char* why = refusal(w, 0)) {
        RozAva::debugLog("body '%s': %s rotation speed refused\n", id.c_str(), why);
        return;
    }
    ode.cachedRotationSpeed = w;
    if (ode.body) dBodySetAngularVel(ode.body, 0, 0, w);
}

float Body::getRotationSpeed() {
    return ode.body ? float(dBodyGetAngularVel(ode.body)[2]) : ode.cachedRotationSpeed;
}

// Works only while there is an ODE body, so it has to be called after the body enters a world.
// With these values ODE puts the body to sleep after 20 steps in a row below both speed limits; a
// time of 0 adds no further condition. addForce() does not wake a sleeping body.
void Body::setAutoDisable(bool on) {
    if (!ode.body) return;
    dBodySetAutoDisableFlag(ode.body, on);
    dBodySetAutoDisableAngularThreshold(ode.body, 0.01);
    dBodySetAutoDisableLinearThreshold(ode.body, 0.05);
    dBodySetAutoDisableSteps(ode.body, 20);
    dBodySetAutoDisableTime(ode.body, 0);
}

void Body::setDisabled(bool off) {
    if (!ode.world || !ode.body) return;
    if (off) {
        dBodyDisable(ode.body);
    } else {
        dBodyEnable(ode.body);
    }
}

// --- geometry -------------------------------------------------------------

bool Body::hasRoomForGeom() {
    if (!geometry.isFull()) return true;
    RozAva::debugLog("body '%s': no room for another geom (capacity %d)\n", id.c_str(), geometry.getCapacity());
    return false;
}

bool Body::addCircleGeom(float radius, float m, float x, float y, float angle) {
    // Written as a negated comparison so that NaN is refused too; a radius of 0 is accepted.
    if (!(radius >= 0) || !std::isfinite(radius)) {
        RozAva::debugLog("body '%s': circle geom with bad radius %g refused\n", id.c_str(), radius);
        return false;
    }
    if (!hasRoomForGeom()) return false;
    dMass gm;
    dMassSetZero(&gm);
    // ODE's mass setters complain about a mass of 0; such geoms add nothing.
    if (m > 0) dMassSetSphereTotal(&gm, m, radius);
    geometry.add(dCreateSphere(nullptr, radius), gm, x, y, angle);
    return true;
}

bool Body::addRectangleGeom(float width, float height, float depth, float m, float x, float y, float angle) {
    if (!(width >= 0 && height >= 0 && depth >= 0) || !finite2(width, height) || !std::isfinite(depth)) {
        RozAva::debugLog("body '%s': rectangle geom with bad size refused\n", id.c_str());
        return false;
    }
    if (!hasRoomForGeom()) return false;
    dMass gm;
    dMassSetZero(&gm);
    if (m > 0) dMassSetBoxTotal(&gm, m, width, height, depth);
    geometry.add(dCreateBox(nullptr, width, height, depth), gm, x, y, angle);
    return true;
}

// Takes ownership of the geom in every case: when there is no room it is destroyed, so the caller
// must not use it after a false result.
bool Body::addGeom(dGeomID geom, dMass m, float x, float y, float angle) {
    if (!hasRoomForGeom()) {
        dGeomDestroy(geom);
        return false;
    }
    if ((x != 0 || y != 0 || angle != 0) && isPlane(geom)) {
        RozAva::debugLog("body '%s': a line geom cannot be offset; kept in place\n", id.c_str());
    }
    geometry.add(geom, m, x, y, angle);
    return true;
}

// Adds an endless plane through the point, in the form n * p = d with a normal of length 1. Point
// (3, 4) with normal (0, 2) gives n = (0, 1) and d = 4. The direction of the normal matters, since
// ODE treats everything behind the plane as solid. The geom adds no mass.
bool Body::addLineGeom(const RozAva::Vector2& point, const RozAva::Vector2& normal) {
    float len = length(normal);
    if (!(len > 0) || !std::isfinite(len) || !finite2(point.x, point.y)) {
        RozAva::debugLog("body '%s': line geom without a usable normal refused\n", id.c_str());
        return false;
    }
    if (!hasRoomForGeom()) return false;
    RozAva::Vector2 n(normal.x / len, normal.y / len);
    float d = point.x * n.x + point.y * n.y;
    dMass none;
    dMassSetZero(&none);
    geometry.add(dCreatePlane(nullptr, n.x, n.y, 0, d), none, 0, 0, 0);
    return true;
}

dGeomID Body::createXform(dGeomID geom, float x, float y, float angle) {
    dGeomID xform = BodyGeometry::wrap(geom, x, y, angle);
    if (!xform) RozAva::debugLog("body '%s': a line geom cannot be wrapped\n", id.c_str());
    return xform;
}

dGeomID Body::getGeom(int i) const {
    return geometry.get(i);
}

void Body::removeGeom(int i) {
    if (!geometry.get(i)) {
        RozAva::debugLog("body '%s': no geom %d to remove\n", id.c_str(), i);
        return;
    }
    // ODE is walking the geoms during a collision pass, so they must not be destroyed then.
    // translateGeom() skips its work in the same situation, but without a log message.
    if (collisionLocked()) {
        RozAva::debugLog("body '%s': geom %d not removed during a collision pass\n", id.c_str(), i);
        return;
    }
    geometry.remove(i);
}

void Body::translateGeom(int i, float dx, float dy) {
    if (!collisionLocked()) geometry.translate(i, dx, dy);
}

// --- world membership -----------------------------------------------------

void Body::addedToWorld(World* w) {
    if (isStatic()) {
        geometry.placeStatic(getPosition(), ode.cachedRotation, this);
    } else {
        enterAsDynamic(w);
    }
    // Has to be set before the bits are applied, because applyCollisionBits() hands over the
    // category bits only when the body has a world.
    ode.world = w;
    applyCollisionBits();
}

// ODE needs the centre of mass at the body's origin. The geoms are therefore shifted onto it
// before the mass is set, and the body is moved by the same offset to keep them where they were.
// With offset (2, 0) and a quarter turn the offset becomes (0, 2), so a body at (10, 5) is placed
// at (10, 7). From then on getPosition() gives the centre of mass.
void Body::enterAsDynamic(World* w) {
    const RozAva::Vector2 p = getPosition();
    const double unusable = geometry.getMass().mass;
    if (geometry.ensureUsableMass()) {
        RozAva::debugLog("body '%s' has no usable mass (%g); given a small one\n", id.c_str(), unusable);
    }
    ode.body = dBodyCreate(w->getOdeWorld());
    massCentreOffset = geometry.centreOnMass();
    dBodySetMass(ode.body, &geometry.getMass());
    dBodySetData(ode.body, this);
    // The centre of mass lies at the offset in the body's own frame, so it is
    // turned by the body's rotation before being placed in the world.
    const double c = std::cos(ode.cachedRotation), s = std::sin(ode.cachedRotation);
    const float ox = float(massCentreOffset.x * c - massCentreOffset.y * s);
    const float oy = float(massCentreOffset.x * s + massCentreOffset.y * c);
    setPosition(p.x + ox, p.y + oy);
    dBodySetLinearVel(ode.body, ode.cachedVelocity.x, ode.cachedVelocity.y, 0);
    setRotation(ode.cachedRotation);
    dBodySetAngularVel(ode.body, 0, 0, ode.cachedRotationSpeed);
    geometry.attachTo(ode.body, this);
}

// Makes an ODE body without giving it the geometry's mass, the cached motion or the geoms. As
// ode.world is not set here, setDisabled() and removeOwnJoints() do nothing until it is.
void Body::createPlainOdeBody(dWorldID w) {
    if (ode.body) return;
    ode.body = dBodyCreate(w);
    dBodySetData(ode.body, this);
}

bool Body::adjustMass(float total) {
    if (!geometry.adjustMass(total)) {
        RozAva::debugLog("body '%s': mass %g refused\n", id.c_str(), total);
        return false;
    }
    // ODE keeps its own copy of the mass, so it has to be given the new one.
    if (ode.body) dBodySetMass(ode.body, &geometry.getMass());
    return true;
}

void Body::removedFromWorld() {
    if (ode.body) destroyOdeBody();
    ode.world = nullptr;
}

// The order matters: joints are removed while the ODE body can still list them, and the motion is
// cached before the body is destroyed, so that velocity and rotation last until the next entry
// into a world.
void Body::destroyOdeBody() {
    removeOwnJoints();
    const RozAva::Vector2 p = getPosition();
    setPosition(p);
    ode.cacheMotionOf(ode.body);
    geometry.detachFromBody();
    dBodySetData(ode.body, nullptr);
    dBodyDestroy(ode.body);
    ode.body = nullptr;
}

void Body::removeOwnJoints() {
    if (!ode.world) return;
    // Removing a joint changes the body's joint list, so it is read afresh
    // from the same index after every removal.
    int i = 0;
    while (i < dBodyGetNumJoints(ode.body)) {
        dJointID j = dBodyGetJoint(ode.body, i);
        // Contact joints are passed over, as their data is not taken to be a Joint.
        Joint* joint = dJointGetType(j) == dJointTypeContact ? nullptr : static_cast<Joint*>(dJointGetData(j));
        if (!joint) {
            ++i;
            continue;
        }
        ode.world->takeOut(joint).reset();
        // If the same joint is still at this index after the removal, the loop steps past it;
        // otherwise it would try the same one for ever.
        if (i < dBodyGetNumJoints(ode.body) && dBodyGetJoint(ode.body, i) == j) ++i;
    }
}

bool Body::isStatic() {
    return staticBody;
}

// Changes only the flag. Whether the body gets an ODE body is decided in addedToWorld(), so this
// belongs before the body is added.
void Body::setIsStatic(bool isStatic) {
    staticBody = isStatic;
}

void* Body::getRenderer() {
    return renderer;
}

void Body::handleStickyCollision(Body*, const RozAva::Vector2&, const RozAva::Vector2&) {}

void Body::handleNonStickyCollision(Body*, const RozAva::Vector2&, const RozAva::Vector2&) {}

bool Body::allowsJointCollisions() {
    return false;
}

bool Body::isGhost(Body*) {
    return ghost;
}

bool Body::isStackingBall() {
    return false;
}

bool Body::isGeom() {
    return true;
}

bool Body::isSpring() {
    return false;
}

float Body::getMass() {
    return float(geometry.getMass().mass);
}

// --- joints seen through ODE -----------------------------------------------

int Body::getJointCount() {
    return ode.body ? dBodyGetNumJoints(ode.body) : 0;
}

// getJointCount() includes contact joints, and for those this gives null, so a loop over the
// indices has to expect null in between.
Joint* Body::getJoint(int i) {
    if (!ode.body || i < 0 || i >= dBodyGetNumJoints(ode.body)) return nullptr;
    dJointID j = dBodyGetJoint(ode.body, i);
    if (dJointGetType(j) == dJointTypeContact) return nullptr;
    return static_cast<Joint*>(dJointGetData(j));
}

bool Body::isConnected() {
    for (int i = 0; i < getJointCount(); ++i) {
        if (dJointGetType(dBodyGetJoint(ode.body, i)) != dJointTypeContact) return true;
    }
    return false;
}

bool Body::isConnectedTo(Body* other) {
    // A joint to the static world has no second ODE body; a body without one
    // is therefore never "connected" by that test.
    if (!other || !other->ode.body) return false;
    for (int i = 0; i < getJointCount(); ++i) {
        dJointID j = dBodyGetJoint(ode.body, i);
        if (dJointGetType(j) == dJointTypeContact) continue;
        // This body can be at either end of the joint, so both ends are compared.
        if (dJointGetBody(j, 0) == other->ode.body || dJointGetBody(j, 1) == other->ode.body) return true;
    }
    return false;
}

bool Body::isInContact() {
    for (int i = 0; i < getJointCount(); ++i) {
        if (dJointGetType(dBodyGetJoint(ode.body, i)) == dJointTypeContact) return true;
    }
    return false;
}

bool Body::isFixed() {
    if (isStatic()) return true;
    for (int i = 0; i < getJointCount(); ++i) {
        if (dJointGetType(dBodyGetJoint(ode.body, i)) == dJointTypeFixed) return true;
    }
    return false;
}

// --- energy -----------------------------------------------------------------

float Body::getKineticEnergyLin() {
    const RozAva::Vector2& v = getVelocity();
    return 0.5f * getMass() * (v.x * v.x + v.y * v.y);
}

float Body::getKineticEnergyRot() {
    const float w = getRotationSpeed();
    // I[10] is the moment of inertia about z, the last diagonal entry in ODE's rows of four. With
    // a moment of 2 and a speed of 3 the energy is 9.
    return float(0.5 * geometry.getMass().I[10] * w * w);
}

float Body::getKineticEnergy() {
    return getKineticEnergyLin() + getKineticEnergyRot();
}

// --- tags and bits ------------------------------------------------------------

void Body::addTag(const std::string& name, const char* value) {
    tags[name] = value ? value : "";
}

bool Body::hasTag(const std::string& name) const {
    return tags.count(name) != 0;
}

// Gives null both for a missing tag and for one stored without a value; hasTag() tells them apart.
// The pointer leads into the stored string and is good only until the tag is changed.
const char* Body::getTagValue(const std::string& name) const {
    auto it = tags.find(name);
    if (it == tags.end() || it->second.empty()) return nullptr;
    return it->second.c_str();
}

bool Body::collisionLocked() const {
    return ode.world && ode.world->isColliding();
}

void Body::setCollideBits(unsigned long bits) {
    collideBits = bits;
    applyCollisionBits();
}

void Body::setCategoryBits(unsigned long bits) {
    categoryBits = bits;
    if (ode.world) applyCollisionBits();
}

void Body::applyCollisionBits() {
    // ODE refuses bit changes on geoms of a space that is colliding; the world
    // applies them once the pass is over.
    if (collisionLocked()) {
        ode.world->deferCollisionBits(this);
        return;
    }
    geometry.applyBits(collideBits, ode.world ? &categoryBits : nullptr);
}

// --- sticking -----------------------------------------------------------------

void Body::setHostBody(Body* newHost, const RozAva::Vector2* point, float strength) {
    if (newHost == host || newHost == this) return;
    if (!newHost) {
        host = nullptr;
        stickStrength = strength;
        return;
    }
    if (length(ode.forceAccumulator) > strength) return;
    host = newHost;
    stickStrength = strength;
    const RozAva::Vector2 p = point ? *point : getPosition();
    if (newHost->isStatic() || !newHost->ode.body) {
        hostOffset = p;
    } else {
        dVector3 out;
        // Stores the point in the host's frame so that it turns with the host. For a host at (10,
        // 0) turned by 90 degrees, the point (10, 3) becomes (3, 0); when the host reaches 180
        // degrees, hostPoint() gives (7, 0).
        dBodyGetPosRelPoint(newHost->ode.body, p.x, p.y, 0, out);
        hostOffset = RozAva::Vector2(float(out[0]), float(out[1]));
    }
    hostAngleOffset = getRotation() - newHost->getRotation();
    if (ode.world) ode.world->noteGuest(this);
}

// Compares the length of the summed forces, so opposite forces cancel out. With strength 5 a total
// of (3, 4) still holds, since its length is exactly 5; anything longer frees the body.
void Body::checkDetachFromHost() {
    if (host && length(ode.forceAccumulator) > stickStrength) {
        host = nullptr;
        stickStrength = 0;
    }
}

// --- copying ------------------------------------------------------------------

std::unique_ptr<RozAva::Cloneable> Body::clone(CopyMap* map) {
    return recorded(std::make_unique<Body>(*this), map);
}

// After copying, host still points to the original host. It is replaced by that host's copy, or
// cleared if the host was not copied, which leaves the new body free.
void Body::remap(CopyMap& map) {
    RozAva::Positionable::remap(map);
    if (!host) return;
    auto it = map.find(host);
    host = it == map.end() ? nullptr : dynamic_cast<Body*>(it->second);
}

}  // namespace ZezuZod
