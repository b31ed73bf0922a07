#include "physics/Body.h"

#include <cmath>

#include "engine/core/Log.h"
#include "physics/Joint.h"
#include "physics/Material.h"
#include "physics/World.h"

// Geom transforms are deprecated in ODE but still the way to offset a geom
// within its body.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace ZezuZod {

namespace {

// Mass given to a dynamic body whose geoms add up to none, so that ODE never
// sees a zero or negative mass.
constexpr float kFallbackMass = 1.0f;

bool finite2(float x, float y) {
    return std::isfinite(x) && std::isfinite(y);
}

// Why a position or speed cannot be given to ODE, or null when it can.
const char* refusal(float x, float y) {
    if (!finite2(x, y)) return "non-finite";
    if (std::fabs(x) > Body::kSaneLimit || std::fabs(y) > Body::kSaneLimit) return "far-off";
    return nullptr;
}

float length(const RozAva::Vector2& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

bool isPlane(dGeomID g) {
    return dGeomGetClass(g) == dPlaneClass;
}

bool isTransform(dGeomID g) {
    return dGeomGetClass(g) == dGeomTransformClass;
}

void rotationAboutZ(dMatrix3 R, float angle) {
    dRFromAxisAndAngle(R, 0, 0, 1, angle);
}

void setGeomBits(dGeomID g, unsigned long collide, const unsigned long* category) {
    dGeomSetCollideBits(g, collide);
    if (category) dGeomSetCategoryBits(g, *category);
    if (isTransform(g)) {
        dGeomID inner = dGeomTransformGetGeom(g);
        if (!inner) return;
        dGeomSetCollideBits(inner, collide);
        if (category) dGeomSetCategoryBits(inner, *category);
    }
}

}  // namespace

Body::Body(const std::string& bodyId, int capacity) : id(bodyId), maxGeoms(capacity > 0 ? capacity : 0) {
    geoms.assign(maxGeoms, nullptr);
    dMassSetZero(&mass);
}

Body::Body(const Body& other)
    : RozAva::Tickable(other),
      RozAva::Positionable(other),
      id(other.id),
      killed(other.killed),
      maxGeoms(other.maxGeoms),
      staticBody(other.staticBody),
      ghost(other.ghost),
      massCentreOffset(other.massCentreOffset),
      material(other.material),
      antiGravFactor(other.antiGravFactor),
      antiGravEnabled(other.antiGravEnabled),
      dragCoefficient(other.dragCoefficient),
      softCFM(other.softCFM),
      softERP(other.softERP),
      hostingAllowed(other.hostingAllowed),
      stickingAllowed(other.stickingAllowed),
      host(other.host),
      hostAngleOffset(other.hostAngleOffset),
      hostOffset(other.hostOffset),
      stickStrength(other.stickStrength),
      renderer(other.renderer),
      cachedVelocity(other.cachedVelocity),
      cachedRotation(other.cachedRotation),
      cachedRotationSpeed(other.cachedRotationSpeed),
      constantRotationSpeed(other.constantRotationSpeed),
      collideBits(other.collideBits),
      categoryBits(other.categoryBits),
      collisionsEnabled(other.collisionsEnabled),
      contactEnabled(other.contactEnabled),
      tags(other.tags) {
    if (other.odeBody) cacheMotionOf(other.odeBody);
    geoms.assign(maxGeoms, nullptr);
    dMassSetZero(&mass);
    copyGeomsFrom(other);
    mass = other.mass;
}

Body::~Body() {
    for (int i = 0; i < geomCount; ++i) dGeomDestroy(geoms[i]);
}

void Body::copyGeomsFrom(const Body& other) {
    for (int i = 0; i < other.geomCount; ++i) {
        dGeomID g = other.geoms[i];
        dMass unit;
        dMassSetZero(&unit);
        switch (dGeomGetClass(g)) {
        case dSphereClass:
            storeGeom(dCreateSphere(nullptr, dGeomSphereGetRadius(g)), unit, 0, 0, 0);
            break;
        case dBoxClass: {
            dVector3 l;
            dGeomBoxGetLengths(g, l);
            storeGeom(dCreateBox(nullptr, l[0], l[1], l[2]), unit, 0, 0, 0);
            break;
        }
        case dPlaneClass: {
            dVector4 p;
            dGeomPlaneGetParams(g, p);
            storeGeom(dCreatePlane(nullptr, p[0], p[1], p[2], p[3]), unit, 0, 0, 0);
            break;
        }
        case dGeomTransformClass: {
            dGeomID inner = dGeomTransformGetGeom(g);
            if (!inner) break;
            const dReal* p = dGeomGetPosition(inner);
            float angle = zAngleOf(dGeomGetRotation(inner));
            if (dGeomGetClass(inner) == dSphereClass) {
                addCircleGeom(float(dGeomSphereGetRadius(inner)), 1, float(p[0]), float(p[1]), angle);
            } else if (dGeomGetClass(inner) == dBoxClass) {
                dVector3 l;
                dGeomBoxGetLengths(inner, l);
                addRectangleGeom(float(l[0]), float(l[1]), float(l[2]), 1, float(p[0]), float(p[1]), angle);
            }
            break;
        }
        default:
            break;
        }
    }
}

bool Body::tick() {
    if (odeBody) {
        const dReal* p = dBodyGetPosition(odeBody);
        dBodySetPosition(odeBody, p[0], p[1], 0);
        setRotation(getRotation());
        if (constantRotationSpeed != 0) dBodySetAngularVel(odeBody, 0, 0, constantRotationSpeed);
    }
    if (dragCoefficient > 0) {
        RozAva::Vector2 v = getVelocity();
        float s = length(v);
        addForce(RozAva::Vector2(-dragCoefficient * v.x * s, -dragCoefficient * v.y * s));
    }
    if (host) pinToHost();
    return killed;
}

void Body::pinToHost() {
    RozAva::Vector2 p = hostPoint();
    setPosition(p.x, p.y);
    setRotation(host->getRotation() + hostAngleOffset);
    setVelocity(0, 0);
    // The total is kept until the world clears it at the start of its next
    // step, so that forces given after this tick count as well.
    checkDetachFromHost();
}

RozAva::Vector2 Body::hostPoint() const {
    if (!host->odeBody) return hostOffset;
    dVector3 out;
    dBodyGetRelPointPos(host->odeBody, hostOffset.x, hostOffset.y, 0, out);
    return RozAva::Vector2(float(out[0]), float(out[1]));
}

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

void Body::addForce(float fx, float fy) {
    if (!odeBody || !dBodyIsEnabled(odeBody)) return;
    if (!finite2(fx, fy)) {
        RozAva::debugLog("body '%s': non-finite force dropped\n", id.c_str());
        return;
    }
    if (host) {
        if (host->odeBody) {
            const RozAva::Vector2& p = getPosition();
            dBodyAddForceAtPos(host->odeBody, fx, fy, 0, p.x, p.y, 0);
        }
    } else {
        dBodyAddForce(odeBody, fx, fy, 0);
    }
    forceAccumulator.x += fx;
    forceAccumulator.y += fy;
}

void Body::addForce(const RozAva::Vector2& force) {
    addForce(force.x, force.y);
}

void Body::addForceAtRelPos(float fx, float fy, float rx, float ry) {
    if (!odeBody || !dBodyIsEnabled(odeBody)) return;
    if (!finite2(fx, fy) || !finite2(rx, ry)) {
        RozAva::debugLog("body '%s': non-finite force dropped\n", id.c_str());
        return;
    }
    if (!host) dBodyAddForceAtRelPos(odeBody, fx, fy, 0, rx, ry, 0);
    forceAccumulator.x += fx;
    forceAccumulator.y += fy;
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

void Body::setPosition(float x, float y) {
    if (const char* why = refusal(x, y)) {
        RozAva::debugLog("body '%s': %s position refused\n", id.c_str(), why);
        return;
    }
    if (odeBody) {
        dBodySetPosition(odeBody, x, y, 0);
        updateOdePosition();
    } else {
        RozAva::Positionable::setPosition(x, y);
    }
}

void Body::updateOdePosition() {
    if (!odeBody) return;
    const dReal* p = dBodyGetPosition(odeBody);
    RozAva::Positionable::setPosition(float(p[0]), float(p[1]));
}

void Body::setRotation(float angle) {
    if (!std::isfinite(angle)) {
        RozAva::debugLog("body '%s': non-finite rotation refused\n", id.c_str());
        return;
    }
    if (odeBody) {
        dMatrix3 R;
        rotationAboutZ(R, angle);
        dBodySetRotation(odeBody, R);
    } else {
        cachedRotation = angle;
    }
}

float Body::getRotation() {
    return odeBody ? zAngleOf(dBodyGetRotation(odeBody)) : cachedRotation;
}

float Body::zAngleOf(const dReal* R) {
    const double r01 = R[1], r10 = R[4];
    const double c = (R[0] + R[5] + R[10] - 1) * 0.5;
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
    if (odeBody) {
        dBodySetLinearVel(odeBody, x, y, 0);
    } else {
        cachedVelocity = RozAva::Vector2(x, y);
    }
}

void Body::setVelocity(const RozAva::Vector2& v) {
    setVelocity(v.x, v.y);
}

const RozAva::Vector2& Body::getVelocity() {
    if (odeBody) {
        const dReal* v = dBodyGetLinearVel(odeBody);
        cachedVelocity = RozAva::Vector2(float(v[0]), float(v[1]));
    }
    return cachedVelocity;
}

void Body::setRotationSpeed(float w) {
    if (const char* why = refusal(w, 0)) {
        RozAva::debugLog("body '%s': %s rotation speed refused\n", id.c_str(), why);
        return;
    }
    cachedRotationSpeed = w;
    if (odeBody) dBodySetAngularVel(odeBody, 0, 0, w);
}

float Body::getRotationSpeed() {
    return odeBody ? float(dBodyGetAngularVel(odeBody)[2]) : cachedRotationSpeed;
}

void Body::setAutoDisable(bool on) {
    if (!odeBody) return;
    dBodySetAutoDisableFlag(odeBody, on);
    dBodySetAutoDisableAngularThreshold(odeBody, 0.01);
    dBodySetAutoDisableLinearThreshold(odeBody, 0.05);
    dBodySetAutoDisableSteps(odeBody, 20);
    dBodySetAutoDisableTime(odeBody, 0);
}

void Body::setDisabled(bool off) {
    if (!world || !odeBody) return;
    if (off) {
        dBodyDisable(odeBody);
    } else {
        dBodyEnable(odeBody);
    }
}

// --- geometry -------------------------------------------------------------

bool Body::hasRoomForGeom() {
    if (geomCount < maxGeoms) return true;
    RozAva::debugLog("body '%s': no room for another geom (capacity %d)\n", id.c_str(), maxGeoms);
    return false;
}

bool Body::addCircleGeom(float radius, float m, float x, float y, float angle) {
    if (!(radius >= 0) || !std::isfinite(radius)) {
        RozAva::debugLog("body '%s': circle geom with bad radius %g refused\n", id.c_str(), radius);
        return false;
    }
    if (!hasRoomForGeom()) return false;
    dMass gm;
    dMassSetZero(&gm);
    // ODE's mass setters complain about a mass of 0; such geoms add nothing.
    if (m > 0) dMassSetSphereTotal(&gm, m, radius);
    return storeGeom(dCreateSphere(nullptr, radius), gm, x, y, angle);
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
    return storeGeom(dCreateBox(nullptr, width, height, depth), gm, x, y, angle);
}

bool Body::addGeom(dGeomID geom, dMass m, float x, float y, float angle) {
    if (!hasRoomForGeom()) {
        dGeomDestroy(geom);
        return false;
    }
    return storeGeom(geom, m, x, y, angle);
}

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
    return storeGeom(dCreatePlane(nullptr, n.x, n.y, 0, d), none, 0, 0, 0);
}

bool Body::storeGeom(dGeomID geom, const dMass& geomMass, float x, float y, float angle) {
    dMass m = geomMass;
    dGeomID stored = geom;
    const bool moved = x != 0 || y != 0;
    const bool turned = angle != 0;
    if ((moved || turned) && isPlane(geom)) {
        RozAva::debugLog("body '%s': a line geom cannot be offset; kept in place\n", id.c_str());
    } else if (moved || turned) {
        stored = createXform(geom, x, y, angle);
        // Turn the mass about its own centre first, then move it to where the
        // geom sits: the other order would swing the centre around the origin.
        if (turned) {
            dMatrix3 R;
            rotationAboutZ(R, angle);
            dMassRotate(&m, R);
        }
        if (moved) dMassTranslate(&m, x, y, 0);
    }
    geoms[geomCount++] = stored;
    // Adding two zero masses would divide by zero in ODE.
    if (m.mass > 0) dMassAdd(&mass, &m);
    return true;
}

dGeomID Body::createXform(dGeomID geom, float x, float y, float angle) {
    if (isPlane(geom)) {
        RozAva::debugLog("body '%s': a line geom cannot be wrapped\n", id.c_str());
        return nullptr;
    }
    dGeomID xform = dCreateGeomTransform(nullptr);
    dBodyID b = dGeomGetBody(geom);
    if (b) dGeomSetBody(geom, nullptr);
    dGeomSetBody(xform, b);
    dGeomTransformSetGeom(xform, geom);
    dGeomTransformSetInfo(xform, 1);
    dGeomTransformSetCleanup(xform, 1);
    if (angle != 0) {
        dMatrix3 R;
        rotationAboutZ(R, angle);
        dGeomSetRotation(geom, R);
    }
    if (x != 0 || y != 0) dGeomSetPosition(geom, x, y, 0);
    return xform;
}

dGeomID Body::getGeom(int i) const {
    return i >= 0 && i < geomCount ? geoms[i] : nullptr;
}

void Body::removeGeom(int i) {
    if (i < 0 || i >= geomCount) {
        RozAva::debugLog("body '%s': no geom %d to remove\n", id.c_str(), i);
        return;
    }
    if (collisionLocked()) {
        RozAva::debugLog("body '%s': geom %d not removed during a collision pass\n", id.c_str(), i);
        return;
    }
    dGeomDestroy(geoms[i]);
    for (int k = i; k + 1 < geomCount; ++k) geoms[k] = geoms[k + 1];
    geoms[--geomCount] = nullptr;
}

void Body::translateGeom(int i, float dx, float dy) {
    dGeomID g = getGeom(i);
    if (!g || isPlane(g) || collisionLocked()) return;
    if (isTransform(g)) {
        dGeomID inner = dGeomTransformGetGeom(g);
        const dReal* p = dGeomGetPosition(inner);
        dGeomSetPosition(inner, p[0] + dx, p[1] + dy, p[2]);
        return;
    }
    dSpaceID space = dGeomGetSpace(g);
    if (space) dSpaceRemove(space, g);
    geoms[i] = createXform(g, dx, dy, zAngleOf(dGeomGetRotation(g)));
    if (space) dSpaceAdd(space, geoms[i]);
}

// --- world membership -----------------------------------------------------

void Body::addedToWorld(World* w) {
    if (isStatic()) {
        const RozAva::Vector2 p = getPosition();
        for (int i = 0; i < geomCount; ++i) {
            dGeomID g = geoms[i];
            // A plane is placed by its own equation and cannot be moved.
            if (!isPlane(g)) {
                if (cachedRotation != 0) {
                    dMatrix3 R;
                    rotationAboutZ(R, cachedRotation);
                    dGeomSetRotation(g, R);
                }
                if (p.x != 0 || p.y != 0) dGeomSetPosition(g, p.x, p.y, 0);
            }
            dGeomSetData(g, this);
        }
    } else {
        enterAsDynamic(w);
    }
    world = w;
    applyCollisionBits();
}

void Body::giveOdeValidMass() {
    if (mass.mass > 0 && std::isfinite(mass.mass) && dMassCheck(&mass)) return;
    RozAva::debugLog("body '%s' has no usable mass (%g); given a small one\n", id.c_str(), mass.mass);
    dReal lx = 1, ly = 1;
    bool any = false;
    dReal box[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < geomCount; ++i) {
        if (isPlane(geoms[i])) continue;
        dReal aabb[6];
        dGeomGetAABB(geoms[i], aabb);
        if (!any) {
            std::copy(aabb, aabb + 6, box);
            any = true;
            continue;
        }
        for (int k = 0; k < 6; k += 2) {
            box[k] = std::min(box[k], aabb[k]);
            box[k + 1] = std::max(box[k + 1], aabb[k + 1]);
        }
    }
    if (any) {
        lx = std::max<dReal>(1, box[1] - box[0]);
        ly = std::max<dReal>(1, box[3] - box[2]);
        if (!std::isfinite(lx) || !std::isfinite(ly)) lx = ly = 1;
    }
    dMassSetBoxTotal(&mass, kFallbackMass, lx, ly, 1);
}

void Body::enterAsDynamic(World* w) {
    const RozAva::Vector2 p = getPosition();
    giveOdeValidMass();
    odeBody = dBodyCreate(w->getOdeWorld());
    massCentreOffset = RozAva::Vector2(float(mass.c[0]), float(mass.c[1]));
    if (mass.c[0] != 0 || mass.c[1] != 0 || mass.c[2] != 0) {
        dMassTranslate(&mass, -mass.c[0], -mass.c[1], -mass.c[2]);
        for (int i = 0; i < geomCount; ++i) translateGeom(i, -massCentreOffset.x, -massCentreOffset.y);
    }
    dBodySetMass(odeBody, &mass);
    dBodySetData(odeBody, this);
    // The centre of mass lies at the offset in the body's own frame, so it is
    // turned by the body's rotation before being placed in the world.
    const double c = std::cos(cachedRotation), s = std::sin(cachedRotation);
    const float ox = float(massCentreOffset.x * c - massCentreOffset.y * s);
    const float oy = float(massCentreOffset.x * s + massCentreOffset.y * c);
    setPosition(p.x + ox, p.y + oy);
    dBodySetLinearVel(odeBody, cachedVelocity.x, cachedVelocity.y, 0);
    setRotation(cachedRotation);
    dBodySetAngularVel(odeBody, 0, 0, cachedRotationSpeed);
    for (int i = 0; i < geomCount; ++i) {
        if (!isPlane(geoms[i])) dGeomSetBody(geoms[i], odeBody);
        dGeomSetData(geoms[i], this);
    }
}

void Body::removedFromWorld() {
    if (odeBody) destroyOdeBody();
    world = nullptr;
}

void Body::destroyOdeBody() {
    removeOwnJoints();
    const RozAva::Vector2 p = getPosition();
    setPosition(p);
    cacheMotionOf(odeBody);
    for (int i = 0; i < geomCount; ++i) {
        if (!isPlane(geoms[i])) dGeomSetBody(geoms[i], nullptr);
    }
    dBodySetData(odeBody, nullptr);
    dBodyDestroy(odeBody);
    odeBody = nullptr;
}

void Body::cacheMotionOf(dBodyID b) {
    const dReal* v = dBodyGetLinearVel(b);
    cachedVelocity = RozAva::Vector2(float(v[0]), float(v[1]));
    cachedRotation = zAngleOf(dBodyGetRotation(b));
    cachedRotationSpeed = float(dBodyGetAngularVel(b)[2]);
}

void Body::removeOwnJoints() {
    if (!world) return;
    // Removing a joint changes the body's joint list, so it is read afresh
    // from the same index after every removal.
    int i = 0;
    while (i < dBodyGetNumJoints(odeBody)) {
        dJointID j = dBodyGetJoint(odeBody, i);
        Joint* joint = dJointGetType(j) == dJointTypeContact ? nullptr : static_cast<Joint*>(dJointGetData(j));
        if (!joint) {
            ++i;
            continue;
        }
        world->remove(joint);
        delete joint;
        if (i < dBodyGetNumJoints(odeBody) && dBodyGetJoint(odeBody, i) == j) ++i;
    }
}

bool Body::isStatic() {
    return staticBody;
}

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
    return float(mass.mass);
}

