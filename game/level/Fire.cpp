/*
 * Couples a circular boundary with an optional particle effect that the fire owns, ticks and draws
 * itself. Without a flame those steps are skipped, but the boundary is still set.
 */
#include "game/level/Fire.h"

#include "engine/core/Circle.h"
#include "engine/core/Log.h"
#include "engine/graphics/Graphics.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/SimpleParticleEffect.h"

Fire::Fire(const std::string& id, float radius, float depth, const char* particlesName) : SceneObject(id, depth) {
    EffectsFactory* effects = EffectsFactory::instance();
    if (particlesName && *particlesName && effects) {
        flame = effects->createSimple(id, particlesName, depth);
        if (!flame) {
            RozAva::debugLog("fire: no particle effect '%s'; the fire burns unseen\n", particlesName);
        }
    }
    if (flame) flame->setAnchor(this, true);
    setBoundary(std::make_unique<RozAva::Circle>(0, 0, radius));
}

Fire::Fire(const Fire& other) : SceneObject(other) {
    if (other.flame) {
        // Cloned without a map, then anchored to this copy, so that each fire has a flame of its
        // own that follows it.
        flame = typedClone(*other.flame, nullptr);
        flame->setAnchor(this, true);
    }
}

// Defined here because the unique_ptr needs the complete effect type to delete it.
Fire::~Fire() = default;

std::unique_ptr<RozAva::Cloneable> Fire::clone(CopyMap* map) {
    return recorded(std::unique_ptr<Fire>(new Fire(*this)), map);
}

void Fire::remap(CopyMap& map) {
    SceneObject::remap(map);
    // The flame's copy already follows this copy, which the map does not hold
    // as an original: remapping its anchor would lose it.
}

bool Fire::tick() {
    // The flame's result is ignored, so a finished effect does not end the fire.
    if (flame) flame->tick();
    return false;
}

void Fire::draw(Dez::Graphics* g, Dez::Camera* camera) {
    g->pushDebug("Fire");
    if (flame) flame->draw(g, camera);
    g->popDebug();
}
