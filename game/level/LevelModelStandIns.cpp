// Stand-ins for the parts of the level that its tick, exit and HUD bring:
// enough of strand removal and climbing for dragging to work on its own.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/level/LevelModel.h"
#include "physics/World.h"

// Takes a strand out of the level and deletes it, so the caller's pointer is dead afterwards. Only
// an active strand gives anything back: the balls between its ends are dropped first, then a ball
// held inside it returns to the level halfway between the ends.
void LevelModel::removeStrand(MubStrand* strand, bool forgetPreview, bool releaseDrags) {
    const bool active = strand->isActive();
    MubBall* a = strand->getBall0();
    MubBall* b = strand->getBall1();
    if (active && a && b) dropBallsBetween(a, b);
    if (active && strand->innerBall && a && b) {
        MubBall* inner = strand->innerBall;
        // Cleared before the ball joins the level, so the strand no longer refers to it when it is
        // detached and deleted below.
        strand->innerBall = nullptr;
        const RozAva::Vector2 pa = a->getPosition(), pb = b->getPosition();
        inner->setPosition((pa.x + pb.x) * 0.5f, (pa.y + pb.y) * 0.5f);
        add(inner);
    }
    if (releaseDrags) {
        for (int j = 0; j < kPointerCount; ++j) {
            // The first test matters when the strand lacks an end: a null end would otherwise
            // match a pointer that drags nothing.
            if (dragBall[j] && (dragBall[j] == a || dragBall[j] == b)) {
                releaseDragBall(j, sceneMouseWorldPos[j], false);
                break;
            }
        }
    }
    strand->detach();
    auto found = std::find(strands.begin(), strands.end(), strand);
    if (found != strands.end()) strands.erase(found);
    if (strand->isInWorld(nullptr)) strand->getWorld()->remove(strand);
    // An inactive strand may still sit in a pointer's preview slots. The gap is closed so the used
    // slots stay contiguous: with three previews and the first one removed, slots 1 and 2 move to
    // 0 and 1, slot 2 becomes null and the count drops to 2.
    if (forgetPreview && !active) {
        for (int j = 0; j < kPointerCount; ++j) {
            MubStrand** slots = dragStrands[j];
            MubStrand** end = slots + dragStrandCount[j];
            MubStrand** at = std::find(slots, end, strand);
            if (at == end) continue;
            std::copy(at + 1, end, at);
            *(end - 1) = nullptr;
            --dragStrandCount[j];
            break;
        }
    }
    delete strand;
}

void LevelModel::putOnStrand(MubBall* ball, MubStrand* strand) {
    if (!ball->canClimb()) return;
    MubBall* a = strand->getBall0();
    MubBall* b = strand->getBall1();
    if (!a || !b) return;
    // The flag tells whether the path value rises from the strand's first ball to its second.
    ball->setPath(strand, b->getPathValue() > a->getPathValue());
    transferMomentum(ball, strand);
    if (a->isDiscovered() || b->isDiscovered()) ball->setDiscovered(true);
}

void LevelModel::squirt(BallTemplate*, const RozAva::Vector2&, const RozAva::Vector2&, int) {}

void LevelModel::updateWalkingMap() {}

void LevelModel::showTextEffect(const char*, const std::string& text, const char*, float, float, float, float,
                                float) {
    RozAva::debugLog("text effect: %s\n", text.c_str());
}
