// The in-level messages that read or change the current profile: the stats
// check box, the terms pop-up and the undelete ending.
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/TickableQueue.h"
#include "engine/platform/Environment.h"
#include "engine/platform/PersistenceLayer.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Scene.h"
#include "game/flow/CameraMover.h"
#include "game/flow/Controller.h"
#include "game/flow/LevelController.h"
#include "game/flow/MessageSender.h"
#include "game/flow/Model.h"
#include "game/flow/Pause.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/level/UndoEffect.h"
#include "game/profile/PlayerProfile.h"
#include "game/ui/PopupGizmo.h"
#include "physics/ForceField.h"
#include "physics/World.h"

namespace {

// The same id is used to create the pop-up and to look it up when hiding, so the two must stay
// equal for the pop-up to be found again.
const char* const kTermsPopup = "termsandconditionspopup";

// Without a resource manager the key itself becomes the text, so callers get something to show in
// that case too.
Dez::UString text(const std::string& key) {
    Dez::ResourceManager* resources = Dez::Environment::instance()->getResourceManager();
    return resources ? resources->getString(key) : Dez::UString(key.c_str());
}

PlayerProfile* currentProfile() {
    return Rez::instance()->getCurrentProfile();
}

// The pop-up's texts come from keys that share a prefix and a suffix.
struct TermsPopup {
    std::string title;
    std::string body;
    std::string button1;
    std::string message1;
    std::string button2;
    std::string message2;
};

// Picks one of three texts. Without a profile, or before "MOM" is complete, one button only closes
// the pop-up; afterwards two buttons offer acceptance or closing; once the terms are accepted, a
// single closing button remains.
TermsPopup termsPopupFor(const PlayerProfile* profile) {
    if (profile && profile->isLevelComplete("MOM")) {
        if (profile->areTermsAndConditionsAccepted()) {
            // The empty fifth string is what marks a one-button pop-up: showTermsAndConditions
            // tests button2 and leaves out the second pair of images.
            return {"TERMS_AND_CONDITIONS_TITLE_AFTER_ACCEPT", "TERMS_AND_CONDITIONS_BODY_AFTER_ACCEPT",
                    "TERMS_AND_CONDITIONS_BUTTON_TEXT_AFTER_ACCEPT", "hidekezcpopup", "", ""};
        }
        // Both messages have a branch in handleProfileMessage: the first stores the acceptance and
        // then hides the pop-up, the second only hides it.
        return {"TERMS_AND_CONDITIONS_TITLE", "TERMS_AND_CONDITIONS_BODY", "TERMS_AND_CONDITIONS_BUTTON1_TEXT",
                "accepttermsandconditions", "TERMS_AND_CONDITIONS_BUTTON2_TEXT", "hidekezcpopup"};
    }
    return {"TERMS_AND_CONDITIONS_TITLE_BEFORE_MOM", "TERMS_AND_CONDITIONS_BODY_BEFORE_MOM",
            "TERMS_AND_CONDITIONS_BUTTON_TEXT_BEFORE_MOM", "hidekezcpopup", "", ""};
}

}  // namespace

// False means that the name is none of these messages. A known name gives true even when its
// handler gives up early, for instance for want of a profile or a scene.
bool LevelController::handleProfileMessage(const std::string& name, RozAva::MessageSource* source, LevelModel* level) {
    if (name == "update_submit_level_stats") {
        updateSubmitLevelStats(source);
    } else if (name == "showtermsandconditions") {
        showTermsAndConditions(level);
    } else if (name == "accepttermsandconditions") {
        acceptTermsAndConditions();
    } else if (name == "hidekezcpopup") {
        hideKezcPopup();
    } else if (name == "undeletenow") {
        undeleteNow(level);
    } else {
        return false;
    }
    return true;
}

void LevelController::updateSubmitLevelStats(RozAva::MessageSource* source) {
    // The cast gives null for a missing source as well as for one of another type, so both end in
    // the log line below.
    auto* checkBox = dynamic_cast<Dez::ButtonGizmo*>(source);
    if (!checkBox) {
        RozAva::debugLog("'update_submit_level_stats' came from something other than a button: ignored\n");
        return;
    }
    // Without a profile the choice is stored nowhere, though the log line still reports the state
    // of the box.
    if (PlayerProfile* profile = currentProfile()) profile->setOnlinePlayEnabled(checkBox->isDown());
    RozAva::debugLog("submit level stats: %s\n", checkBox->isDown() ? "ON" : "OFF");
}

