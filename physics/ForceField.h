#pragma once

#include "engine/core/Cloneable.h"
#include "engine/core/Vector2.h"

namespace RozAva {
class Boundary;
}

namespace ZezuZod {

class Body;
class ForceFieldListener;
class World;

// A force that the world applies every step to the bodies inside its area.
class ForceField : public RozAva::Cloneable {
public:
    enum FieldType { FIELD_GRAVITY = 0, FIELD_FORCE = 1 };

    explicit ForceField(FieldType type) : type(type) {}
    ~ForceField() override = default;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override = 0;
    void remap(CopyMap&) override {}
    virtual RozAva::Boundary* getBoundary() = 0;
    virtual bool contains(const RozAva::Vector2& p) = 0;
    virtual void applyForce(Body* body) = 0;

    void setListener(ForceFieldListener* l) { listener = l; }
    ForceFieldListener* getListener() const { return listener; }
    void handleBodyEnter(Body* body);
    void handleBodyExit(Body* body);
    void setWorld(World* w) { world = w; }
    World* getWorld() const { return world; }
    void setGeomOnly(bool on) { geomOnly = on; }
    FieldType getType() const { return type; }

    bool enabled = true;
    bool antigravAffected = true;
    bool geomOnly = false;
    // A world copy leaves out fields without it (an owner re-adds its own).
    bool cloneWithWorld = true;

protected:
    // The copy keeps the switches and the kind, but no listener and no world.
    ForceField(const ForceField& other)
        : RozAva::Cloneable(other),
          enabled(other.enabled),
          antigravAffected(other.antigravAffected),
          geomOnly(other.geomOnly),
          type(other.type) {}
    ForceField& operator=(const ForceField&) = delete;

    // Pushes the body with the field's linear and rotational damping.
    static void applyDamping(Body* body, float linearDamping, float rotationalDamping);
    // Whether the body's anti-gravity turns this field's push around.
    bool reversesFor(Body* body) const;

    FieldType type;
    ForceFieldListener* listener = nullptr;
    World* world = nullptr;
};

}  // namespace ZezuZod
