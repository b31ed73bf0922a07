/*
 * Queues mouse and keyboard input as events, works them off at the start of each update and then
 * ticks the model. Mouse events go to the scene object under the pointer; one slot per mouse
 * remembers that object, so that it can be told when the pointer leaves. The slots are plain
 * pointers, so sceneObjectRemoved must be called before a remembered object is destroyed. Pauses
 * are counted and hold back only the model's normal tick, while events and the unconditional tick
 * go on.
 */
#include "game/flow/MubController.h"

#include "engine/core/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/flow/InputEvent.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"

namespace {

// p in the world units of the object's own scene (surface pixels when the
// scene has no camera).
RozAva::Vector2 worldPointFor(Dez::SceneObject* object, const RozAva::Vector2& p) {
    Dez::Scene* scene = object->getScene();
    Dez::Camera* camera = scene ? scene->getCamera() : nullptr;
    return camera ? camera->screenToWorld(p, 0.0f) : p;
}

}  // namespace

MubController::MubController(Model* model) : model(model) {}

// Defaulted here, where InputEvent is a complete type, as destroying the queued unique_ptrs
// requires.
MubController::~MubController() = default;

void MubController::queue(std::unique_ptr<InputEvent> event) {
    eventQueue.push_back(std::move(event));
}

std::unique_ptr<InputEvent> MubController::mouseEvent(int type, Dez::Mouse* mouse) {
    auto event = std::make_unique<InputEvent>(static_cast<InputEvent::EventType>(type));
    event->mouse = mouse;
    return event;
}

void MubController::mouseMove(Dez::Mouse* mouse) {
    auto event = mouseEvent(InputEvent::EVENT_MOVE, mouse);
    event->position = mouse->getPosition();
    event->button = Dez::Mouse::BUTTON_OTHER;
    queue(std::move(event));
}

void MubController::mouseButtonDown(Dez::Mouse* mouse, Dez::Mouse::Button button, int clicks) {
    if (!mouse->isInBounds()) return;
    auto event = mouseEvent(InputEvent::EVENT_DOWN, mouse);
    event->position = mouse->getPosition();
    event->button = button;
    event->clicks = clicks;
    queue(std::move(event));
}

// Always queued: a press that was seen must be able to end outside the window.
void MubController::mouseButtonUp(Dez::Mouse* mouse, Dez::Mouse::Button button) {
    auto event = mouseEvent(InputEvent::EVENT_UP, mouse);
    event->position = mouse->getPosition();
    event->button = button;
    event->clicks = 0;
    queue(std::move(event));
}

void MubController::mouseWheel(Dez::Mouse* mouse, int delta) {
    if (!mouse->isInBounds()) return;
    auto event = mouseEvent(InputEvent::EVENT_WHEEL, mouse);
    event->wheel = delta;
    queue(std::move(event));
}

void MubController::mouseEnter(Dez::Mouse* mouse) {
    queue(mouseEvent(InputEvent::EVENT_ENTER, mouse));
}

void MubController::mouseLeave(Dez::Mouse* mouse) {
    queue(mouseEvent(InputEvent::EVENT_LEAVE, mouse));
}

void MubController::keyUp(wchar_t character, Dez::Keyboard::Key key, Dez::Keyboard::Modifiers modifiers) {
    auto event = std::make_unique<InputEvent>(InputEvent::EVENT_KEY_UP);
    event->character = character;
    event->key = key;
    event->modifiers = modifiers;
    queue(std::move(event));
}

void MubController::keyDown(wchar_t character, Dez::Keyboard::Key key, Dez::Keyboard::Modifiers modifiers) {
    auto event = std::make_unique<InputEvent>(InputEvent::EVENT_KEY_DOWN);
    event->character = character;
    event->key = key;
    event->modifiers = modifiers;
    queue(std::move(event));
}

void MubController::pause() {
    // Counted, so that two independent pauses need two resumes before the model ticks again.
    ++pauseDepth;
}

// Pauses and resumes come in pairs; a stray resume must not leave a debt that
// makes the next pause pause nothing.
void MubController::resume() {
    if (pauseDepth <= 0) {
        RozAva::debugLog("resume without a pause ignored\n");
        pauseDepth = 0;
        return;
    }
    --pauseDepth;
}

bool MubController::dispatchNextEvent() {
    if (eventQueue.empty()) return false;
    // Taken off first: the handler may queue further events or clear the queue.
    std::unique_ptr<InputEvent> event = std::move(eventQueue.front());
    eventQueue.pop_front();
    handleInputEvent(event.get());
    return true;
}

// Empties the queue, including events that handlers add meanwhile. The pause depth is read last,
// so a pause made by an event or by the unconditional tick already holds back this update's normal
// tick.
void MubController::update() {
    while (dispatchNextEvent()) {
    }
    if (!model) return;
    model->unconditionalTick();
    if (!isPaused()) model->tick();
}

// Pans the view between updates. The pause depth isn't consulted here; what stops the panning is a
// missing level, the inactive island state or, in Rez Corp, a missing profile or a ball count of
// zero.
void MubController::updateFraction(float fraction) {
    LevelModel* level = model ? model->getLevelModel() : nullptr;
    if (!level) return;
    Rez* rez = Rez::instance();
    if (rez->inRezCorp()) {
        PlayerProfile* profile = rez->getCurrentProfile();
        if (!profile || profile->getRezCorpBallCount() == 0) return;
    }
    if (model->getState() != Model::STATE_ISLAND_INACTIVE) level->panView(fraction);
}

