#pragma once

#include <ode/ode.h>

#include <vector>

#include "engine/core/Vector2.h"

namespace ZezuZod {

// The geoms a body owns, in a fixed number of slots, and the mass they add up
// to. A geom placed away from the body's origin or turned is held in a geom
// transform; planes are placed by their own equation and never wrapped.
//
// A copy rebuilds each sphere, box and plane, and each transform around a
// sphere or a box, as new geoms in no space and on no ODE body, and takes the
// mass over as it is.
class BodyGeometry {
public:
    explicit BodyGeometry(int capacity);
    BodyGeometry(const BodyGeometry& other);
    BodyGeometry& operator=(const BodyGeometry&) = delete;
    ~BodyGeometry();

    int getCount() const { return count; }
    int getCapacity() const { return int(geoms.size()); }
    bool isFull() const { return count >= getCapacity(); }
    // Null outside 0 to count - 1.
    dGeomID get(int i) const;
    const dMass& getMass() const { return mass; }

    // Stores the geom and adds its mass, both placed at (x, y) and turned by
    // angle within the body. The caller checks that a slot is free; a plane
    // is stored as it is.
    void add(dGeomID geom, const dMass& geomMass, float x, float y, float angle);
    // A new transform holding the geom at (x, y), turned by angle; null for a
    // plane. Neither stored nor counted in the mass.
    static dGeomID wrap(dGeomID geom, float x, float y, float angle);
    // Destroys geom i; the geoms after it move down one slot.
    void remove(int i);
    // Moves geom i by (dx, dy) within the body, wrapping a plain geom; planes
    // stay where they are.
    void translate(int i, float dx, float dy);

    // Gives the mass a new total, its inertia scaled with it; false, changing
    // nothing, for a total or a present mass that is not above 0.
    bool adjustMass(double total);
    // Replaces a mass that ODE would refuse (none, or not positive definite)
    // by a small box the size of the geoms; answers whether it had to.
    bool ensureUsableMass();
    // Moves the mass and every geom so that the centre of mass is the body's
    // origin; returns where the centre was.
    RozAva::Vector2 centreOnMass();
    // Puts every geom but the planes on the ODE body, all carrying data.
    void attachTo(dBodyID body, void* data);
    void detachFromBody();
    // For a body that never gets an ODE body: places every geom but the
    // planes at p, turned by rotation, all carrying data.
    void placeStatic(const RozAva::Vector2& p, float rotation, void* data);
    // Applies the bits to every geom and to a transform's inner geom; the
    // category bits only when given.
    void applyBits(unsigned long collide, const unsigned long* category);

private:
    void rebuild(dGeomID geom);

    std::vector<dGeomID> geoms;
    int count = 0;
    dMass mass;
};

}  // namespace ZezuZod
