// The level's time bugs, what an undo copy takes over from the level it
// replaces, and the tick's steps for time bugs, fires and the exit pointer.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/balls/MubBall.h"
#include "game/effects/SuckEffect.h"
#include "game/level/LevelHost.h"
#include "game/level/EndCriteria.h"
#include "game/level/ExitPointer.h"
#include "game/level/Fire.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelModel.h"
#include "game/level/TimeBug.h"

namespace {

constexpr float kTimeBugDepth = 1.0f;  // scene depth, world units
constexpr float kTimeBugTargetClearance = 100.0f;  // world units

}  // namespace

void LevelModel::addTimeBug(const RozAva::Vector2& position) {
    // The scene owns the bug; a level without a scene has nowhere to show one.
    if (!scene) return;
    auto bug = std::make_unique<TimeBug>(*this, kTimeBugDepth);
    timeBugs.push_back(bug.get());
    bug->setPosition(position);
    scene->addObject(std::move(bug));
}

void LevelModel::objectRemoved(Dez::SceneObject* object) {
    auto found = std::find(timeBugs.begin(), timeBugs.end(), object);
    if (found != timeBugs.end()) timeBugs.erase(found);
    // No pointer may keep an object that left the scene.
    host->sceneObjectRemoved(object);
}

void LevelModel::notifyUndo(LevelModel* previous, TimeBug* clickedBug) {
    if (previous) placeTimeBugsAfterUndo(previous, clickedBug);
    SuckEffect* before = previous ? previous->suckEffect.get() : nullptr;
    if (before && before->isIntense() && !(suckEffect && suckEffect->isIntense())) SuckEffect::stopLoopingSound();
    const float baseZoom = host->getBaseZoom();
    RozAva::debugLog("notify undo: prevState=%p clickedBug=%p basezoom=%0.3f\n", static_cast<void*>(previous),
                     static_cast<void*>(clickedBug), baseZoom);
    if (Dez::Camera* camera = scene ? scene->getCamera() : nullptr) camera->setBaseZoom(baseZoom);
    // The copy was placed for the surface of its day; the window may have
    // been resized since.
    placeHud();
    updateClipRect(true);
    stopAllWhistles();
    // The goals were cloned without their hold on the copy's world (a
    // collision goal listens to it); a copy that has ticked already will not
    // run its first-tick set-up, so they are set up here.
    if (startTime >= 0.0f) {
        for (const auto& goal : endCriteria) goal->init(*this);
    }
}

// The bugs stay where the player saw them; the copy keeps one fewer than the
// level it replaces when one of that level's bugs was clicked.
void LevelModel::placeTimeBugsAfterUndo(LevelModel* previous, TimeBug* clickedBug) {
    size_t placed = 0;
    for (TimeBug* bug : previous->timeBugs) {
        if (bug == clickedBug) continue;
        if (placed >= timeBugs.size()) return;  // more places than bugs: nothing is removed
        timeBugs[placed++]->setPosition(bug->getPosition());
    }
    while (timeBugs.size() > placed) {
        TimeBug* surplus = timeBugs.back();
        timeBugs.pop_back();
        if (scene) scene->removeObject(surplus).reset();
    }
}

void LevelModel::retargetTimeBugsNear(MubBall* ball) {
    const RozAva::Vector2 p = ball->getPosition();
    for (TimeBug* bug : timeBugs) {
        const RozAva::Vector2& t = bug->getTarget();
        if (std::hypot(t.x - p.x, t.y - p.y) < kTimeBugTargetClearance) bug->chooseNewTarget();
    }
}

void LevelModel::letFiresLight(MubBall* ball) {
    if (fires.empty() || !ball->isFlammable() || ball->isOnFire()) return;
    const MubBall::State state = ball->getState();
    if (state == MubBall::dragging || state == MubBall::dragging_attached) return;
    for (const std::unique_ptr<Fire>& fire : fires) {
        if (!fire->contains(ball->getPosition(), 0.0f)) continue;
        ball->setOnFire(true);
        return;
    }
}

void LevelModel::updateExitPointer() {
    if (!exitPointer) return;
    Dez::Camera* camera = scene ? scene->getCamera() : nullptr;
    exitPointer->setVisible(exit && camera && !camera->canSee(exit->getPosition(), 0.0f, 0.0f, 0.0f));
}
