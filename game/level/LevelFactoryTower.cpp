/*
 * Gives the tower levels their special content: the tower held by the current profile, rebuilt in
 * the level, and a NukeGizmo in the scene. Other levels pass through placeTower unchanged.
 */
#include "engine/platform/Environment.h"
#include "engine/scene/Scene.h"
#include "game/flow/Rez.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "game/ui/NukeGizmo.h"

namespace {

bool isTowerLevel(const std::string& id) {
    for (const char* tower : {"kezc", "kezcd", "kezc3d", "cotm", "cotmd"}) {
        if (id == tower) return true;
    }
    return false;
}

}  // namespace

void LevelFactory::placeTower(LevelModel* level, const std::string& id) {
    if (!isTowerLevel(id)) return;
    Rez* rez = Rez::instance();
    PlayerProfile* profile = rez->getCurrentProfile();
    if (profile && !profile->getTower().empty()) {
        // "DrainedIsh" needs a model and a most advanced chapter of exactly 4; chapter 5 gives
        // "Drained" again.
        const bool ish = rez->model && rez->getMostAdvancedChapter() == 4;
        level->reconstitute(profile->getTower(), ish ? "DrainedIsh" : "Drained");
    } else if (!profile) {
        Dez::Environment::instance()->debugLog("level '%s' without a current profile: no tower to build\n", id.c_str());
    }
    // The gizmo is added even without a profile or a saved tower.
    if (Dez::Scene* scene = level->getScene()) {
        auto* nuke = new NukeGizmo("nukegizmo");
        nuke->setPosition(68.0f, -60.0f);
        scene->addObject(nuke);
    }
}
