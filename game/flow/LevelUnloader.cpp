#include "game/flow/LevelUnloader.h"

#include "game/level/LevelFactory.h"

LevelUnloader::LevelUnloader(LevelModel** slot) : RozAva::Tickable(true), slot(slot) {}

bool LevelUnloader::tick() {
    if (*slot) {
        LevelFactory::instance()->unloadLevel(*slot);
        *slot = nullptr;
    }
    return true;
}
