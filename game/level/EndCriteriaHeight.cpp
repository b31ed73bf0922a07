#include "game/level/EndCriteriaHeight.h"

#include "game/balls/MubBall.h"
#include "game/level/LevelModel.h"

bool EndCriteriaHeight::isMet(LevelModel& level) {
    // Without balls there is nothing to measure (and nothing to take the
    // index modulo).
    const int count = level.getMubBallCount();
    if (count == 0) return false;
    ballIndex = (ballIndex + 1) % count;
    MubBall* ball = level.getMubBall(ballIndex);
    return ball->isAttachedActively() && ball->getPosition().y >= height;
}
