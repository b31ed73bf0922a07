/*
 * Hands a prepared effect to the current level's scene, through cancel whether it is run or
 * skipped.
 */
#include "game/flow/EffectLauncher.h"

#include "engine/scene/Scene.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"

EffectLauncher::EffectLauncher(std::unique_ptr<SimpleParticleEffect> effect) : effect(std::move(effect)) {}

EffectLauncher::~EffectLauncher() = default;

bool EffectLauncher::tick() {
    cancel();
    return true;
}

void EffectLauncher::cancel() {
    LevelModel* level = Rez::instance()->model->getLevelModel();
    // The move below empties the pointer, so a second call stops here. Without a level scene the
    // effect stays with the launcher.
    if (!effect || !level || !level->getScene()) return;
    // Launched once: the scene owns it now.
    level->getScene()->addObject(std::move(effect));
}
