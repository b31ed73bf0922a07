/*
 * Runs the flush of the tank from the game clock: the first tick notes the start time and opens
 * the floor, and later ticks only lower the water. The scene, world and water are looked up
 * through the level at each use and may each be null, in which case that part is skipped while the
 * timing goes on.
 */
#include "game/level/EolTankFlusher.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/effects/Water.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelModel.h"
#include "physics/Body.h"
#include "physics/ForceField.h"
#include "physics/World.h"

namespace {

Dez::Scene* tankScene(const LevelModel* level) {
    return level ? level->tankScene.get() : nullptr;
}

ZezuZod::World* tankWorld(const LevelModel* level) {
    Dez::Scene* scene = tankScene(level);
    return scene ? scene->getSimulation() : nullptr;
}

Water* tankWater(const LevelModel* level) {
    Dez::Scene* scene = tankScene(level);
    return scene ? dynamic_cast<Water*>(scene->getObjectById("tankMub")) : nullptr;
}

}  // namespace

bool EolTankFlusher::tick() {
    if (cancelled) return true;
    const float now = host.getGameTime();
    if (startTime < 0.0f) {
        startTime = now;
        // The height at which EolTankFiller's rise ends; the first change below is measured from
        // it.
        liquidLevel = 225.0f;
        openFloor();
    }
    const float t = now - startTime;
    // Falls by 112.5 a second: 225 at the start, 112.5 after one second, 0 after two.
    const float surface = (1.0f - 0.5f * t) * 225.0f;
    Water* water = tankWater(level);
    // The water is handed the change since the last tick, not the height, so liquidLevel must be
    // updated on every tick.
    if (water) water->adjustSurfaceHeight(surface - liquidLevel);
    liquidLevel = surface;
    if (t <= 2.0f) return false;
    // The last tick falls past two seconds, where the computed surface is already below zero, so
    // the water is hidden.
    if (water) water->setVisible(false);
    return true;
}

// The flat floor goes; the two tilted pieces under it become deadly and
// solid, and the flush force pulls the balls onto them.
void EolTankFlusher::openFloor() {
    ZezuZod::World* world = tankWorld(level);
    // Logged here because this runs once, whereas tick looks the water up every time.
    if (!tankWater(level)) RozAva::debugLog("tank: no \"tankMub\" in the tank scene\n");
    if (!world) {
        RozAva::debugLog("tank: no tank world to flush\n");
        return;
    }
    if (ZezuZod::Body* bottom = world->getBodyById("bigTankBottom")) {
        world->remove(bottom);
    } else {
        RozAva::debugLog("tank: no \"bigTankBottom\" in the tank world\n");
    }
    for (const char* name : {"bigTankBottom1", "bigTankBottom2"}) {
        ZezuZod::Body* piece = world->getBodyById(name);
        if (!piece) {
            RozAva::debugLog("tank: no \"%s\" in the tank world\n", name);
            // A missing piece does not keep the other one from being set up.
            continue;
        }
        piece->addTag("deadly");
        piece->collisionsEnabled = true;
    }
    if (ZezuZod::ForceField* flush = world->getForceFieldById("flushForce")) {
        flush->enabled = true;
    } else {
        RozAva::debugLog("tank: no \"flushForce\" in the tank world\n");
    }
}
