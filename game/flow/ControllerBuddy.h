#pragma once

#include <map>
#include <string>

#include "engine/core/MessageListener.h"
#include "engine/core/Vector2.h"
#include "engine/platform/Keyboard.h"

namespace Dez {
class Mouse;
}

// The controller of one flow mode (level, island map, world map). The top
// controller hands it the replayed input events and the messages of its
// state. Each input operation answers true when it did not take the event,
// which lets the generic handling of the scene objects follow.
class ControllerBuddy : public RozAva::MessageListener {
public:
    ~ControllerBuddy() override = default;
    void handleMessage(const std::string&, RozAva::MessageSource*, std::map<std::string, std::string>*) override {}
    virtual void tick() = 0;
    virtual void reset() {}
    virtual bool PlayerCursorMove(Dez::Mouse* mouse, const RozAva::Vector2& position) = 0;
    virtual bool PlayerCursorDown(Dez::Mouse* mouse, const RozAva::Vector2& position, int button, int clicks) = 0;
    virtual bool PlayerCursorUp(Dez::Mouse* mouse, const RozAva::Vector2& position, int button, int clicks) = 0;
    virtual bool PlayerKeyDown(wchar_t character, Dez::Keyboard::Key key) = 0;
    virtual bool PlayerKeyUp(wchar_t character, Dez::Keyboard::Key key) = 0;
    virtual bool PlayerMouseWheel(Dez::Mouse*, int) { return true; }
    virtual bool PlayerCursorEnter(Dez::Mouse*) { return true; }
    virtual bool PlayerCursorLeave(Dez::Mouse*) { return true; }
};
