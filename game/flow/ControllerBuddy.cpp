/*
 * Turns an input event into the matching Player... call and returns its answer unchanged, so the
 * subclass decides whether the generic handling follows.
 */
#include "game/flow/ControllerBuddy.h"

#include "game/flow/InputEvent.h"

bool ControllerBuddy::handleInputEvent(InputEvent* event) {
    switch (event->type) {
        case InputEvent::EVENT_MOVE:
            return PlayerCursorMove(event->mouse, event->position);
        case InputEvent::EVENT_DOWN:
            return PlayerCursorDown(event->mouse, event->position, event->button, event->clicks);
        case InputEvent::EVENT_UP:
            return PlayerCursorUp(event->mouse, event->position, event->button, event->clicks);
        case InputEvent::EVENT_ENTER:
            return PlayerCursorEnter(event->mouse);
        case InputEvent::EVENT_LEAVE:
            return PlayerCursorLeave(event->mouse);
        case InputEvent::EVENT_WHEEL:
            return PlayerMouseWheel(event->mouse, event->wheel);
        // The key calls don't get the event's modifiers; Controller::handleKeyDown receives those
        // separately.
        case InputEvent::EVENT_KEY_UP:
            return PlayerKeyUp(event->character, event->key);
        case InputEvent::EVENT_KEY_DOWN:
            return PlayerKeyDown(event->character, event->key);
    }
    // An event type not listed above counts as taken.
    return false;
}
