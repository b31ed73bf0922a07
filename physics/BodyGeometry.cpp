#include "physics/BodyGeometry.h"

#include <algorithm>
#include <cmath>

#include "physics/Body.h"

// Geom transforms are deprecated in ODE but still the way to offset a geom
// within its body.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace ZezuZod {

namespace {

// Mass given to a dynamic body whose geoms add up to none, so that ODE never
// sees a zero or negative mass.
constexpr dReal kFallbackMass = 1;  // mass units

bool isPlaneGeom(dGeomID g) {
    return dGeomGetClass(g) == dPlaneClass;
}

bool isTransform(dGeomID g) {
    return dGeomGetClass(g) == dGeomTransformClass;
}

void geomRotationAboutZ(dMatrix3 R, float angle) {
    dRFromAxisAndAngle(R, 0, 0, 1, angle);
}

void setGeomBits(dGeomID g, unsigned long collide, const unsigned long* category) {
    dGeomSetCollideBits(g, collide);
    if (category) dGeomSetCategoryBits(g, *category);
}

dMass noMass() {
    dMass m;
    dMassSetZero(&m);
    return m;
}

}  // namespace

BodyGeometry::BodyGeometry(int capacity) : geoms(size_t(std::max(capacity, 0)), nullptr) {
    dMassSetZero(&mass);
}

BodyGeometry::BodyGeometry(const BodyGeometry& other) : geoms(other.geoms.size(), nullptr) {
    dMassSetZero(&mass);
    for (int i = 0; i < other.count; ++i) rebuild(other.geoms[i]);
    // The masses added while rebuilding are not the other's: take its own.
    mass = other.mass;
}

BodyGeometry::~BodyGeometry() {
    for (int i = 0; i < count; ++i) dGeomDestroy(geoms[i]);
}

void BodyGeometry::rebuild(dGeomID g) {
    switch (dGeomGetClass(g)) {
    case dSphereClass:
        add(dCreateSphere(nullptr, dGeomSphereGetRadius(g)), noMass(), 0, 0, 0);
        break;
    case dBoxClass: {
        dVector3 l;
        dGeomBoxGetLengths(g, l);
        add(dCreateBox(nullptr, l[0], l[1], l[2]), noMass(), 0, 0, 0);
        break;
    }
    case dPlaneClass: {
        dVector4 p;
        dGeomPlaneGetParams(g, p);
        add(dCreatePlane(nullptr, p[0], p[1], p[2], p[3]), noMass(), 0, 0, 0);
        break;
    }
    case dGeomTransformClass: {
        dGeomID inner = dGeomTransformGetGeom(g);
        if (!inner) break;
        const dReal* p = dGeomGetPosition(inner);
        const float angle = Body::zAngleOf(dGeomGetRotation(inner));
        if (dGeomGetClass(inner) == dSphereClass) {
            add(dCreateSphere(nullptr, dGeomSphereGetRadius(inner)), noMass(), float(p[0]), float(p[1]), angle);
        } else if (dGeomGetClass(inner) == dBoxClass) {
            dVector3 l;
            dGeomBoxGetLengths(inner, l);
            add(dCreateBox(nullptr, l[0], l[1], l[2]), noMass(), float(p[0]), float(p[1]), angle);
        }
        break;
    }
    default:
        break;
    }
}

dGeomID BodyGeometry::get(int i) const {
    return i >= 0 && i < count ? geoms[size_t(i)] : nullptr;
}

void BodyGeometry::add(dGeomID geom, const dMass& geomMass, float x, float y, float angle) {
    dMass m = geomMass;
    dGeomID stored = geom;
    const bool moved = x != 0 || y != 0;
    const bool turned = angle != 0;
    if ((moved || turned) && !isPlaneGeom(geom)) {
        stored = wrap(geom, x, y, angle);
        // Turn the mass about its own centre first, then move it to where the
        // geom sits: the other order would swing the centre around the origin.
        // ODE complains of moving a mass of 0 (a copy's rebuilt geoms carry none).
        if (turned && m.mass > 0) {
            dMatrix3 R;
            geomRotationAboutZ(R, angle);
            dMassRotate(&m, R);
        }
        if (moved && m.mass > 0) dMassTranslate(&m, x, y, 0);
    }
    geoms[size_t(count++)] = stored;
    // Adding two zero masses would divide by zero in ODE.
    if (m.mass > 0) dMassAdd(&mass, &m);
}

