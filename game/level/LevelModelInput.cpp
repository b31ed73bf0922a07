#include "game/flow/Controller.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"

void LevelModel::objectRemoved(Dez::SceneObject* object) {
    Rez* rez = Rez::existing();
    if (Controller* controller = rez ? rez->getController() : nullptr) controller->sceneObjectRemoved(object);
}
