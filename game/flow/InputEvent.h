#pragma once

#include "engine/core/Vector2.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"

// One device callback, kept until the next update replays it.
class InputEvent {
public:
    enum EventType {
        EVENT_MOVE = 0,
        EVENT_DOWN = 1,
        EVENT_UP = 2,
        EVENT_ENTER = 3,
        EVENT_LEAVE = 4,
        EVENT_WHEEL = 5,
        EVENT_KEY_UP = 6,
        EVENT_KEY_DOWN = 7,
    };

    explicit InputEvent(EventType type) : type(type) {}
    virtual ~InputEvent() = default;

    EventType type;
    // The mouse's position in surface pixels when the event was queued.
    RozAva::Vector2 position;
    int clicks = -1;
    Dez::Mouse* mouse = nullptr;
    Dez::Mouse::Button button = Dez::Mouse::BUTTON_OTHER;
    wchar_t character = 0;
    Dez::Keyboard::Key key = static_cast<Dez::Keyboard::Key>(-1);
    Dez::Keyboard::Modifiers modifiers = 0;
    int wheel = 0;
};
