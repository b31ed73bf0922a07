#pragma once

#include <map>
#include <string>

#include "game/flow/ControllerBuddy.h"

// The world map's mode controller. It leaves the pointer to the map's scene
// objects and carries out what their buttons send: opening islands and the
// special levels, the profile dialogs, the credits and the island titles.
class WorldController : public ControllerBuddy {
public:
    WorldController() = default;

    void handleMessage(const std::string& name, RozAva::MessageSource* source,
                       std::map<std::string, std::string>* params) override;
    void tick() override {}
    // Forgets the pending island.
    void reset() override { pendingIsland = -1; }
    bool PlayerCursorMove(Dez::Mouse*, const RozAva::Vector2&) override { return true; }
    bool PlayerCursorDown(Dez::Mouse*, const RozAva::Vector2&, Dez::Mouse::Button, int) override { return true; }
    bool PlayerCursorUp(Dez::Mouse*, const RozAva::Vector2&, Dez::Mouse::Button, int) override { return true; }
    bool PlayerKeyDown(wchar_t, Dez::Keyboard::Key) override { return true; }
    bool PlayerKeyUp(wchar_t, Dez::Keyboard::Key) override { return true; }

    // With a current profile the island opens; without one it waits here
    // until the player has named a new profile.
    void showIsland(int island, bool transitionIn, bool transitionOut);
    int getPendingIsland() const { return pendingIsland; }

private:
    void askForNewProfile();
    void leaveWorldForLevel();
    void playCorporationLevel();
    void selectProfile(RozAva::MessageSource* source);
    void newPlayerProfile(std::map<std::string, std::string>* params);
    void confirmDeleteProfile(RozAva::MessageSource* source, std::map<std::string, std::string>* params);
    void deleteProfile(std::map<std::string, std::string>* params);
    void showCredits(RozAva::MessageSource* source);

    int pendingIsland = -1;
};
