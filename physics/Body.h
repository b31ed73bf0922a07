#pragma once

#include <ode/ode.h>

#include <map>
#include <string>

#include "engine/core/Positionable.h"
#include "engine/core/Tickable.h"
#include "engine/core/Vector2.h"
#include "physics/BodyGeometry.h"

namespace ZezuZod {

class Joint;
class Material;
class World;

// A rigid body in the plane z = 0. While a dynamic body is in a world it owns
// an ODE body; outside a world (and always for a static body) it only caches
// its motion. Its geoms are owned and carry the body as their data, which is
// how contacts find their bodies.
//
// The public fields are the settings that the scene loader and the game's own
// bodies write directly; everything else goes through the operations.
class Body : public RozAva::Tickable, public RozAva::Positionable {
public:
    using CopyMap = RozAva::Cloneable::CopyMap;

    // Default collision bits: the low 32 bits, not all 64.
    static constexpr unsigned long kDefaultBits = 0xFFFFFFFFul;
    // Positions and speeds beyond this are a blow-up: far outside any level,
    // and well inside the range (about 7e10) where ODE's hash space aborts.
    static constexpr float kSaneLimit = 1e7f;  // world units; for speeds, world units per step

    Body(const std::string& id, int maxGeoms);
    // Takes over every setting, the tags and the host (remap re-points it);
    // the geometry is rebuilt and the copy starts outside any world (see
    // BodyGeometry and OdeState).
    Body(const Body& other) = default;
    Body& operator=(const Body&) = delete;
    ~Body() override;

    // Tickable
    bool tick() override;

    // Surface values
    virtual float getFriction();
    virtual float getBounciness();
    virtual float getBounceMinVel();
    virtual float getStickiness();

    // Forces
    virtual void addForce(float fx, float fy);
    virtual void addForce(const RozAva::Vector2& force);
    virtual void addForceAtRelPos(float fx, float fy, float rx, float ry);
    virtual void setAntiGravEnabled(bool enabled);

    // Sticking
    virtual bool canStick();
    virtual bool canStickTo(Body* other);
    virtual bool canHost();
    virtual bool isSticky();
    virtual bool isStuck();

    // Positionable
    void setPosition(const RozAva::Vector2& p) override;
    void setPosition(float x, float y) override;
    void setRotation(float angle) override;
    float getRotation() override;

    // World membership
    virtual void addedToWorld(World* world);
    virtual void removedFromWorld();
    virtual bool isStatic();
    virtual void setIsStatic(bool isStatic);
    virtual void* getRenderer();

    // Collision hooks; the collision manager calls only the non-sticky one.
    virtual void handleStickyCollision(Body* other, const RozAva::Vector2& pos, const RozAva::Vector2& normal);
    virtual void handleNonStickyCollision(Body* other, const RozAva::Vector2& pos, const RozAva::Vector2& normal);
    virtual bool allowsJointCollisions();
    virtual bool isGhost(Body* other);
    virtual bool isStackingBall();
    virtual bool isGeom();
    virtual bool isConnectedTo(Body* other);
    virtual float getMass();
    virtual bool isSpring();
    virtual float getKineticEnergy();
    virtual float getKineticEnergyLin();
    virtual float getKineticEnergyRot();

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override;

    // Geometry, given before the body enters a world.
    bool addCircleGeom(float radius, float mass, float x, float y, float angle);
    bool addRectangleGeom(float width, float height, float depth, float mass, float x, float y, float angle);
    bool addGeom(dGeomID geom, dMass m, float x, float y, float angle);
    bool addLineGeom(const RozAva::Vector2& point, const RozAva::Vector2& normal);
    dGeomID createXform(dGeomID geom, float x, float y, float angle);
    int getGeomCount() const { return geometry.getCount(); }
    dGeomID getGeom(int i) const;
    void removeGeom(int i);
    void translateGeom(int i, float dx, float dy);

    // Motion
    void updateOdePosition();
    void setVelocity(float x, float y);
    void setVelocity(const RozAva::Vector2& v);
    const RozAva::Vector2& getVelocity();
    void setRotationSpeed(float w);
    float getRotationSpeed();
    void setConstantRotationSpeed(float w) { constantRotationSpeed = w; }
    void setAutoDisable(bool on);
    void setDisabled(bool off);

