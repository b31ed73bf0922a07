#include "game/flow/EffectLauncher.h"

#include "engine/scene/Scene.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"

EffectLauncher::EffectLauncher(SimpleParticleEffect* effect) : effect(effect) {}

EffectLauncher::~EffectLauncher() {
    delete effect;
}

bool EffectLauncher::tick() {
    cancel();
    return true;
}

void EffectLauncher::cancel() {
    LevelModel* level = Rez::instance()->model->getLevelModel();
    if (!effect || !level || !level->getScene()) return;
    level->getScene()->addObject(effect);
    // Launched once: the scene owns it now.
    effect = nullptr;
}
