/*
 * Takes an object out of the level's books: its first match leaves the time bug list, then the
 * controller, if one exists, is told.
 */
#include <algorithm>

#include "game/flow/Controller.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/level/TimeBug.h"

void LevelModel::objectRemoved(Dez::SceneObject* object) {
    auto found = std::find(timeBugs.begin(), timeBugs.end(), object);
    if (found != timeBugs.end()) timeBugs.erase(found);
    Rez* rez = Rez::existing();
    if (Controller* controller = rez ? rez->getController() : nullptr) controller->sceneObjectRemoved(object);
}
