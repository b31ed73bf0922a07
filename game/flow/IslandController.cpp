/*
 * Turns the messages of an island map into actions on the flow model. handleMessage picks the
 * action from a fixed name or a prefix, and the rest of a prefixed name is the level or movie id.
 * Starting a level or a movie switches the mice off and queues a message that brings them back, so
 * the order of queueing matters. Blocked levels get a popup instead, whose button sends the
 * message that removes it again.
 */
#include "game/flow/IslandController.h"

#include <memory>

#include "engine/platform/Environment.h"
#include "engine/platform/Mouse.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Scene.h"
#include "game/content/SafeName.h"
#include "game/flow/FlowMessages.h"
#include "game/flow/MessageSender.h"
#include "game/flow/Model.h"
#include "game/flow/MusicFader.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/level/MouseAccess.h"
#include "game/profile/PlayerProfile.h"
#include "game/ui/PopupGizmo.h"

namespace {

Dez::Environment* env() {
    return Dez::Environment::instance();
}

Model* model() {
    return Rez::instance()->model;
}

// Serves as the test for a transition in progress, since playLevel switches the mice off when it
// starts a level.
bool anyMouseEnabled() {
    for (int i = 0; i < kPointerCount; ++i) {
        if (Dez::Mouse* m = mouseOrNull(i); m && m->isEnabled()) return true;
    }
    return false;
}

Dez::Scene* islandScene() {
    // The map is taken from the island slot, which may be empty; callers then get null and do
    // nothing.
    LevelModel* island = model()->getIslandLevelSlot()->get();
    return island ? island->getScene() : nullptr;
}

Dez::UString text(const char* key) {
    Dez::ResourceManager* resources = env()->getResourceManager();
    // Without a resource manager the key itself is shown as the text.
    return resources ? resources->getString(key) : Dez::UString(key);
}

// Matches the head and puts what follows in rest: "pl_HelloWorld" with "pl_" gives "HelloWorld".
// On a mismatch rest keeps its old value.
bool startsWith(const std::string& name, const char* head, std::string* rest) {
    const std::string prefix(head);
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    *rest = name.substr(prefix.size());
    return true;
}

}  // namespace

void IslandController::handleMessage(const std::string& name, RozAva::MessageSource* source,
                                     std::map<std::string, std::string>*) {
    // The private handlers use the model without a check of their own, so this test must come
    // before them.
    if (!model()) return;
    std::string rest;
    if (name == "zoomout") {
        zoomOut(source);
    } else if (startsWith(name, "pl_", &rest)) {
        playLevel(rest);
    } else if (startsWith(name, "ss_", &rest)) {
        model()->showLevelName(rest);
    } else if (startsWith(name, "hs_", &rest)) {
        model()->hideLevelName(rest);
    } else if (name == "kezcorp_from_island") {
        playCorporationLevel();
    } else if (startsWith(name, "pm_", &rest)) {
        playMovie(rest);
    } else if (name == "hidedeliverancepopup") {
        hidePopup("deliverancepopup");
    } else if (name == "hideroute99popup") {
        hidePopup("route99popup");
    }
}

void IslandController::zoomOut(RozAva::MessageSource* source) {
    Dez::Mouse* primary = mouseOrNull(model()->getPrimaryMouseId());
    // Only the primary mouse counts here; with it missing or disabled the request is dropped.
    if (!primary || !primary->isEnabled()) return;
    // The button that sent the message is disabled so that it cannot ask again while the queued
    // steps run. Another kind of source, or null, is left alone.
    if (auto* button = dynamic_cast<Dez::ButtonGizmo*>(source)) button->setEnabled(false);
    model()->queueTickable(std::make_unique<MusicFader>(false, 1.0f, true));
    model()->showWorld(true, true);
}

