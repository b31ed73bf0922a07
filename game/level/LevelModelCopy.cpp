// Undo points: a level copied whole, scene and physics world included, and
// brought to rest, so that nothing in it is held by a pointer. The copy's
// references into its scene are found through the map from every copied
// object of the source level to its copy.

#include "engine/core/Downcast.h"
#include "engine/core/SmoothTransitionFunction.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/ButtonGroup.h"
#include "engine/scene/Scene.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/DetachmentStrand.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/content/SceneFactory.h"
#include "game/effects/SuckEffect.h"
#include "game/level/CollectedGizmo.h"
#include "game/level/EndCriteria.h"
#include "game/level/ExitPointer.h"
#include "game/level/Fire.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelModel.h"
#include "game/level/Pipe.h"
#include "game/level/TankGizmo.h"
#include "game/level/TimeBug.h"
#include "physics/RadialForceField.h"
#include "physics/World.h"

namespace {

using CopyMap = RozAva::Cloneable::CopyMap;

// Every list keeps the order of the source; what was not copied is left out.
template <typename T>
std::vector<T*> copiesIn(const std::vector<T*>& originals, CopyMap& map) {
    std::vector<T*> found;
    for (T* original : originals) {
        if (T* copy = RozAva::Cloneable::findCopy(original, map)) found.push_back(copy);
    }
    return found;
}

// The scene's copy owns every object it copied. The copy of an object the
// source level owns and lends to its scene is the level copy's to own, lent
// to its scene in the same place.
template <typename T>
std::unique_ptr<T> takeOverCopy(Dez::Scene* scene, T* original, CopyMap& map) {
    T* copy = RozAva::Cloneable::findCopy(original, map);
    if (!copy || !scene) return nullptr;
    return RozAva::downcast<T>(scene->disownObject(copy));
}

std::unique_ptr<MubBall> cloneBall(MubBall* ball, CopyMap& map) {
    auto copy = RozAva::Cloneable::typedClone(*ball, &map);
    copy->remap(map);
    copy->remapMotor(map);
    return copy;
}

}  // namespace

LevelModel::LevelModel(LevelModel* source) : host(source->host) {
    // 1. Values; the fresh fields keep their defaults and the whistle sounds
    // come with the values.
    copyValues(source);
    // 2. The source level stands for its copy wherever an object points at it.
    CopyMap copies;
    copies[source] = this;
    // 3. The scene, with its world and every object in it.
    if (source->scene && SceneFactory::instance()) scene = SceneFactory::instance()->cloneScene(source->scene.get(), copies);
    if (scene) {
        if (ZezuZod::World* world = scene->getSimulation()) world->addCollisionListener(this);
        scene->listener = this;
        // A copy taken while the source steps (a pulled-off ball that touches
        // geometry opens one) holds the sweep bodies of that one step.
        updateSweepGeoms(false);
    }
    // 4.
    pipe = takeOverCopy(getScene(), source->pipe.get(), copies);
    // 5.-7.
    copyTank(source, copies);
    copyBalls(source, copies);
    // 8.
    copyPointers(source, copies);
    strands = copiesIn(source->strands, copies);
    // The balls the strands carry were copied with them, outside any world.
    for (MubStrand* strand : strands) keep(strand->handOverInnerBallCopy());
    // 9.
    copyExit(source, copies);
    timeBugs = copiesIn(source->timeBugs, copies);
    // 10.-12.
    letGoOfEverything();
    // 13.
    copyGizmosAndButtons(source, copies);
    // 14.
    for (const std::unique_ptr<Fire>& fire : source->fires) {
        std::unique_ptr<Fire> copy = takeOverCopy(getScene(), fire.get(), copies);
        if (copy) fires.push_back(std::move(copy));
    }
    // 15.
    if (!balls.empty()) updateWalkingMap();
    // 16.
    for (const auto& goal : source->endCriteria) endCriteria.emplace_back(goal->clone());
}

void LevelModel::copyValues(LevelModel* source) {
    static_cast<LevelModelValues&>(*this) = *source;
    loopSound = source->loopSound;  // shared
    if (source->endView) endView = std::make_unique<RozAva::Vector2>(*source->endView);
}

void LevelModel::copyTank(LevelModel* source, CopyMap& copies) {
    if (!source->tankScene) return;
    tankScene = typedClone(*source->tankScene, &copies);
    tankScene->remap(copies);
    if (ZezuZod::World* tankWorld = tankScene->getSimulation()) tankWorld->addCollisionListener(this);
    tankGizmo = takeOverCopy(tankScene.get(), source->tankGizmo.get(), copies);
}