void LevelController::showTermsAndConditions(LevelModel* level) {
    Model* model = Rez::instance()->model;
    Dez::Scene* scene = level ? level->getScene() : nullptr;
    // No pop-up opens without a scene to hold it, nor while an undo effect is in progress.
    if (!scene || model->isUndoEffectInProgress()) return;
    const TermsPopup popup = termsPopupFor(currentProfile());
    const bool twoButtons = !popup.button2.empty();
    Dez::Image* up = Dez::Environment::getImage("IMAGE_GLOBAL_WIDEBUTTON_UP");
    Dez::Image* over = Dez::Environment::getImage("IMAGE_GLOBAL_WIDEBUTTON_OVER");
    scene->addObject(
        std::make_unique<PopupGizmo>(kTermsPopup, text(popup.title), text(popup.body), up, over, text(popup.button1),
                                     popup.message1, twoButtons ? up : nullptr, twoButtons ? over : nullptr,
                                     twoButtons ? text(popup.button2) : Dez::UString(), popup.message2, true));
}

void LevelController::acceptTermsAndConditions() {
    // Without a profile the function returns before hideKezcPopup, so the pop-up stays open.
    PlayerProfile* profile = currentProfile();
    if (!profile) {
        RozAva::debugLog("the terms cannot be accepted without a current profile\n");
        return;
    }
    profile->termsAndConditionsAccepted();
    // The profile is changed first, so that what is persisted already includes the acceptance.
    if (Dez::PersistenceLayer* store = Dez::Environment::instance()->getPersistenceLayer()) store->persist();
    hideKezcPopup();
    Dez::Environment::playSound("SOUND_SCENE_KEZC3D_MOMSTARTUP", false, 1.0f);
    Rez* rez = Rez::instance();
    // The effect goes into the overlay scene, which belongs to the model and not to a level.
    if (Dez::Scene* overlay = rez->model->getOverlayScene())
        overlay->addObject(std::make_unique<UndoEffect>(*rez->getLevelHost(), nullptr));
}

void LevelController::hideKezcPopup() {
    LevelModel* level = Rez::instance()->model->getLevelModel();
    Dez::Scene* scene = level ? level->getScene() : nullptr;
    Dez::SceneObject* popup = scene ? scene->getObjectById(kTermsPopup) : nullptr;
    // The cast rejects both a missing object and one of another type under the same id. Removing
    // the object hands its ownership back, and the reset deletes it at once.
    if (dynamic_cast<PopupGizmo*>(popup)) scene->removeObject(popup).reset();
}

// The player brought the deleted thing back: the camera falls through the
// level to its end while the tower is lost for good.
void LevelController::undeleteNow(LevelModel* level) {
    Model* model = Rez::instance()->model;
    // The game is resumed and the undelete panel hidden before the scene is checked, so the pause
    // made by confirmUndelete does not outlast an early return.
    if (Controller* controller = Rez::instance()->getController()) controller->resume();
    Rez::instance()->setMiceEnabled(false, true);
    model->hideConfirmUndelete();
    Dez::Scene* scene = level ? level->getScene() : nullptr;
    if (!scene) {
        RozAva::debugLog("'undeletenow' outside a level: no ending to play\n");
        return;
    }
    level->setLetterboxed(true, false);
    // The camera moves and the final pause share one queue, so that the message queued after it
    // follows the whole flight and not just its first move.
    auto flight = std::make_unique<RozAva::TickableQueue>();
    flight->add(std::make_unique<CameraMover>(scene, 0.0f, 1000.0f, 4.0f, 0.8f));
    flight->add(std::make_unique<CameraMover>(scene, 0.0f, 1100.0f, 6.0f, 0.8f));
    flight->add(std::make_unique<CameraMover>(scene, 0.0f, 5600.0f, 10.0f, 0.8f));
    flight->add(std::make_unique<Pause>(2.0f));
    model->queueTickable(std::move(flight));
    // A MessageSender also sends when it is cancelled, so clearing the queue during the flight
    // does not lose this message.
    model->queueTickable(std::make_unique<MessageSender>("END_DELIVERANCE"));
    ZezuZod::World* world = scene->getSimulation();
    // The field is switched on at once, not queued behind the flight, so it already works while
    // the camera moves.
    if (ZezuZod::ForceField* field = world ? world->getForceFieldById("skeletonfield") : nullptr) {
        field->enabled = true;
    } else {
        RozAva::debugLog("the level has no force field 'skeletonfield': the ending goes on without it\n");
    }
    if (PlayerProfile* profile = currentProfile()) {
        profile->destroyRezCorp();
    } else {
        RozAva::debugLog("'undeletenow' without a current profile: no tower to destroy\n");
    }
}
