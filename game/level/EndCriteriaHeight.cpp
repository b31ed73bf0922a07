#include "game/level/EndCriteriaHeight.h"

#include "game/balls/MubBall.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"

bool EndCriteriaHeight::isMet() {
    Rez* rez = Rez::instance();
    LevelModel* level = rez && rez->model ? rez->model->getLevelModel() : nullptr;
    // Without balls there is nothing to measure (and nothing to take the
    // index modulo).
    const int count = level ? level->getMubBallCount() : 0;
    if (count == 0) return false;
    ballIndex = (ballIndex + 1) % count;
    MubBall* ball = level->getMubBall(ballIndex);
    return ball->isAttachedActively() && ball->getPosition().y >= height;
}
