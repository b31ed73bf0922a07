/*
 * The interface through which input events are delivered, one per call.
 */
#pragma once

class InputEvent;

class InputEventHandler {
public:
    virtual ~InputEventHandler() = default;
    virtual void handleInputEvent(InputEvent* event) = 0;
};