dGeomID BodyGeometry::wrap(dGeomID geom, float x, float y, float angle) {
    if (isPlaneGeom(geom)) return nullptr;
    dGeomID xform = dCreateGeomTransform(nullptr);
    dBodyID b = dGeomGetBody(geom);
    if (b) dGeomSetBody(geom, nullptr);
    dGeomSetBody(xform, b);
    dGeomTransformSetGeom(xform, geom);
    dGeomTransformSetInfo(xform, 1);
    dGeomTransformSetCleanup(xform, 1);
    if (angle != 0) {
        dMatrix3 R;
        geomRotationAboutZ(R, angle);
        dGeomSetRotation(geom, R);
    }
    if (x != 0 || y != 0) dGeomSetPosition(geom, x, y, 0);
    return xform;
}

void BodyGeometry::remove(int i) {
    if (!get(i)) return;
    dGeomDestroy(geoms[size_t(i)]);
    std::copy(geoms.begin() + i + 1, geoms.begin() + count, geoms.begin() + i);
    geoms[size_t(--count)] = nullptr;
}

void BodyGeometry::translate(int i, float dx, float dy) {
    dGeomID g = get(i);
    if (!g || isPlaneGeom(g)) return;
    if (isTransform(g)) {
        dGeomID inner = dGeomTransformGetGeom(g);
        const dReal* p = dGeomGetPosition(inner);
        dGeomSetPosition(inner, p[0] + dx, p[1] + dy, p[2]);
        return;
    }
    dSpaceID space = dGeomGetSpace(g);
    if (space) dSpaceRemove(space, g);
    geoms[size_t(i)] = wrap(g, dx, dy, Body::zAngleOf(dGeomGetRotation(g)));
    if (space) dSpaceAdd(space, geoms[size_t(i)]);
}

bool BodyGeometry::adjustMass(double total) {
    if (!(total > 0) || !std::isfinite(total) || !(mass.mass > 0)) return false;
    dMassAdjust(&mass, total);
    return true;
}

bool BodyGeometry::ensureUsableMass() {
    if (mass.mass > 0 && std::isfinite(mass.mass) && dMassCheck(&mass)) return false;
    dReal lx = 1, ly = 1;
    bool any = false;
    dReal box[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        if (isPlaneGeom(geoms[size_t(i)])) continue;
        dReal aabb[6];
        dGeomGetAABB(geoms[size_t(i)], aabb);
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
    return true;
}

RozAva::Vector2 BodyGeometry::centreOnMass() {
    const RozAva::Vector2 offset(float(mass.c[0]), float(mass.c[1]));
    if (mass.c[0] != 0 || mass.c[1] != 0 || mass.c[2] != 0) {
        dMassTranslate(&mass, -mass.c[0], -mass.c[1], -mass.c[2]);
        for (int i = 0; i < count; ++i) translate(i, -offset.x, -offset.y);
    }
    return offset;
}

void BodyGeometry::attachTo(dBodyID body, void* data) {
    for (int i = 0; i < count; ++i) {
        dGeomID g = geoms[size_t(i)];
        if (!isPlaneGeom(g)) dGeomSetBody(g, body);
        dGeomSetData(g, data);
    }
}

void BodyGeometry::detachFromBody() {
    for (int i = 0; i < count; ++i) {
        dGeomID g = geoms[size_t(i)];
        if (!isPlaneGeom(g)) dGeomSetBody(g, nullptr);
    }
}

void BodyGeometry::placeStatic(const RozAva::Vector2& p, float rotation, void* data) {
    for (int i = 0; i < count; ++i) {
        dGeomID g = geoms[size_t(i)];
        // A plane is placed by its own equation and cannot be moved.
        if (!isPlaneGeom(g)) {
            if (rotation != 0) {
                dMatrix3 R;
                geomRotationAboutZ(R, rotation);
                dGeomSetRotation(g, R);
            }
            if (p.x != 0 || p.y != 0) dGeomSetPosition(g, p.x, p.y, 0);
        }
        dGeomSetData(g, data);
    }
}

void BodyGeometry::applyBits(unsigned long collide, const unsigned long* category) {
    for (int i = 0; i < count; ++i) {
        dGeomID g = geoms[size_t(i)];
        setGeomBits(g, collide, category);
        if (!isTransform(g)) continue;
        if (dGeomID inner = dGeomTransformGetGeom(g)) setGeomBits(inner, collide, category);
    }
}

}  // namespace ZezuZod
