// The game object's glue between the devices, the input controller and the
// level being played.
#include "engine/core/Messenger.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"
#include "engine/scene/ButtonGizmo.h"
#include "game/flow/Controller.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/level/MouseAccess.h"

namespace {

Dez::Keyboard* firstKeyboard() {
    Dez::Environment* env = Dez::Environment::instance();
    return env && env->getKeyboardCount() > 0 ? env->getKeyboard(0) : nullptr;
}

}  // namespace

bool Rez::isControllerPaused() const {
    return controller && controller->isPaused();
}

bool Rez::isLevelEnding() const {
    return controller && controller->getLevelController().isLevelEnding();
}

void Rez::startListening() {
    for (int i = 0; i < kPointerCount; ++i) {
        if (Dez::Mouse* mouse = mouseOrNull(i)) mouse->addListener(controller.get());
    }
    if (Dez::Keyboard* keyboard = firstKeyboard()) keyboard->addListener(controller.get());
}

// The devices outlive the game object.
void Rez::stopListening() {
    if (!controller) return;
    for (int i = 0; i < kPointerCount; ++i) {
        if (Dez::Mouse* mouse = mouseOrNull(i)) mouse->removeListener(controller.get());
    }
    if (Dez::Keyboard* keyboard = firstKeyboard()) keyboard->removeListener(controller.get());
}

void Rez::releasePointer(int index) {
    Dez::Mouse* mouse = mouseOrNull(index);
    if (!mouse) return;
    if (LevelModel* level = model ? model->getLevelModel() : nullptr) {
        controller->getLevelController().releaseDragBall(index, mouse->getPosition(), false);
        level->stopWhistle(index);
    }
    controller->handleMouseRemoved(mouse);
}

void Rez::handleEscapeKey() {
    RozAva::Messenger* messenger = RozAva::Messenger::instance();
    if (!messenger || !model) return;
    // A modal pop-up over the map (a level it may not play yet) holds the
    // game until its button closes it: leaving the map under it would leave
    // the game paused on the world map.
    if (model->getState() == Model::STATE_ISLAND) {
        if (!isControllerPaused()) messenger->sendMessage("zoomout", nullptr, nullptr);
        return;
    }
    if (model->getState() != Model::STATE_LEVEL) return;
    // The open menu pauses the game, which the menu button's message waits
    // out; Escape closes the menu as its Resume button does.
    if (model->isGameMenuShowing()) {
        messenger->sendMessage("resumegame", nullptr, nullptr);
        return;
    }
    LevelModel* level = model->getLevelModel();
    Dez::ButtonGizmo* menu = level ? level->menuButton : nullptr;
    if (menu && menu->isEnabled() && !model->isShowingStatusMessage() && !model->isShowingConfirmUndelete())
        messenger->sendMessage("toggle_game_menu", nullptr, nullptr);
}