// --- joints seen through ODE -----------------------------------------------

int Body::getJointCount() {
    return odeBody ? dBodyGetNumJoints(odeBody) : 0;
}

Joint* Body::getJoint(int i) {
    if (!odeBody || i < 0 || i >= dBodyGetNumJoints(odeBody)) return nullptr;
    dJointID j = dBodyGetJoint(odeBody, i);
    if (dJointGetType(j) == dJointTypeContact) return nullptr;
    return static_cast<Joint*>(dJointGetData(j));
}

bool Body::isConnected() {
    for (int i = 0; i < getJointCount(); ++i) {
        if (dJointGetType(dBodyGetJoint(odeBody, i)) != dJointTypeContact) return true;
    }
    return false;
}

bool Body::isConnectedTo(Body* other) {
    // A joint to the static world has no second ODE body; a body without one
    // is therefore never "connected" by that test.
    if (!other || !other->odeBody) return false;
    for (int i = 0; i < getJointCount(); ++i) {
        dJointID j = dBodyGetJoint(odeBody, i);
        if (dJointGetType(j) == dJointTypeContact) continue;
        if (dJointGetBody(j, 0) == other->odeBody || dJointGetBody(j, 1) == other->odeBody) return true;
    }
    return false;
}

bool Body::isInContact() {
    for (int i = 0; i < getJointCount(); ++i) {
        if (dJointGetType(dBodyGetJoint(odeBody, i)) == dJointTypeContact) return true;
    }
    return false;
}

