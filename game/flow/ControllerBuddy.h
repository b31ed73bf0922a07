#pragma once

#include <map>
#include <string>

#include "engine/core/MessageListener.h"
#include "engine/core/Vector2.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"

class InputEvent;

// The mode controller of one flow state. Each Player... operation answers
// whether the event was left untaken: true lets the generic scene-object
// handling follow, false stops it. Positions are the queued surface pixels.
class ControllerBuddy : public RozAva::MessageListener {
public:
    void handleMessage(const std::string&, RozAva::MessageSource*, std::map<std::string, std::string>*) override {}
    virtual void tick() = 0;
    virtual void reset() {}
    virtual bool handleInputEvent(InputEvent* event);
    virtual bool PlayerCursorMove(Dez::Mouse* mouse, const RozAva::Vector2& position) = 0;
    virtual bool PlayerCursorDown(Dez::Mouse* mouse, const RozAva::Vector2& position, Dez::Mouse::Button button,
                                  int clicks) = 0;
    virtual bool PlayerCursorUp(Dez::Mouse* mouse, const RozAva::Vector2& position, Dez::Mouse::Button button,
                                int clicks) = 0;
    virtual bool PlayerKeyDown(wchar_t character, Dez::Keyboard::Key key) = 0;
    virtual bool PlayerKeyUp(wchar_t character, Dez::Keyboard::Key key) = 0;
    virtual bool PlayerMouseWheel(Dez::Mouse*, int) { return true; }
    virtual bool PlayerCursorEnter(Dez::Mouse*) { return true; }
    virtual bool PlayerCursorLeave(Dez::Mouse*) { return true; }
};
