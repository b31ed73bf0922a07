#include "game/level/EndCriteriaNoGeom.h"

#include "engine/scene/Scene.h"
#include "game/balls/MubBall.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "physics/World.h"

bool EndCriteriaNoGeom::isMet() {
    Rez* rez = Rez::instance();
    LevelModel* level = rez && rez->model ? rez->model->getLevelModel() : nullptr;
    ZezuZod::World* world = level && level->getScene() ? level->getScene()->getSimulation() : nullptr;
    if (!world) return true;
    for (int i = 0; i < world->getBodyCount(); ++i) {
        ZezuZod::Body* body = world->getBody(i);
        if (!body->isStatic() && body->getCategoryBits() == MubBall::CATEGORY_MOVING_GEOM) return false;
    }
    return true;
}