// Balls outside any world (dead, or on their way through the pipe) were not
// copied with the world: they are cloned here.
void LevelModel::copyBalls(LevelModel* source, CopyMap& copies) {
    for (MubBall* ball : source->deadBalls) {
        std::unique_ptr<MubBall> copy = cloneBall(ball, copies);
        deadBalls.push_back(copy.get());
        keep(std::move(copy));
    }
    for (MubBall* ball : source->balls) {
        MubBall* copy = nullptr;
        if (ball->getState() == MubBall::pipe) {
            std::unique_ptr<MubBall> owned = cloneBall(ball, copies);
            copy = owned.get();
            keep(std::move(owned));
        } else {
            copy = RozAva::Cloneable::findCopy(ball, copies);
        }
        if (copy) balls.push_back(copy);
    }
    tankBalls = copiesIn(source->tankBalls, copies);
}

void LevelModel::copyPointers(LevelModel* source, CopyMap& copies) {
    for (int j = 0; j < kPointerCount; ++j) {
        dragBall[j] = RozAva::Cloneable::findCopy(source->dragBall[j], copies);
        selectionCandidate[j] = RozAva::Cloneable::findCopy(source->selectionCandidate[j], copies);
        detachmentStrand[j] = RozAva::Cloneable::findCopy(source->detachmentStrand[j], copies);
    }
}

// The exit is the level's own; its field is left out of the world's copy, so
// the copy makes its own in the copied world.
void LevelModel::copyExit(LevelModel* source, CopyMap& copies) {
    if (source->exit) exit = typedClone(*source->exit, &copies);
    exitPointer = takeOverCopy(getScene(), source->exitPointer.get(), copies);
    suckEffect = takeOverCopy(getScene(), source->suckEffect.get(), copies);
    ZezuZod::World* world = scene ? scene->getSimulation() : nullptr;
    if (source->exitForceField && world) {
        addExitForceField(*world, typedClone(*source->exitForceField, &copies));
    }
}

void LevelModel::letGoOfEverything() {
    for (int j = 0; j < kPointerCount; ++j) {
        MubBall* ball = dragBall[j];
        dragAfterDetach[j] = false;
        if (!ball) continue;
        dragBall[j] = nullptr;
        switch (ball->getState()) {
            case MubBall::dragging:
            case MubBall::dragging_attached:
                ball->setState(MubBall::falling);
                break;
            case MubBall::detaching:
                ball->setState(MubBall::attached);
                break;
            case MubBall::stuck_detaching:
                ball->setState(MubBall::stuck);
                break;
            default:
                break;
        }
        ball->setScaleFunction(ball->getTemplate()->dropScale.get());
    }
    // The previews of a drag.
    for (int i = int(strands.size()) - 1; i >= 0; --i) {
        if (i < int(strands.size()) && !strands[size_t(i)]->isActive()) removeStrand(strands[size_t(i)], false, false);
    }
    for (int j = 0; j < kPointerCount; ++j) {
        // A detachment strand the world did not copy still lives in the source.
        if (detachmentStrand[j]) destroyDetachmentStrand(j);
    }
}

void LevelModel::copyGizmosAndButtons(LevelModel* source, CopyMap& copies) {
    // The counter is transient, so the scene's copy left it out; it counts
    // for this level before it joins the scene.
    if (source->collectedGizmo && scene) {
        collectedGizmo = typedClone(*source->collectedGizmo, &copies);
        collectedGizmo->remap(copies);
        scene->addObjectUnowned(*collectedGizmo);
    }
    copyHudButtons(source, copies);
}

// The menu button came with the scene, in the state the source left it in.
// The group and the retry button are made afresh and take the source's state
// too, so that what was hidden or disabled (under an always-on letterbox, say)
// stays so. The group's state is set before it holds buttons, which would
// otherwise take it over.
void LevelModel::copyHudButtons(LevelModel* source, CopyMap& copies) {
    if (source->uiButtonGroup && getUiButtonGroup()) {
        uiButtonGroup->setVisible(source->uiButtonGroup->isVisible());
        uiButtonGroup->setEnabled(source->uiButtonGroup->isEnabled());
    }
    menuButton = RozAva::Cloneable::findCopy(source->menuButton, copies);
    if (menuButton) getUiButtonGroup()->add(menuButton);
    if (!source->retryButton) return;
    addRetryButton();
    if (!retryButton) return;
    retryButton->setVisible(source->retryButton->isVisible());
    retryButton->setEnabled(source->retryButton->isEnabled());
}
