/*
 * Shows and hides a single momGizmo that is built on first showing and then passed from one level
 * scene to another, while Model keeps ownership. As it appears, the level's retry and menu buttons
 * are switched off, and hiding it brings them back.
 */
#include "engine/platform/Environment.h"
#include "engine/scene/Scene.h"
#include "game/flow/Model.h"
#include "game/flow/MomGizmo.h"
#include "game/level/LevelModel.h"

void Model::setMomVisible(bool visible) {
    LevelModel* level = getLevelModel();
    Dez::Scene* scene = level ? level->getScene() : nullptr;
    if (!scene) {
        Dez::Environment::instance()->debugLog("no level scene to show the question character in\n");
        return;
    }
    if (visible) {
        if (!momGizmo) momGizmo = std::make_unique<MomGizmo>("theMOM");
        // Showing it twice in the same scene changes nothing.
        if (momGizmo->getScene() == scene) return;
        // It has to leave its old scene first, so that it is never in two scenes at once.
        if (Dez::Scene* other = momGizmo->getScene()) (void)other->removeObject(momGizmo.get());
        scene->addObjectUnowned(*momGizmo);
        level->setRetryAndMenuButtonsEnabled(false);
        level->setRetryAndMenuButtonsVisible(false);
        return;
    }
    // Its removal resumes the input controller, which only its showing may
    // have paused.
    if (!momGizmo || momGizmo->getScene() != scene) return;
    (void)scene->removeObject(momGizmo.get());
    level->setRetryAndMenuButtonsEnabled(true);
    level->setRetryAndMenuButtonsVisible(true);
}

// Detaches the gizmo only if it is in this level's scene, and leaves the level's buttons alone.
void Model::takeMomGizmoOutOf(LevelModel* level) {
    Dez::Scene* scene = level ? level->getScene() : nullptr;
    if (momGizmo && scene && momGizmo->getScene() == scene) (void)scene->removeObject(momGizmo.get());
}
