#include "engine/platform/Mouse.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/flow/Model.h"
#include "game/flow/MubCursor.h"
#include "game/level/LevelModel.h"
#include "game/level/MouseAccess.h"
#include "game/render/RezRenderer.h"

// A pointer holding an ordinary ball shows no cursor: the ball stands in for
// it. A hinge-dragged ball keeps its cursor, which draws the chain.
void RezRenderer::drawCursors(Dez::Graphics* g, Model* model, LevelModel* level) {
    for (int k = 0; k < kPointerCount; ++k) {
        MubBall* held = level->getDragBall(k);
        if (held && !(held->getTemplate() && held->getTemplate()->hingedrag)) continue;
        Dez::Mouse* mouse = mouseOrNull(k);
        MubCursor* cursor = model->getCursor(k);
        if (!mouse || !cursor || !mouse->isInBounds() || !mouse->isVisible() || !mouse->isEnabled()) continue;
        cursor->draw(g, model->getCamera(), nullptr, true);
    }
}
