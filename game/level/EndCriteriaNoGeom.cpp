#include "game/level/EndCriteriaNoGeom.h"

#include "engine/scene/Scene.h"
#include "game/balls/MubBall.h"
#include "game/level/LevelModel.h"
#include "physics/World.h"

bool EndCriteriaNoGeom::isMet(LevelModel& level) {
    ZezuZod::World* world = level.getScene() ? level.getScene()->getSimulation() : nullptr;
    if (!world) return true;
    for (int i = 0; i < world->getBodyCount(); ++i) {
        ZezuZod::Body* body = world->getBody(i);
        // The category first: it rules out the balls without a virtual call.
        if (body->getCategoryBits() == MubBall::CATEGORY_MOVING_GEOM && !body->isStatic()) return false;
    }
    return true;
}
