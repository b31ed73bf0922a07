/*
 * Turns message names into actions on the shared Model. Dialogs and map buttons answer by message,
 * so a profile conversation runs through handleMessage several times, with the slot travelling in
 * the parameters or in the sending button. The one state kept between messages is pendingIsland:
 * showIsland fills it when no profile exists, and newPlayerProfile takes it up once a name is
 * given. Before an island or level opens, the island buttons are disabled and a music fade is
 * queued, ahead of the model's own steps.
 */
#include "game/flow/WorldController.h"

#include <cstring>
#include <memory>

#include "engine/core/Messenger.h"
#include "engine/platform/Environment.h"
#include "engine/platform/PersistenceLayer.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Scene.h"
#include "game/flow/FlowMessages.h"
#include "game/flow/Model.h"
#include "game/flow/MomGizmo.h"
#include "game/flow/MusicFader.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/level/UndoEffect.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"
#include "game/ui/ProfileGizmo.h"

namespace {

Dez::Environment* env() {
    return Dez::Environment::instance();
}

// Can be null. handleMessage tests it once for the private methods; a direct call of showIsland
// needs a model to be there.
Model* model() {
    return Rez::instance()->model;
}

// Can be null, so callers test it at each use.
PlayerProfileFactory* profiles() {
    return PlayerProfileFactory::instance();
}

// "island1" ... "island6" with the given tail; the island's index, or -1.
int islandIndex(const std::string& name, const char* tail) {
    const std::string head = "island";
    // The length test comes first, so the digit read below lies inside the name. With the tail
    // "showtext", "island3showtext" has 6 + 1 + 8 = 15 characters and gives 2; with an empty tail
    // the same name gives -1.
    if (name.size() != head.size() + 1 + std::strlen(tail) || name.compare(0, head.size(), head) != 0) return -1;
    const char digit = name[head.size()];
    if (digit < '1' || digit > '6' || name.compare(head.size() + 1, std::string::npos, tail) != 0) return -1;
    return digit - '1';
}

bool isIslandIndex(int index) {
    // The parser accepts the digits 1 to 6, while kIslandCount decides which islands exist. The
    // log counts from 1, so index 4 is reported as island 5.
    if (index >= 0 && index < kIslandCount) return true;
    env()->debugLog("there is no island %d: the message is ignored\n", index + 1);
    return false;
}

// Brings the map up to date after the current profile has changed.
void refreshWorldMap(Model* m) {
    m->updateProfileGizmo();
    m->updateIslandLockState(true);
    m->updateNewBallsLabel();
    m->updateKezcButton();
}

}  // namespace

void WorldController::handleMessage(const std::string& name, RozAva::MessageSource* source,
                                    std::map<std::string, std::string>* params) {
    Model* m = model();
    if (!m) return;
    // The two forms differ in length, so at most one of these indexes is 0 or more.
    const int island = islandIndex(name, "");
    const int titleIsland = islandIndex(name, "showtext");
    if (island >= 0) {
        if (isIslandIndex(island)) showIsland(island, true, true);
    } else if (name == "kezcorp") {
        // Tested before the buttons are disabled, so a refusal leaves the map usable.
        if (!Rez::instance()->getCurrentProfile()) {
            env()->debugLog("no tower level without a profile\n");
            return;
        }
        leaveWorldForLevel();
        playCorporationLevel();
    } else if (name == "route99") {
        leaveWorldForLevel();
        m->playLevel("Route99", false);
    } else if (name == "blimp") {
        leaveWorldForLevel();
        m->playLevel("MightyBlimp", false);
    } else if (name == "quit") {
        env()->stopMainLoop();
    } else if (name == "credits") {
        showCredits(source);
    } else if (name == "creditsover") {
        m->creditsOver();
    } else if (name == "showachievements") {
        // There are no achievements to show.
    } else if (name == "showselectprofile") {
        m->askSelectProfile();
    } else if (name == "selectprofile") {
        selectProfile(source);
    } else if (name == "deleteprofile") {
        confirmDeleteProfile(source, params);
    } else if (name == "deleteprofileyes") {
        deleteProfile(params);
    } else if (name == "deleteprofileno") {
        m->hideStatusMessage();
        m->askSelectProfile();
    } else if (name == "cancelplayerprofile") {
        m->hideAskPlayerName();
        // With no profile stored there is nothing to select, and the player goes back to the map
        // without a dialog.
        if (profiles() && profiles()->getPlayerProfileCount() > 0) m->askSelectProfile();
    } else if (name == "newplayerprofile") {
        newPlayerProfile(params);
    } else if (name == "islandhidetext") {
        m->hideIslandName();
    } else if (titleIsland >= 0) {
        if (isIslandIndex(titleIsland)) m->showIslandName(titleIsland);
    } else if (name == "kezcorpshowtext") {
        m->showIslandName("REZ_CORP_NAME", "REZ_CORP_DESCRIPTION");
    } else if (name == "kezcorpdshowtext") {
        m->showIslandName("REZ_CORP_D_NAME", "REZ_CORP_D_DESCRIPTION");
    }
}

void WorldController::showIsland(int island, bool transitionIn, bool transitionOut) {
    Model* m = model();
    if (!Rez::instance()->getCurrentProfile()) {
        // Kept as an index from 0, and picked up by newPlayerProfile after the profile is created.
        pendingIsland = island;
        askForNewProfile();
        return;
    }
    // Disabled first, so another click on an island button does not queue a second opening behind
    // this one.
    m->disableIslandButtons();
    m->hideIslandName();
    m->queueTickable(std::make_unique<MusicFader>(false, 1.0f, true));
    m->showIslandMap(island, transitionIn, transitionOut, true);
}

