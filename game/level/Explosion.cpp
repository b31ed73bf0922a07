/*
 * Sets up the static circle with the force as its mass and counts its ticks.
 */
#include "game/level/Explosion.h"

#include "game/render/RendererFactory.h"

Explosion::Explosion(const RozAva::Vector2& position, float r, float f) : ZezuZod::Body("", 1), radius(r), force(f) {
    addCircleGeom(radius, force, 0.0f, 0.0f, 0.0f);
    setPosition(position);
    setCategoryBits(CATEGORY);
    setCollideBits(0xE0);
    setIsStatic(true);
    setRenderer(RendererFactory::gInstance.getGeometryRenderer());
}

bool Explosion::tick() {
    // Killed before the base tick, whose result goes back to the world.
    if (++ticks > 2) kill();
    return ZezuZod::Body::tick();
}
