#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/flow/ControllerBuddy.h"

class PopupGizmo;

// An island map's mode controller: it starts levels, shows and hides level
// names, plays island movies, opens the tower level and turns the player away
// from levels that are not open yet.
class IslandController : public ControllerBuddy {
public:
    void handleMessage(const std::string& name, RozAva::MessageSource* source,
                       std::map<std::string, std::string>* params) override;
    void tick() override {}
    bool PlayerCursorMove(Dez::Mouse*, const RozAva::Vector2&) override { return true; }
    bool PlayerCursorDown(Dez::Mouse*, const RozAva::Vector2&, Dez::Mouse::Button, int) override { return true; }
    bool PlayerCursorUp(Dez::Mouse*, const RozAva::Vector2&, Dez::Mouse::Button, int) override { return true; }
    bool PlayerKeyDown(wchar_t, Dez::Keyboard::Key) override { return true; }
    bool PlayerKeyUp(wchar_t, Dez::Keyboard::Key) override { return true; }

private:
    void zoomOut(RozAva::MessageSource* source);
    void playLevel(const std::string& id);
    void playCorporationLevel();
    void playMovie(const std::string& name);
    void hidePopup(const char* id);
    void addPopup(std::unique_ptr<PopupGizmo> popup);
};
