/*
 * Walks the objects of an island map and sets their visibility from the current profile, choosing
 * the rule by the prefix of each object's id. Work is done once, in cancel, which tick calls as
 * well. A newly earned flag also queues a pause and a pop-in on the flow model.
 */
#include "game/flow/LevelButtonUpdater.h"

#include <memory>

#include "engine/platform/Environment.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/animation/ImageDrawable.h"
#include "game/flow/IslandLevelMarker.h"
#include "game/flow/IslandModel.h"
#include "game/flow/Model.h"
#include "game/flow/OCDFlagPopper.h"
#include "game/flow/Pause.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"

namespace {

const std::string kPipePrefix = "levelpipe_";
const std::string kButtonPrefix = "lb_";
const std::string kFlagPrefix = "ocd_";

// An id shorter than the prefix does not match; compare only looks at the characters that exist.
bool hasPrefix(const std::string& id, const std::string& prefix) {
    return id.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

LevelButtonUpdater::LevelButtonUpdater(bool updateButtons, bool updatePipes, bool updateFlags,
                                       const std::string& newOcdLevelId)
    : updateButtons(updateButtons),
      updatePipes(updatePipes),
      updateFlags(updateFlags),
      newOcdLevelId(newOcdLevelId) {}

LevelButtonUpdater::LevelButtonUpdater(const std::unique_ptr<LevelModel>* mapSlot)
    : LevelButtonUpdater(true, true, true, "") {
    this->mapSlot = mapSlot;
}

bool LevelButtonUpdater::tick() {
    cancel();
    return true;
}

void LevelButtonUpdater::cancel() {
    // The refresh happens once per object, so a cancel after a tick does not show the flags or
    // queue the pop-in a second time.
    if (done) return;
    done = true;
    Rez* rez = Rez::instance();
    // The slot is read now and not at construction, so a map loaded into it in the meantime is
    // found.
    LevelModel* level = mapSlot ? mapSlot->get() : rez->model->getLevelModel();
    Dez::Scene* scene = level ? level->getScene() : nullptr;
    // The step already counts as done here; with no scene it is not tried again.
    if (!scene) return;
    const IslandModel& island = rez->model->getIslandModel();
    PlayerProfile* profile = rez->getCurrentProfile();
    // A level the shown island does not list, or any level without a current
    // profile, counts as not playable.
    auto playable = [&](const std::string& id) {
        return profile && profile->isLevelPlayable(island.getLevel(id));
    };
    for (Dez::SceneObject* object : scene->getObjects()) {
        const std::string& id = object->getId();
        if (updatePipes && hasPrefix(id, kPipePrefix)) {
            // The rest of the id names the level: "levelpipe_HelloWorld" asks about HelloWorld.
            object->setVisible(playable(id.substr(kPipePrefix.size())));
        } else if (updateButtons && hasPrefix(id, kButtonPrefix)) {
            object->setVisible(playable(id.substr(kButtonPrefix.size())));
        } else if (updateFlags && hasPrefix(id, kFlagPrefix)) {
            const std::string levelId = id.substr(kFlagPrefix.size());
            // Flags are hidden first, so one whose level is not complete or whose goal is not met
            // stays hidden, as do all flags without a profile.
            object->setVisible(false);
            if (profile && profile->isLevelComplete(levelId) && profile->isOcdCriteriaMet(-1, levelId))
                doTheFlagThing(object, island.getLevel(levelId));
        }
    }
}

void LevelButtonUpdater::doTheFlagThing(Dez::SceneObject* object, const IslandLevelMarker* marker) {
    object->setVisible(true);
    // A flag whose level the island does not list, or which is not the new one, is shown at full
    // size at once.
    if (!marker || marker->getId() != newOcdLevelId) return;
    Dez::Drawable* drawable = object->getDrawable();
    if (!drawable || !drawable->isImageDrawable()) {
        Dez::Environment::instance()->debugLog("flag '%s' has no image drawable; shown without its pop-in\n",
                                               object->getId().c_str());
        return;
    }
    // The cast is unchecked and relies on the isImageDrawable test above.
    auto* flag = static_cast<ImageDrawable*>(drawable);
    // The flag is shrunk right away so that it does not appear at full size during the two-second
    // pause.
    flag->setScale(kFlagStartScale, kFlagStartScale);
    Model* model = Rez::instance()->model;
    // The pause must be queued before the popper, which would otherwise start growing the flag
    // without delay.
    model->queueTickable(std::make_unique<Pause>(kFlagPopDelay));
    model->queueTickable(std::make_unique<OCDFlagPopper>(flag));
}
