#include "levelsim/ScriptPointers.h"

#include <cstdio>

#include "engine/platform/Environment.h"
#include "engine/platform/Mouse.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/flow/Controller.h"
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

// Connected, enabled and over the window, as a mouse a person holds is.
void makeReady(Dez::Mouse* m) {
    if (!m->isConnected()) m->setConnected(true);
    if (!m->isEnabled()) m->setEnabled(true);
    if (!m->isInBounds()) m->fireEnterEvent();
}

RozAva::Vector2 onScreen(LevelModel* level, const RozAva::Vector2& world) {
    Dez::Camera* camera = level->getScene() ? level->getScene()->getCamera() : nullptr;
    return camera ? camera->worldToScreen(world, 0.0f) : world;
}

// As the input controller hands a click to the scene object under the
// pointer: the primary pointer goes over the bug, and the press and the
// release reach the bug itself. False while the newest bug does not take
// clicks yet (or there is none), so the caller waits and asks again.
bool clickNewestTimeBugWhenReady(LevelModel* level) {
    Rez* rez = Rez::instance();
    const int count = level->getTimeBugCount();
    if (!rez->model || count == 0) return false;
    TimeBug* bug = level->getTimeBug(count - 1);
    if (rez->getAppTime() - bug->getCreationTime() < TimeBug::kClickDelay) return false;
    const int j = rez->model->getPrimaryMouseId();
    Dez::Mouse* m = mouse(j);
    Dez::Camera* camera = level->getScene() ? level->getScene()->getCamera() : nullptr;
    if (!m || !camera) {
        std::printf("time bug %d: no pointer to click it with\n", count - 1);
        return true;
    }
    const RozAva::Vector2 at = camera->worldToScreen(bug->getPosition(), bug->getDepth());
    m->setPosition(at);
    bug->mouseDown(m, at, 0);
    const bool pressed = bug->isPressed();
    bug->mouseUp(m, at, 0);
    const bool taken = pressed && !bug->isPressed();
    std::printf("time bug %d: clicked by pointer %d, %s\n", count - 1, j, taken ? "undo started" : "refused");
    return true;
}

}  // namespace

void ScriptPointers::move(int j, const RozAva::Vector2& world) {
    const bool moving = !used[j] || target[j].x != world.x || target[j].y != world.y;
    // A waiting press takes what the level found under the pointer before
    // the pointer moves on, as a hand clicks on what it sees.
    if (used[j] && moving) pressIfHovering(j);
    if (moving) hovered[j] = false;
    target[j] = world;
    used[j] = true;
    place(j);
}

void ScriptPointers::clickNewestTimeBug() {
    timeBugClickWaiting = true;
    clickWaitingTimeBug();
}

void ScriptPointers::clickWaitingTimeBug() {
    if (timeBugClickWaiting && clickNewestTimeBugWhenReady(level)) timeBugClickWaiting = false;
}

void ScriptPointers::setLevel(LevelModel* newLevel) {
    level = newLevel;
    for (int j = 0; j < kCount; ++j) hovered[j] = false;
}

void LevelScriptPointers::place(int j) {
    Dez::Mouse* m = mouse(j);
    Dez::Camera* camera = level->getScene() ? level->getScene()->getCamera() : nullptr;
    if (!m || !camera) return;
    makeReady(m);
    m->setPosition(camera->worldToScreen(target[j], 0.0f));
}

// The press waits, held, until the hover has found a ball where the pointer
// now is: a candidate from before a move may lie anywhere.
void LevelScriptPointers::press(int j) {
    pressed[j] = true;
    pressIfHovering(j);
}

void LevelScriptPointers::pressIfHovering(int j) {
    if (!pressed[j] || !hovered[j] || level->getDragBall(j) || !level->getSelectionCandidate(j)) return;
    if (!level->tryDraggingSelectionCandidate(j)) pressed[j] = false;
}

void LevelScriptPointers::release(int j) {
    if (pressed[j]) std::printf("pointer %d: released before it picked anything up\n", j);
    pressed[j] = false;
    if (level->getDragBall(j)) level->releaseDragBall(j, target[j], true);
}

void LevelScriptPointers::beforeUpdate() {
    clickWaitingTimeBug();
    for (int j = 0; j < kCount; ++j) {
        if (!used[j]) continue;
        place(j);
        pressIfHovering(j);
        hovered[j] = true;  // the coming update looks under the pointer
    }
}

InputScriptPointers::InputScriptPointers(LevelModel* level) : ScriptPointers(level) {
    Controller* controller = Rez::instance()->getController();
    for (int j = 0; j < kCount; ++j) {
        if (Dez::Mouse* m = mouse(j)) m->addListener(controller);
    }
}

InputScriptPointers::~InputScriptPointers() {
    Controller* controller = Rez::instance() ? Rez::instance()->getController() : nullptr;
    for (int j = 0; controller && j < kCount; ++j) {
        if (Dez::Mouse* m = mouse(j)) m->removeListener(controller);
    }
}

void InputScriptPointers::place(int j) {
    Dez::Mouse* m = mouse(j);
    if (!m) return;
    makeReady(m);
    const RozAva::Vector2 p = onScreen(level, target[j]);
    if (p.x != m->getPosition().x || p.y != m->getPosition().y) m->fireMoveEvent(p.x, p.y);
}

// The button goes down only once the level has looked under the pointer's
// present place and found a ball there: a hand clicks on what it sees.
void InputScriptPointers::press(int j) {
    pending[j] = true;
    pressIfHovering(j);
}

void InputScriptPointers::pressIfHovering(int j) {
    Dez::Mouse* m = mouse(j);
    if (!m || !pending[j] || down[j] || !hovered[j] || !level->getSelectionCandidate(j)) return;
    m->fireDownEvent(Dez::Mouse::BUTTON_LEFT, 1);
    down[j] = true;
    downThisUpdate[j] = true;
}

void InputScriptPointers::release(int j) {
    if (pending[j] && !level->getDragBall(j)) std::printf("pointer %d: released before it picked anything up\n", j);
    pending[j] = false;
    down[j] = false;
    Dez::Mouse* m = mouse(j);
    if (m && m->isButtonDown(Dez::Mouse::BUTTON_LEFT)) m->fireUpEvent(Dez::Mouse::BUTTON_LEFT);
}

void InputScriptPointers::beforeUpdate() {
    clickWaitingTimeBug();
    for (int j = 0; j < kCount; ++j) {
        if (!used[j]) continue;
        place(j);
        if (down[j] && !downThisUpdate[j]) {
            // The last update replayed the click: it either holds a ball now,
            // or the level passed it on (during the opening flight, say), and
            // the hand lets go to click again.
            if (level->getDragBall(j)) {
                pending[j] = false;
            } else if (Dez::Mouse* m = mouse(j)) {
                m->fireUpEvent(Dez::Mouse::BUTTON_LEFT);
            }
            down[j] = false;
        }
        pressIfHovering(j);
        hovered[j] = true;  // the coming update looks under the pointer
        // A click made before this update is only replayed in it.
        downThisUpdate[j] = false;
    }
}