void IslandController::playLevel(const std::string& id) {
    // A second click during the transition finds the mice off.
    if (!anyMouseEnabled()) return;
    // The id comes straight from the message name, so it is checked before it is used to choose a
    // level.
    if (!isSafeLevelId(id)) {
        env()->debugLog("refusing to play the level '%s': not a level id\n", id.c_str());
        return;
    }
    Model* m = model();
    // The menu is hidden for a popup as well; hidePopup shows it again.
    m->hideIslandMenu();
    PlayerProfile* profile = Rez::instance()->getCurrentProfile();
    // Having no profile counts as not having accepted the terms.
    if (id == "Deliverance" && !(profile && profile->areTermsAndConditionsAccepted())) {
        // hidePopup finds the popup by this id, and handleMessage must know the message its button
        // sends; change them together.
        addPopup(std::make_unique<PopupGizmo>(
            "deliverancepopup", text("DELIVERANCE_BLOCKED_TITLE"), text("DELIVERANCE_BLOCKED_BODY"),
            Dez::Environment::getImage("IMAGE_GLOBAL_WIDEBUTTON_UP"),
            Dez::Environment::getImage("IMAGE_GLOBAL_WIDEBUTTON_OVER"), text("DELIVERANCE_BLOCKED_BUTTON_TEXT"),
            "hidedeliverancepopup", nullptr, nullptr, Dez::UString(), "", true));
    } else if (id == "Route99" && !(profile && profile->isLevelComplete("ObservatoryObservationStation"))) {
        // Route99 stays closed until ObservatoryObservationStation is complete in the current
        // profile, so without a profile it is closed too.
        addPopup(std::make_unique<PopupGizmo>(
            "route99popup", Dez::UString(), Dez::UString("Go away and come back at the end"),
            Dez::Environment::getImage("IMAGE_GLOBAL_WIDEBUTTON_UP"),
            Dez::Environment::getImage("IMAGE_GLOBAL_WIDEBUTTON_OVER"), Dez::UString("ok"), "hideroute99popup", nullptr,
            nullptr, Dez::UString(), "", true));
    } else {
        // Every pointer is switched off before anything is queued, which makes the test at the top
        // reject further clicks.
        for (int i = 0; i < kPointerCount; ++i) {
            if (Dez::Mouse* each = mouseOrNull(i)) each->setEnabled(false);
        }
        m->queueTickable(std::make_unique<MusicFader>(false, 1.0f, true));
        m->playLevel(id, false);
        m->hideAllLevelNames();
    }
    // The mice come back once everything queued before has run.
    m->queueTickable(std::make_unique<MessageSender>("enablemouse"));
}

void IslandController::addPopup(std::unique_ptr<PopupGizmo> popup) {
    // With no island scene the popup is simply destroyed.
    if (Dez::Scene* scene = islandScene()) scene->addObject(std::move(popup));
}

void IslandController::playCorporationLevel() {
    // The level id depends on the profile's progress, so the tower is not opened without one.
    if (!Rez::instance()->getCurrentProfile()) {
        env()->debugLog("no tower level without a profile\n");
        return;
    }
    Model* m = model();
    m->hideIslandMenu();
    m->queueTickable(std::make_unique<MusicFader>(false, 1.0f, true));
    // LevelController::leaveForMap reads and clears this flag, so that leaving the tower leads
    // back to this island and not to the world map.
    m->setKezcReturnsToIsland(true);
    if (Rez::instance()->isOnlinePlayEnabled()) Rez::instance()->establishConnection();
    m->playLevel(corporationLevelId(), false);
}

void IslandController::playMovie(const std::string& name) {
    if (!isSafeName(name)) {
        env()->debugLog("refusing to play the movie '%s': not a movie name\n", name.c_str());
        return;
    }
    Model* m = model();
    // The mice go off at once, while the movie and the message that enables them are queued in
    // that order; they stay off until the movie step is over.
    Rez::instance()->setMiceEnabled(false, false);
    m->queueMovie(name.c_str(), nullptr, false, false, false);
    m->queueTickable(std::make_unique<MessageSender>("enablemouse"));
}

void IslandController::hidePopup(const char* id) {
    if (Dez::Scene* scene = islandScene()) scene->removeObject(scene->getObjectById(id)).reset();
    // Undoes the hideIslandMenu call playLevel made before it added the popup.
    model()->showIslandMenu();
}
