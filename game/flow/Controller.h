#pragma once

#include <map>
#include <string>

#include "engine/core/MessageListener.h"
#include "game/flow/IslandController.h"
#include "game/flow/LevelController.h"
#include "game/flow/MubController.h"
#include "game/flow/WorldController.h"

class LevelModel;
class ToolTip;

namespace Dez {
class ButtonGizmo;
}

// The game's one input controller and top message listener. Replayed input
// goes first to the mode controller of the flow state, then, unless taken,
// to the scene objects under the pointers. Its pause depth freezes the flow
// tick (and the level's clock) while input and one-shot actions run on.
class Controller : public MubController, public RozAva::MessageListener {
public:
    explicit Controller(Model* model);
    ~Controller() override;

    void handleInputEvent(InputEvent* event) override;
    void pause() override;
    void resume() override;
    void update() override;
    void handleMessage(const std::string& name, RozAva::MessageSource* source,
                       std::map<std::string, std::string>* params) override;

    Model* getModel() const { return model; }
    // The mode controller of the current state, null in states without one.
    ControllerBuddy* getController();
    LevelController& getLevelController() { return levelController; }
    void handleModelStateChange();
    void handleKeyDown(wchar_t character, Dez::Keyboard::Key key, Dez::Keyboard::Modifiers modifiers);

protected:
    void handleDownEvent(InputEvent* event) override;

private:
    LevelModel* stateLevel() const;
    // The tooltip of the sending button in the state's level scene
    // (ControllerMessages.cpp); null when there is none.
    ToolTip* findToolTip(RozAva::MessageSource* source, Dez::ButtonGizmo** button) const;
    void showToolTip(RozAva::MessageSource* source);
    void hideToolTip(RozAva::MessageSource* source);

    LevelController levelController;
    IslandController islandController;
    WorldController worldController;
};
