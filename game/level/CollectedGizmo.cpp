#include "game/level/CollectedGizmo.h"

#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"

CollectedGizmo::CollectedGizmo(int required) : SceneObject("", 0.0f), requiredCount(required) {
    setTransient(true);
    overlay = true;
}

CollectedGizmo* CollectedGizmo::clone(CopyMap* map) {
    auto* copy = new CollectedGizmo(requiredCount);
    copy->shownCount = shownCount;
    if (map) (*map)[this] = copy;
    return copy;
}

bool CollectedGizmo::tick() {
    if (countPulse > 1.0f) countPulse = (countPulse - 1.0f) * 0.95f + 1.0f;
    return false;
}

void CollectedGizmo::update() {
    Rez* rez = Rez::instance();
    LevelModel* level = rez && rez->model ? rez->model->getLevelModel() : nullptr;
    shownCount = level ? level->ballsCollected : 0;
    if (level && level->ballsRequired < level->ballsCollected) countPulse = 1.5f;
}
