// The top controller's own messages: the profile unlocks an island's
// completion sends, the online connection, and the tooltips of buttons.
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Scene.h"
#include "game/flow/Controller.h"
#include "game/flow/Model.h"
#include "game/flow/ProfileMessages.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/ui/ToolTip.h"

void Controller::handleMessage(const std::string& name, RozAva::MessageSource* source,
                               std::map<std::string, std::string>* params) {
    // The mode controller sees every message first and returns nothing, so it can't keep one from
    // the handling below.
    if (ControllerBuddy* mode = getController()) mode->handleMessage(name, source, params);
    // A message taken as a profile switch ends here and is not compared with the names below.
    if (handleProfileSwitchMessage(name)) return;
    if (name == "enablemouse") {
        Rez::instance()->setMiceEnabled(true, false);
    } else if (name == "doconnect") {
        Rez::instance()->setOnlinePlayEnabled(true);
        Rez::instance()->doKezcConnect();
    } else if (name == "showtooltip") {
        showToolTip(source);
    } else if (name.compare(0, 11, "hidetooltip") == 0) {
        // Only the first 11 characters are compared, so a name with something added after
        // "hidetooltip" hides the tip as well.
        hideToolTip(source);
    }
}

// Sets the button even when it returns null, so showToolTip can tell a sender that is no button
// from a button whose tip is not made yet. The tip is found by id: button "play" has
// "tooltip_play".
ToolTip* Controller::findToolTip(RozAva::MessageSource* source, Dez::ButtonGizmo** button) const {
    *button = dynamic_cast<Dez::ButtonGizmo*>(source);
    LevelModel* level = stateLevel();
    Dez::Scene* scene = level ? level->getScene() : nullptr;
    if (!*button || !scene) return nullptr;
    return dynamic_cast<ToolTip*>(scene->getObjectById("tooltip_" + (*button)->getId()));
}

// The tooltip is made the first time its button asks and then stays in the
// scene, popping in and out.
void Controller::showToolTip(RozAva::MessageSource* source) {
    Dez::ButtonGizmo* button = nullptr;
    ToolTip* tip = findToolTip(source, &button);
    if (!button) {
        RozAva::debugLog("showtooltip: the sender is not a button\n");
        return;
    }
    if (!tip) {
        LevelModel* level = stateLevel();
        Dez::Scene* scene = level ? level->getScene() : nullptr;
        if (!scene) return;
        // The id must be built just as findToolTip builds it, or every request would add another
        // tip.
        auto made = std::make_unique<ToolTip>("tooltip_" + button->getId(), button->getId());
        // Taken before the move, since the scene owns the tip afterwards and the unique_ptr is
        // empty.
        tip = made.get();
        tip->setContext(button->getContext());
        scene->addObject(std::move(made));
    }
    tip->show();
}

void Controller::hideToolTip(RozAva::MessageSource* source) {
    Dez::ButtonGizmo* button = nullptr;
    // A sender that is no button, or has no tip yet, is passed over silently.
    if (ToolTip* tip = findToolTip(source, &button)) tip->hide();
}