void MubController::handleInputEvent(InputEvent* event) {
    switch (event->type) {
        case InputEvent::EVENT_MOVE:
            handleMoveEvent(event);
            break;
        case InputEvent::EVENT_DOWN:
            handleDownEvent(event);
            break;
        case InputEvent::EVENT_UP:
            handleUpEvent(event);
            break;
        case InputEvent::EVENT_ENTER:
            handleEnterEvent(event);
            break;
        case InputEvent::EVENT_LEAVE:
            handleLeaveEvent(event);
            break;
        // Wheel and key events leave the queue here without any effect.
        default:
            break;
    }
}

// Returns a reference, so callers can replace the remembered object through it. A null mouse or an
// id out of range gets a spare slot that is emptied at each call: whatever is stored there is
// forgotten, and button events of such a mouse reach no object.
Dez::SceneObject*& MubController::slotOf(Dez::Mouse* mouse) {
    const int id = mouse ? mouse->getId() : -1;
    if (id < 0 || id >= kPointerCount) {
        noSlot = nullptr;
        return noSlot;
    }
    return objectsUnderMouse[id];
}

Dez::SceneObject* MubController::getObjectUnderMouse(int mouse) const {
    return mouse >= 0 && mouse < kPointerCount ? objectsUnderMouse[mouse] : nullptr;
}

// The old object hears of the leave before the new one hears of the enter, and the slot already
// names the new object during mouseEnter. A null object just ends the old hover.
void MubController::changeObjectUnderMouse(Dez::Mouse* mouse, Dez::SceneObject* object) {
    Dez::SceneObject*& slot = slotOf(mouse);
    if (slot) slot->mouseLeave(mouse);
    slot = object;
    if (object) object->mouseEnter(mouse);
}

void MubController::setObjectUnderMouse(Dez::Mouse* mouse, Dez::SceneObject* object) {
    // Without this test, each click on the same object would send it a leave and an enter first.
    if (slotOf(mouse) != object) changeObjectUnderMouse(mouse, object);
}

// The generic handling reads where the pointer is now, not where it was when
// the event was queued.
void MubController::handleMoveEvent(InputEvent* event) {
    Dez::Mouse* mouse = event->mouse;
    if (!mouse || !model) return;
    const RozAva::Vector2 p = mouse->getPosition();
    Dez::SceneObject* object = model->getSceneObjectAt(p);
    Dez::SceneObject*& slot = slotOf(mouse);
    // An object already hovered gets a move; a newly reached one gets only its enter, and its
    // first move comes with the next event.
    if (object && object == slot) {
        object->mouseMove(mouse, worldPointFor(object, p));
    } else if (object) {
        changeObjectUnderMouse(mouse, object);
    } else if (slot) {
        slot->mouseLeave(mouse);
        slot = nullptr;
    }
}

void MubController::handleButtonEvent(InputEvent* event, bool down) {
    Dez::Mouse* mouse = event->mouse;
    if (!mouse || !model) return;
    const RozAva::Vector2 p = mouse->getPosition();
    // A press can come without a move before it, for example when an object has appeared under a
    // resting pointer. Updating the slot first gives that object its enter before the press.
    setObjectUnderMouse(mouse, model->getSceneObjectAt(p));
    // Read from the slot again, because the enter and leave handlers may have removed the object
    // and so cleared it.
    Dez::SceneObject* object = slotOf(mouse);
    if (!object) return;
    if (down) {
        object->mouseDown(mouse, worldPointFor(object, p), event->button);
    } else {
        object->mouseUp(mouse, worldPointFor(object, p), event->button);
    }
}

void MubController::handleDownEvent(InputEvent* event) {
    handleButtonEvent(event, true);
}

void MubController::handleUpEvent(InputEvent* event) {
    handleButtonEvent(event, false);
}

void MubController::handleEnterEvent(InputEvent* event) {
    // Forgets the old object without a leave call; the next move or button event finds the current
    // one and sends it an enter.
    slotOf(event->mouse) = nullptr;
}

void MubController::handleLeaveEvent(InputEvent* event) {
    Dez::SceneObject*& slot = slotOf(event->mouse);
    if (!slot) return;
    Dez::SceneObject* left = slot;
    // Cleared before the call, so that a handler which removes objects or resets the slots doesn't
    // meet the old entry. handleMouseRemoved keeps the same order.
    slot = nullptr;
    left->mouseLeave(event->mouse);
}

// Drops pending events and hovers silently: no object gets a mouseLeave, unlike
// resetObjectsUnderMouse with notify set.
void MubController::clearInputEvents() {
    eventQueue.clear();
    for (Dez::SceneObject*& object : objectsUnderMouse) object = nullptr;
}

void MubController::resetObjectsUnderMouse(bool notify) {
    for (int m = 0; m < kPointerCount; ++m) {
        Dez::SceneObject* object = objectsUnderMouse[m];
        objectsUnderMouse[m] = nullptr;
        if (!notify || !object) continue;
        // A slot may outlast its mouse; then there is no mouse to pass on, and the object isn't
        // told.
        if (Dez::Mouse* mouse = mouseOrNull(m)) object->mouseLeave(mouse);
    }
}

// Searches all slots, since several mice may hover over the same object, and sends no leave to an
// object that is going away.
void MubController::sceneObjectRemoved(Dez::SceneObject* object) {
    for (Dez::SceneObject*& stored : objectsUnderMouse) {
        if (stored == object) stored = nullptr;
    }
}

void MubController::handleMouseRemoved(Dez::Mouse* mouse) {
    Dez::SceneObject*& slot = slotOf(mouse);
    if (!slot) return;
    Dez::SceneObject* left = slot;
    slot = nullptr;
    left->mouseLeave(mouse);
}
