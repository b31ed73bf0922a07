/*
 * Latches the game time of the first contact between two named bodies and lets the level's end
 * test compare the clock with it. A negative start time stands for no contact yet. Contacts count
 * only after init has registered the goal with its level's world, and the destructor takes it off
 * that world's listeners again.
 */
#include "game/level/EndCriteriaCollision.h"

#include "engine/scene/Scene.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelModel.h"
#include "physics/Body.h"
#include "physics/World.h"

EndCriteriaCollision::EndCriteriaCollision(const std::string& first, const std::string& second, float delay)
    : firstId(first), secondId(second), delay(delay) {}

EndCriteriaCollision::~EndCriteriaCollision() {
    stopListening();
}

void EndCriteriaCollision::init(LevelModel& owner) {
    // A second init would otherwise leave the goal registered with the former world.
    stopListening();
    level = &owner;
    world = level->getScene() ? level->getScene()->getSimulation() : nullptr;
    if (world) world->addCollisionListener(this);
}

void EndCriteriaCollision::stopListening() {
    if (world) world->removeCollisionListener(this);
    world = nullptr;
}

bool EndCriteriaCollision::isMet(LevelModel& owner) {
    // With a first contact at 12 s and a delay of 2 s, met from 14 s on.
    return startTime >= 0.0f && owner.getHost().getGameTime() >= startTime + delay;
}

std::unique_ptr<EndCriteria> EndCriteriaCollision::clone() {
    auto copy = std::make_unique<EndCriteriaCollision>(firstId, secondId, delay);
    copy->startTime = startTime;
    return copy;
}

bool EndCriteriaCollision::handleCollision(ZezuZod::World*, ZezuZod::Body* a, ZezuZod::Body* b, const RozAva::Vector2&,
                                           const RozAva::Vector2&, float) {
    if (startTime >= 0.0f || !a || !b) return true;
    // The world may report the pair in either order.
    const bool match = (a->getId() == firstId && b->getId() == secondId) || (a->getId() == secondId && b->getId() == firstId);
    if (match && level) startTime = level->getHost().getGameTime();
    return true;
}
