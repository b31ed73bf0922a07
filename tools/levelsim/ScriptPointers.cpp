#include "levelsim/ScriptPointers.h"

#include <cstdio>

#include "engine/platform/Environment.h"
#include "engine/platform/Mouse.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/level/TimeBug.h"

namespace {

Dez::Mouse* mouse(int j) {
    Dez::Environment* env = Dez::Environment::instance();
    if (!env || j < 0 || j >= env->getMouseCount()) return nullptr;
    return env->getMouse(j);
}

}  // namespace

void LevelScriptPointers::move(int j, const RozAva::Vector2& world) {
    if (!used[j] || target[j].x != world.x || target[j].y != world.y) hovered[j] = false;
    target[j] = world;
    used[j] = true;
    place(j);
}

void LevelScriptPointers::place(int j) {
    Dez::Mouse* m = mouse(j);
    Dez::Camera* camera = level->getScene() ? level->getScene()->getCamera() : nullptr;
    if (!m || !camera) return;
    if (!m->isConnected()) m->setConnected(true);
    if (!m->isEnabled()) m->setEnabled(true);
    if (!m->isInBounds()) m->fireEnterEvent();
    m->setPosition(camera->worldToScreen(target[j], 0.0f));
}

// The press waits, held, until the hover has found a ball where the pointer
// now is: a candidate from before a move may lie anywhere.
void LevelScriptPointers::press(int j) {
    pressed[j] = true;
    pickUpIfHovering(j);
}

void LevelScriptPointers::pickUpIfHovering(int j) {
    if (!pressed[j] || !hovered[j] || level->getDragBall(j) || !level->getSelectionCandidate(j)) return;
    if (!level->tryDraggingSelectionCandidate(j)) pressed[j] = false;
}

void LevelScriptPointers::release(int j) {
    if (pressed[j]) std::printf("pointer %d: released before it picked anything up\n", j);
    pressed[j] = false;
    if (level->getDragBall(j)) level->releaseDragBall(j, target[j], true);
}

void LevelScriptPointers::clickNewestTimeBug() {
    timeBugClickWaiting = true;
    clickTimeBugIfReady();
}

// As the input controller hands a click to the scene object under the
// pointer: the primary pointer goes over the bug, and the press and the
// release reach the bug itself.
void LevelScriptPointers::clickTimeBugIfReady() {
    Rez* rez = Rez::instance();
    const int count = level->getTimeBugCount();
    if (!timeBugClickWaiting || !rez->model || count == 0) return;
    TimeBug* bug = level->getTimeBug(count - 1);
    if (rez->getAppTime() - bug->getCreationTime() < TimeBug::kClickDelay) return;
    timeBugClickWaiting = false;
    const int j = rez->model->getPrimaryMouseId();
    Dez::Mouse* m = mouse(j);
    Dez::Camera* camera = level->getScene() ? level->getScene()->getCamera() : nullptr;
    if (!m || !camera) {
        std::printf("time bug %d: no pointer to click it with\n", count - 1);
        return;
    }
    const RozAva::Vector2 at = camera->worldToScreen(bug->getPosition(), bug->getDepth());
    m->setPosition(at);
    bug->mouseDown(m, at, 0);
    const bool pressed = bug->isPressed();
    bug->mouseUp(m, at, 0);
    const bool taken = pressed && !bug->isPressed();
    std::printf("time bug %d: clicked by pointer %d, %s\n", count - 1, j, taken ? "undo started" : "refused");
}

void LevelScriptPointers::setLevel(LevelModel* newLevel) {
    level = newLevel;
    for (int j = 0; j < kCount; ++j) hovered[j] = false;
}

void LevelScriptPointers::beforeUpdate() {
    clickTimeBugIfReady();
    for (int j = 0; j < kCount; ++j) {
        if (!used[j]) continue;
        place(j);
        pickUpIfHovering(j);
        hovered[j] = true;  // the coming update looks under the pointer
    }
}
