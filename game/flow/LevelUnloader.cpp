/*
 * Unloads a slot's level in one tick, after taking out the character the model owns, which would
 * otherwise be deleted with it.
 */
#include "game/flow/LevelUnloader.h"

#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"

LevelUnloader::LevelUnloader(std::unique_ptr<LevelModel>* slot) : slot(slot) {}

bool LevelUnloader::tick() {
    if (*slot) {
        if (Model* flow = Rez::instance()->model) flow->takeMomGizmoOutOf(slot->get());
        LevelFactory::instance()->unloadLevel(std::move(*slot));
    }
    return true;
}
