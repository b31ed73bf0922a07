#pragma once

#include "game/flow/ControllerBuddy.h"

// The mode controller of the world map. Until its own input rules exist it
// takes nothing, so the map's buttons get every event.
class WorldController : public ControllerBuddy {
public:
    void tick() override {}
    bool PlayerCursorMove(Dez::Mouse*, const RozAva::Vector2&) override { return true; }
    bool PlayerCursorDown(Dez::Mouse*, const RozAva::Vector2&, Dez::Mouse::Button, int) override { return true; }
    bool PlayerCursorUp(Dez::Mouse*, const RozAva::Vector2&, Dez::Mouse::Button, int) override { return true; }
    bool PlayerKeyDown(wchar_t, Dez::Keyboard::Key) override { return true; }
    bool PlayerKeyUp(wchar_t, Dez::Keyboard::Key) override { return true; }
};