    // Queries
    void setMaterial(Material* m) { material = m; }
    Material* getMaterial() const { return material; }
    bool isInWorld(World* w) const { return w ? ode.world == w : ode.world != nullptr; }
    World* getWorld() const { return ode.world; }
    void setContactEnabled(bool enabled) { contactEnabled = enabled; }
    bool isContactEnabled() const { return contactEnabled; }
    void kill() { killed = true; }
    bool isKilled() const { return killed; }
    const std::string& getId() const { return id; }
    dBodyID getOdeBody() const { return ode.body; }
    Body* getHost() const { return host; }
    float getStickStrength() const { return stickStrength; }
    const RozAva::Vector2& getForceAccumulator() const { return ode.forceAccumulator; }
    void clearForceAccumulator() { ode.forceAccumulator = RozAva::Vector2(); }
    bool isAntiGravEnabled() const { return antiGravEnabled; }
    const RozAva::Vector2& getMassCentreOffset() const { return massCentreOffset; }

    int getJointCount();
    Joint* getJoint(int i);
    bool isConnected();
    bool isInContact();
    bool isFixed();

    // Tags
    void addTag(const std::string& name, const char* value = nullptr);
    bool hasTag(const std::string& name) const;
    const char* getTagValue(const std::string& name) const;

    // Collision bits
    void setCollideBits(unsigned long bits);
    void setCategoryBits(unsigned long bits);
    unsigned long getCollideBits() const { return collideBits; }
    unsigned long getCategoryBits() const { return categoryBits; }
    // Applies both stored bit masks to every geom; the world calls it once a
    // collision pass that deferred a change has ended.
    void applyCollisionBits();

    // Sticking (not virtual: the game's ball has its own entry)
    void setHostBody(Body* newHost, const RozAva::Vector2* point, float strength);
    void checkDetachFromHost();

    // The z angle of an ODE rotation matrix.
    static float zAngleOf(const dReal* R);

    // Settings without setters, written directly by the scene loader and the
    // game's bodies.
    bool ghost = false;
    float antiGravFactor = 0.0f;
    float dragCoefficient = 0.0f;
    float softCFM = -1.0f;
    float softERP = -1.0f;
    bool hostingAllowed = true;
    bool stickingAllowed = true;
    bool collisionsEnabled = true;

protected:
    // For a derived body that enters a world without an ODE body (a spring
    // without geometry): records the world and nothing else.
    void recordWorld(World* w) { ode.world = w; }
    // Gives the body a plain ODE body in that ODE world, unless it has one.
    void createPlainOdeBody(dWorldID w);
    // Gives the mass record a new total with its rotational inertia scaled in
    // proportion, and hands it to the ODE body when there is one; a total or
    // a present mass not above 0 changes nothing (false).
    bool adjustMass(float total);
    // The game's bodies set their renderer in their constructors.
    void setRenderer(void* r) { renderer = r; }

private:
    friend class World;

    // The body's life in a world, which a copy does not take over: a copy
    // starts with no ODE body, no world and no forces, and keeps only the
    // motion, read from the other's ODE body when it has one.
    struct OdeState {
        OdeState() = default;
        OdeState(const OdeState& other);
        OdeState& operator=(const OdeState&) = delete;
        // Keeps the ODE body's motion for when there is no ODE body.
        void cacheMotionOf(dBodyID b);

        dBodyID body = nullptr;
        World* world = nullptr;
        // The world's bookkeeping: the body's slot in its table, the joints
        // of the world that name the body, and whether the world lists the
        // body among those that took a host.
        int slot = -1;
        int jointRefs = 0;
        bool listedAsGuest = false;
        RozAva::Vector2 forceAccumulator;
        RozAva::Vector2 cachedVelocity;
        float cachedRotation = 0.0f;
        float cachedRotationSpeed = 0.0f;
    };

    bool hasRoomForGeom();
    void enterAsDynamic(World* w);
    void destroyOdeBody();
    void removeOwnJoints();
    void pinToHost();
    bool collisionLocked() const;
    RozAva::Vector2 hostPoint() const;

    std::string id;
    bool killed = false;
    bool staticBody = false;
    BodyGeometry geometry;
    RozAva::Vector2 massCentreOffset;
    Material* material = nullptr;
    bool antiGravEnabled = false;
    Body* host = nullptr;
    float hostAngleOffset = 0.0f;
    RozAva::Vector2 hostOffset;
    float stickStrength = 0.0f;
    void* renderer = nullptr;
    float constantRotationSpeed = 0.0f;
    unsigned long collideBits = kDefaultBits;
    unsigned long categoryBits = kDefaultBits;
    bool contactEnabled = true;
    std::map<std::string, std::string> tags;
    OdeState ode;
};

}  // namespace ZezuZod
