#pragma once

#include "physics/Body.h"

namespace ZezuZod {

// A body that joins two other bodies and pushes or pulls them with a clamped
// Hooke force and a capped damping force. The ends are not owned.
class Spring : public Body {
public:
    Spring(const std::string& id, Body* a, Body* b, float damping, float naturalLength, float extensionConstant,
           float compressionConstant, float maxForce);
    Spring(const Spring& other) = default;

    bool tick() override;
    bool isSpring() override { return true; }
    // A spring without geometry has nothing to give an ODE body its mass, so
    // it only records the world.
    void addedToWorld(World* world) override;
    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override;

    // Applies the spring and damping forces to both ends; returns the clamped
    // spring force (negative while compressed).
    virtual float applyForces();
    virtual float getLength();
    virtual void setNaturalLength(float length) { naturalLength = length; }
    virtual float getNaturalLength() { return naturalLength; }
    virtual void setExtensionConstant(float k) { extensionConstant = k; }
    virtual float getExtensionConstant() { return extensionConstant; }
    virtual void setCompressionConstant(float k) { compressionConstant = k; }
    virtual float getCompressionConstant() { return compressionConstant; }
    virtual void setIsActive(bool on) { active = on; }
    virtual bool isActive() { return active; }
    virtual void createOdeBody(dWorldID world);

    // Forgets an end that is leaving the world, so that the spring never
    // reads it again; a spring that lost an end stays inactive. Overrides of
    // applyForces and getLength must expect null ends.
    void releaseEnd(Body* end);

    Body* getBodyA() const { return bodyA; }
    Body* getBodyB() const { return bodyB; }
    float getDamping() const { return damping; }
    float getMaxForce() const { return maxForce; }

protected:
    // The damping force on end b (end a gets its opposite) for the unit
    // direction n from b to a and the clamped spring force f.
    RozAva::Vector2 dampingForce(const RozAva::Vector2& n, float f);

    Body* bodyA;
    Body* bodyB;
    float damping;
    float maxForce;
    float naturalLength;
    float extensionConstant;
    float compressionConstant;
    bool active = true;
};

}  // namespace ZezuZod
