#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/SceneObject.h"
#include "physics/ForceField.h"
#include "physics/ForceFieldListener.h"

class EffectHost;

namespace RozAva {
class HeightBoundary;
}

namespace Dez {
class TriStrip;
}

namespace ZezuZod {
class LinearForceField;
}

// A body of liquid: a box whose top is a wavy surface line, drawn as one
// filled triangle strip. While it is in a scene it owns a linear force field
// in the scene's world bounded by that line, so bodies under the surface are
// pushed by the field's force; as that field's listener it splashes when a
// body crosses the surface. The surface moves by springs between neighbouring
// sample points; the two end points only move with adjustSurfaceHeight. Drops
// go to the host's level scene; water without a host throws none.
class Water : public Dez::SceneObject, public ZezuZod::ForceFieldListener {
public:
    // Vertical speeds are clamped to this before a splash is judged.
    static constexpr float kMaxSplashSpeed = 20.0f;  // world units per physics step
    // The least crossing speed that throws drops.
    static constexpr float kMinSplashSpeed = 5.0f;  // world units per physics step

    // Keeps a copy of the surface line; the caller keeps its own. The host,
    // when given, outlives the water and its copies.
    Water(const std::string& id, ZezuZod::ForceField::FieldType type, const RozAva::Vector2& force, float dampening,
          float rotationalDampening, RozAva::HeightBoundary* surface, unsigned int color, bool antigrav, float depth,
          EffectHost* host);
    // A copy outside any scene: it makes its own field when it is added to one.
    Water(const Water& other);
    // A copy of the other on a copy of a new surface line, with fresh waves.
    Water(const Water& other, RozAva::HeightBoundary* surface);
    Water& operator=(const Water&) = delete;
    ~Water() override;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override;
    // Never finishes.
    bool tick() override;
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;
    void handleAdd(Dez::Scene* added) override;
    void handleRemove(Dez::Scene* removed) override;

    void handleBodyEnter(ZezuZod::ForceField* field, ZezuZod::Body* body) override;
    void handleBodyExit(ZezuZod::ForceField* field, ZezuZod::Body* body) override;

    void setEnabled(bool on);
    bool isEnabled() const { return enabled; }
    // Raises (or lowers) every sample point of the surface, the ends too.
    void adjustSurfaceHeight(float dy);
    // Disturbs the surface at the sample point nearest to x.
    void impactSurface(float x, float speed);
    // The reaction to a body crossing the surface: drops thrown into the
    // current level's scene when it crosses fast enough, and a disturbance.
    void splash(ZezuZod::Body* body);

    RozAva::HeightBoundary* getSurface() const { return surface.get(); }
    ZezuZod::LinearForceField* getForceField() const { return forceField; }
    const std::vector<float>& getVelocities() const { return velocities; }
    float& velocityAt(int i) { return velocities[size_t(i)]; }
    Dez::TriStrip* getStrip() const { return strip.get(); }
    unsigned int getColor() const { return color; }

    // Switched off by the end-of-level tank while it fills.
    bool splashEnabled = true;

private:
    void drawRandomVelocities();
    void throwDrops(ZezuZod::Body* body, float strength);

    ZezuZod::ForceField::FieldType fieldType;
    RozAva::Vector2 force;
    float dampening;
    float rotationalDampening;
    std::unique_ptr<RozAva::HeightBoundary> surface;
    bool antigrav;
    // Takes the field out of its world, which hands it back, and deletes it.
    void dropForceField();

    // Held by the scene's world while the water is in a scene, null otherwise.
    ZezuZod::LinearForceField* forceField = nullptr;
    std::vector<float> velocities;
    std::unique_ptr<Dez::TriStrip> strip;
    unsigned int color;
    bool enabled = true;
    EffectHost* host;
};
