/*
 * Shows, hides and questions the model's MomGizmo in answer to level messages, and puts up a
 * pop-up when it cannot be shown. Showing it needs a ball near the level's "runmom" object and a
 * profile in which RezCorp is not destroyed. Each pop-up's button sends a message that comes back
 * to handleMomMessage, which removes the pop-up by its id, so id and message must stay paired.
 * Closing the pop-up for the destroyed case also ends the level.
 */
#include "engine/core/Log.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Scene.h"
#include "game/balls/MubBall.h"
#include "game/flow/LevelController.h"
#include "game/flow/Model.h"
#include "game/flow/MomGizmo.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "game/ui/PopupGizmo.h"

namespace {

// A ball at most this far from the terminal's spot may talk to the machine.
const float kMomReach = 300.0f;  // world units

Model* flowModel() {
    return Rez::instance()->model;
}

MomGizmo* momGizmo() {
    Model* model = flowModel();
    return model ? model->getMomGizmo() : nullptr;
}

// Without a resource manager the key itself is shown as the text.
Dez::UString text(const char* key) {
    Dez::ResourceManager* resources = Dez::Environment::instance()->getResourceManager();
    return resources ? resources->getString(key) : Dez::UString(key);
}

// The three texts come from one prefix: "MOM_COME_CLOSER" gives MOM_COME_CLOSER_TITLE,
// MOM_COME_CLOSER_BODY and MOM_COME_CLOSER_BUTTON_TEXT.
void addPopup(LevelModel* level, const char* id, const char* keyPrefix, const char* buttonMessage) {
    Dez::Scene* scene = level ? level->getScene() : nullptr;
    if (!scene) return;
    const std::string prefix(keyPrefix);
    scene->addObject(std::make_unique<PopupGizmo>(
        id, text((prefix + "_TITLE").c_str()), text((prefix + "_BODY").c_str()),
        Dez::Environment::getImage("IMAGE_GLOBAL_WIDEBUTTON_UP"),
        Dez::Environment::getImage("IMAGE_GLOBAL_WIDEBUTTON_OVER"), text((prefix + "_BUTTON_TEXT").c_str()),
        buttonMessage, nullptr, nullptr, Dez::UString(), "", true));
}

void removePopup(LevelModel* level, const char* id) {
    Dez::Scene* scene = level ? level->getScene() : nullptr;
    if (scene) scene->removeObject(scene->getObjectById(id)).reset();
}

}  // namespace

bool LevelController::handleMomMessage(const std::string& name, LevelModel* level, const std::string& levelId) {
    Model* model = flowModel();
    if (name == "showmom") {
        showMom(level);
    } else if (name == "hidemom") {
        if (model) model->setMomVisible(false);
    } else if (name == "askmom") {
        if (MomGizmo* mom = momGizmo()) mom->ask();
    } else if (name == "MOM_COOKIES_5") {
        if (MomGizmo* mom = momGizmo()) mom->reset(true);
        if (model) model->setMomVisible(false);
    } else if (name == "MOM_DESTROY_11") {
        if (model) model->setMomVisible(false);
        Rez::instance()->setMiceEnabled(false, true);
    } else if (name == "hidecomecloserpopup") {
        removePopup(level, "comecloserpopup");
    } else if (name == "hidemomkezcdestroyedpopup") {
        removePopup(level, "momkezcdestroyedpopup");
        // No criteria object stands behind this goal, so null is passed and logged as "none". The
        // true asks for the map without a cutscene; a level with an exit still ends through the
        // tank.
        doEndCriteriaMet(nullptr, levelId, true);
    } else {
        return false;
    }
    return true;
}

void LevelController::showMom(LevelModel* level) {
    if (!level || !level->getScene()) return;
    PlayerProfile* profile = Rez::instance()->getCurrentProfile();
    // Tested before the distance, so this pop-up appears wherever the balls are.
    if (profile && profile->isRezCorpDestroyed()) {
        addPopup(level, "momkezcdestroyedpopup", "MOM_KEZC_DESTROYED", "hidemomkezcdestroyedpopup");
        return;
    }
    Dez::SceneObject* spot = level->getScene()->getObjectById("runmom");
    if (spot) {
        const RozAva::Vector2 p = spot->getPosition();
        MubBall* nearest = level->getMubBallAt(p.x, p.y, true, true, false, false, true);
        // The limit is inclusive: a ball 300 units away is near enough, one at 301 is not.
        if (nearest && RozAva::distance(nearest->getPosition(), p) <= kMomReach) {
            flowModel()->setMomVisible(true);
            return;
        }
    } else {
        RozAva::debugLog("the level has no object 'runmom': no ball can be near the machine\n");
    }
    // Reached when no ball is close enough and also when the level has no "runmom" object, so the
    // player gets an answer either way.
    addPopup(level, "comecloserpopup", "MOM_COME_CLOSER", "hidecomecloserpopup");
}