// The new profile goes to the lowest empty slot: the current-profile mark
// may name an empty slot while others hold profiles, and a profile must
// never be written over. With every slot taken the player picks one instead.
void WorldController::askForNewProfile() {
    for (int slot = 0; slot < PlayerProfileFactory::SLOT_COUNT; ++slot) {
        // With slots 0 and 2 taken the loop stops at 1. Without a factory it offers slot 0.
        if (!profiles() || !profiles()->getPlayerProfile(slot)) {
            model()->askPlayerName(slot);
            return;
        }
    }
    model()->askSelectProfile();
}

// Call this before playLevel, so that the fade is queued ahead of the level's steps.
void WorldController::leaveWorldForLevel() {
    Model* m = model();
    m->disableIslandButtons();
    m->hideIslandName();
    m->queueTickable(std::make_unique<MusicFader>(false, 1.0f, true));
}

void WorldController::playCorporationLevel() {
    // The level starts whether or not a connection comes about, as no result is looked at.
    if (Rez::instance()->isOnlinePlayEnabled()) Rez::instance()->establishConnection();
    model()->playLevel(corporationLevelId(), false);
}

void WorldController::showCredits(RozAva::MessageSource* source) {
    Model* m = model();
    if (RozAva::Messenger* messenger = RozAva::Messenger::instance())
        messenger->sendMessage("hidetooltip", source, nullptr);
    LevelModel* world = m->getWorldLevelModel();
    Dez::Scene* scene = world ? world->getScene() : nullptr;
    if (Dez::SceneObject* button = scene ? scene->getObjectById("credits") : nullptr) {
        Dez::Mouse* first = env()->getMouseCount() > 0 ? env()->getMouse(0) : nullptr;
        // The button is told by hand that the pointer has left, before the model switches the mice
        // off for the credits. With no mouse present it receives null.
        button->mouseLeave(first);
    }
    m->showCredits();
}

void WorldController::selectProfile(RozAva::MessageSource* source) {
    Model* m = model();
    // The slot is read from the button itself, so a message from any other kind of source has none
    // to offer.
    auto* button = dynamic_cast<ProfileGizmo*>(source);
    if (!button) {
        env()->debugLog("\"selectprofile\" came from no profile button: ignored\n");
        return;
    }
    const int slot = button->getProfileIndex();
    if (profiles() && profiles()->getPlayerProfile(slot)) {
        // Comes before the refresh, which is to show the newly chosen player's map.
        profiles()->setMostRecentPlayerProfile(slot);
        refreshWorldMap(m);
        if (Dez::Scene* overlay = m->getOverlayScene())
            overlay->addObject(std::make_unique<UndoEffect>(*Rez::instance()->getLevelHost(), nullptr));
        // Another player: the machine starts its questions afresh.
        if (MomGizmo* mom = m->getMomGizmo()) mom->reset(false);
        if (Dez::PersistenceLayer* store = env()->getPersistenceLayer()) store->persist();
    } else {
        // An empty slot leads to the name dialog for that same slot.
        m->askPlayerName(slot);
    }
    m->hideAskSelectProfile();
}

void WorldController::newPlayerProfile(std::map<std::string, std::string>* params) {
    Model* m = model();
    const Dez::UString name = m->getPlayerNameFieldValue().trim();
    // A name of nothing but spaces is empty after trimming; the dialog then stays open and no
    // profile is made.
    if (name.length() == 0) return;
    int slot = -1;
    // Without a usable slot the method ends before the sound and the creation.
    if (!profileSlotParam(params, &slot)) return;
    Dez::Environment::playSound("SOUND_GLOBAL_CHEER", false, 1.0f);
    if (profiles()) profiles()->createPlayerProfile(slot, name.toUtf8());
    if (pendingIsland >= 0) {
        const int island = pendingIsland;
        // Cleared before the call, because showIsland stores the island again if there is still no
        // current profile.
        pendingIsland = -1;
        showIsland(island, false, true);
    } else {
        m->updateProfileGizmo();
    }
    m->hideAskPlayerName();
    refreshWorldMap(m);
}

void WorldController::confirmDeleteProfile(RozAva::MessageSource* source,
                                           std::map<std::string, std::string>* params) {
    Model* m = model();
    m->hideAskSelectProfile();
    if (RozAva::Messenger* messenger = RozAva::Messenger::instance())
        messenger->sendMessage("hidetooltip", source, nullptr);
    Dez::ResourceManager* resources = env()->getResourceManager();
    // Without a resource manager the key itself serves as the question.
    const Dez::UString question = resources ? resources->getString("ARE_YOU_SURE") : Dez::UString("ARE_YOU_SURE");
    // The parameters go along so that "deleteprofileyes" can bring the slot to deleteProfile.
    m->showStatusMessage(Dez::UString(), question, true, "deleteprofileyes", true, "deleteprofileno", false, "",
                         params);
}

void WorldController::deleteProfile(std::map<std::string, std::string>* params) {
    Model* m = model();
    int slot = -1;
    if (!profileSlotParam(params, &slot)) return;
    if (profiles()) profiles()->deletePlayerProfile(slot);
    // The buttons are updated before the dialog returns, so the deleted profile is no longer
    // offered.
    m->updateProfileButtons();
    m->hideStatusMessage();
    m->askSelectProfile();
}
