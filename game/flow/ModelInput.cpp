/*
 * Hands the position of each enabled pointer to its cursor, together with the movement since that
 * pointer was last fed.
 */
#include <cfloat>

#include "game/flow/Model.h"
#include "game/flow/MubCursor.h"

void Model::feedCursors() {
    for (int i = 0; i < kPointerCount; ++i) {
        Dez::Mouse* mouse = mouseOrNull(i);
        if (!mouse || !mouse->isEnabled() || !cursors[i]) continue;
        const RozAva::Vector2 p = mouse->getPosition();
        RozAva::Vector2& last = lastCursorPositions[i];
        // FLT_MAX in both coordinates means no earlier position, so the first point carries zero
        // movement.
        if (last.x == FLT_MAX && last.y == FLT_MAX) {
            cursors[i]->addPoint(p, 0.0f, 0.0f);
        } else {
            cursors[i]->addPoint(p, p.x - last.x, p.y - last.y);
        }
        last = p;
    }
}
