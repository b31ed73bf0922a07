#pragma once

#include <map>
#include <string>

#include "game/flow/ControllerBuddy.h"

class Controller;
class EndCriteria;
class LevelModel;

// The mode controller of the level being played: a left press picks up a ball
// or whistles, a release lets the ball go (attaching it where it can), the
// wheel moves the camera up and down, and the level's messages act here.
class LevelController : public ControllerBuddy {
public:
    void handleMessage(const std::string& name, RozAva::MessageSource* source,
                       std::map<std::string, std::string>* params) override;
    void tick() override {}
    void reset() override { levelEnding = false; }
    bool PlayerCursorMove(Dez::Mouse*, const RozAva::Vector2&) override { return true; }
    bool PlayerCursorDown(Dez::Mouse* mouse, const RozAva::Vector2& position, Dez::Mouse::Button button,
                          int clicks) override;
    bool PlayerCursorUp(Dez::Mouse* mouse, const RozAva::Vector2& position, Dez::Mouse::Button button,
                        int clicks) override;
    bool PlayerKeyDown(wchar_t, Dez::Keyboard::Key) override { return true; }
    bool PlayerKeyUp(wchar_t character, Dez::Keyboard::Key key) override;
    bool PlayerMouseWheel(Dez::Mouse* mouse, int delta) override;
    bool PlayerCursorEnter(Dez::Mouse*) override { return true; }
    bool PlayerCursorLeave(Dez::Mouse* mouse) override;

    // Lets go of pointer's ball at a point in surface pixels.
    void releaseDragBall(int pointer, const RozAva::Vector2& screenPosition, bool attach);
    void restartLevelRightNow();
    bool isDraggingMouse() const;
    bool isLevelEnding() const { return levelEnding; }
    // Takes the terms pop-up out of the level's scene.
    void hideKezcPopup();

    // A goal other than the exit was met. In a level with an exit the end
    // goes through the tank, as after the continue button.
    void doEndCriteriaMet(EndCriteria* criteria, const std::string& levelId, bool skipCutscene);
    // The continue button was clicked, or the level skipped.
    void doEndOfLevel(const std::string& levelId, bool skipped);
    // Puts the balls beyond both the requirement and the previous best into
    // the player's tower; returns how many.
    int sendBallsToRezCorp();
    // Moves the level's camera to its end view, when it has one.
    void showEndView();

private:
    void skipLevel(LevelModel* level, const std::string& levelId);
    void submitAndFlush(LevelModel* level, const std::string& levelId, RozAva::MessageSource* source,
                        std::map<std::string, std::string>* params);
    void storeTower();
    void handleNukeMessage(const std::string& name, LevelModel* level);
    void handleContinue(LevelModel* level, const std::string& levelId);
    void endThroughTheTank(LevelModel* level, const std::string& levelId);
    void backToIsland(LevelModel* level, const std::string& levelId);
    void leaveForMap(RozAva::MessageSource* source);
    void antigrav(LevelModel* level);
    void toggleGameMenu(LevelModel* level);
    // The question character's messages (LevelControllerMom.cpp); false when
    // the name is not one of them.
    bool handleMomMessage(const std::string& name, LevelModel* level, const std::string& levelId);
    void showMom(LevelModel* level);
    // The messages that read or change the current profile
    // (LevelControllerProfile.cpp); false when the name is not one of them.
    bool handleProfileMessage(const std::string& name, RozAva::MessageSource* source, LevelModel* level);
    void updateSubmitLevelStats(RozAva::MessageSource* source);
    void showTermsAndConditions(LevelModel* level);
    void acceptTermsAndConditions();
    void undeleteNow(LevelModel* level);

    // Set from the first step of a level's end until the next state change.
    bool levelEnding = false;
};