bool Body::isFixed() {
    if (isStatic()) return true;
    for (int i = 0; i < getJointCount(); ++i) {
        if (dJointGetType(dBodyGetJoint(odeBody, i)) == dJointTypeFixed) return true;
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
    return float(0.5 * mass.I[10] * w * w);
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

const char* Body::getTagValue(const std::string& name) const {
    auto it = tags.find(name);
    if (it == tags.end() || it->second.empty()) return nullptr;
    return it->second.c_str();
}

bool Body::collisionLocked() const {
    return world && world->isColliding();
}

void Body::setCollideBits(unsigned long bits) {
    collideBits = bits;
    applyCollisionBits();
}

void Body::setCategoryBits(unsigned long bits) {
    categoryBits = bits;
    if (world) applyCollisionBits();
}

void Body::applyCollisionBits() {
    // ODE refuses bit changes on geoms of a space that is colliding; the world
    // applies them once the pass is over.
    if (collisionLocked()) {
        world->deferCollisionBits(this);
        return;
    }
    for (int i = 0; i < geomCount; ++i) setGeomBits(geoms[i], collideBits, world ? &categoryBits : nullptr);
}

// --- sticking -----------------------------------------------------------------

void Body::setHostBody(Body* newHost, const RozAva::Vector2* point, float strength) {
    if (newHost == host || newHost == this) return;
    if (!newHost) {
        host = nullptr;
        stickStrength = strength;
        return;
    }
    if (length(forceAccumulator) > strength) return;
    host = newHost;
    stickStrength = strength;
    const RozAva::Vector2 p = point ? *point : getPosition();
    if (newHost->isStatic() || !newHost->odeBody) {
        hostOffset = p;
    } else {
        dVector3 out;
        dBodyGetPosRelPoint(newHost->odeBody, p.x, p.y, 0, out);
        hostOffset = RozAva::Vector2(float(out[0]), float(out[1]));
    }
    hostAngleOffset = getRotation() - newHost->getRotation();
}

void Body::checkDetachFromHost() {
    if (host && length(forceAccumulator) > stickStrength) {
        host = nullptr;
        stickStrength = 0;
    }
}

// --- copying ------------------------------------------------------------------

RozAva::Cloneable* Body::clone(CopyMap* map) {
    Body* copy = new Body(*this);
    if (map) (*map)[this] = copy;
    return copy;
}

void Body::remap(CopyMap& map) {
    RozAva::Positionable::remap(map);
    if (!host) return;
    auto it = map.find(host);
    host = it == map.end() ? nullptr : dynamic_cast<Body*>(it->second);
}

}  // namespace ZezuZod
