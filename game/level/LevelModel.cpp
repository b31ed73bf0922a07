#include "game/level/LevelModel.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/content/SceneFactory.h"
#include "game/effects/SuckEffect.h"
#include "game/flow/Rez.h"
#include "game/level/CollectedGizmo.h"
#include "game/level/EndCriteria.h"
#include "game/level/Fire.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelFactory.h"
#include "game/level/Pipe.h"
#include "game/level/TankGizmo.h"
#include "physics/RadialForceField.h"
#include "physics/World.h"

namespace {

ZezuZod::World* worldOf(Dez::Scene* scene) {
    return scene ? scene->getSimulation() : nullptr;
}

float distance(const RozAva::Vector2& a, const RozAva::Vector2& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

template <typename T>
T* copyIn(T* original, RozAva::Cloneable::CopyMap& map) {
    auto it = map.find(original);
    return it == map.end() ? nullptr : dynamic_cast<T*>(it->second);
}

void releaseScene(Dez::Scene* scene) {
    if (!scene) return;
    if (SceneFactory* factory = SceneFactory::instance()) {
        factory->releaseScene(scene);
    } else {
        delete scene;
    }
}

}  // namespace

Rez* LevelModel::spRezInstance = nullptr;

void LevelModel::init() {
    spRezInstance = Rez::instance();
}

LevelModel::LevelModel(bool) {}

LevelModel::LevelModel(LevelModel* source)
    : loopSound(source->loopSound),
      zoomEnabled(source->zoomEnabled),
      halted(source->halted),
      allowSkip(source->allowSkip),
      exitGoalReached(source->exitGoalReached),
      continueButtonClicked(source->continueButtonClicked),
      initialCameraPosition(source->initialCameraPosition),
      initialCameraZoom(source->initialCameraZoom),
      levelZoom(source->levelZoom),
      musicId(source->musicId),
      timeBugProbability(source->timeBugProbability),
      timeBugCount(source->timeBugCount),
      panningEnabled(source->panningEnabled),
      ballSelectionEnabled(source->ballSelectionEnabled),
      letterboxed(source->letterboxed) {
    RozAva::Cloneable::CopyMap copies;
    if (source->scene && SceneFactory::instance()) scene = SceneFactory::instance()->cloneScene(source->scene, copies);
    // What the scene copied: the balls and strands in its world and the pipe.
    for (MubBall* ball : source->balls) {
        if (MubBall* copy = copyIn(ball, copies)) balls.push_back(copy);
    }
    for (MubStrand* strand : source->strands) {
        if (MubStrand* copy = copyIn(strand, copies)) strands.push_back(copy);
    }
    if (source->pipe) pipe = copyIn(source->pipe, copies);
    ballSpeedFactorTarget = source->ballSpeedFactorTarget;
    ballSpeedFactor = source->ballSpeedFactor;
    copyExitAndGoals(source, copies);
}

LevelModel::~LevelModel() {
    if (LevelFactory* factory = LevelFactory::instance()) factory->forget(this);
    for (RozAva::Tickable* t : tickables) {
        t->cancel();
        delete t;
    }
    endCriteria.clear();
    delete cameraAnim;
    delete exit;
    if (pipe) {
        if (scene) scene->removeObject(pipe);
        delete pipe;
    }
    ZezuZod::World* world = worldOf(scene);
    for (auto it = strands.rbegin(); it != strands.rend(); ++it) {
        MubStrand* strand = *it;
        if (world && strand->isInWorld(world)) world->remove(strand);
        strand->detach();
        delete strand->innerBall;
        delete strand;
    }
    for (auto it = balls.rbegin(); it != balls.rend(); ++it) {
        MubBall* ball = *it;
        if (world && ball->isInWorld(world)) world->remove(ball);
        ball->removedFromLevel();
        delete ball;
    }
    ZezuZod::World* tankWorld = worldOf(tankScene);
    for (auto it = tankBalls.rbegin(); it != tankBalls.rend(); ++it) {
        MubBall* ball = *it;
        if (tankWorld && ball->isInWorld(tankWorld)) tankWorld->remove(ball);
        ball->removedFromLevel();
        delete ball;
    }
    for (Fire* fire : fires) {
        if (scene) scene->removeObject(fire);
        delete fire;
    }
    if (suckEffect) {
        if (scene && scene->containsObject(suckEffect)) scene->removeObject(suckEffect);
        delete suckEffect;
    }
    if (exitForceField) {
        if (world) world->remove(exitForceField);
        delete exitForceField;
    }
    if (tankGizmo) {
        if (tankScene && tankScene->containsObject(tankGizmo)) tankScene->removeObject(tankGizmo);
        delete tankGizmo;
    }
    delete tankScene;
    if (collectedGizmo) {
        if (scene && scene->containsObject(collectedGizmo)) scene->removeObject(collectedGizmo);
        delete collectedGizmo;
    }
    releaseScene(scene);
}

bool LevelModel::tick() {
    if (halted || !scene) return false;
    Rez* rez = Rez::instance();
    setUpTankAndGoals();
    for (int i = int(balls.size()) - 1; i >= 0; --i) {
        if (i >= int(balls.size())) continue;
        MubBall* ball = balls[size_t(i)];
        captureAtExit(ball);
        if (ball->reachedEndOfPipe()) {
            sendFinishedPipeBallToTank(ball);
            continue;
        }
        // Balls out of the world (riding the pipe) move by the level's tick.
        if (!ball->isInWorld(nullptr)) ball->tick();
    }
    tickSuckedBalls();
    suckBalls();
    runEndTests();
    scene->tick(rez->getGameTime(), rez->getTimeFactor(), false);
    if (tankScene && rez->getTimeFactor() != 0.0f) {
        tankScene->tick(rez->getGameTime(), rez->getTimeFactor(), true);
        tankScene->getSimulation()->step(rez->getTimeFactor(), true);
    }
    easeBallSpeedFactor();
    for (int i = int(tickables.size()) - 1; i >= 0; --i) {
        RozAva::Tickable* t = tickables[size_t(i)];
        if (!t->tick()) continue;
        tickables.erase(tickables.begin() + i);
        if (t->autoDelete) delete t;
    }
    return false;
}

void LevelModel::easeBallSpeedFactor() {
    if (ballSpeedFactor == ballSpeedFactorTarget) return;
    const float d = ballSpeedFactorTarget - ballSpeedFactor;
    if (std::fabs(d) < 0.1f) {
        ballSpeedFactor = ballSpeedFactorTarget;
    } else {
        ballSpeedFactor += d > 0.0f ? 0.02f * d : 0.16f * d;
    }
}

void LevelModel::add(MubBall* ball) {
    balls.push_back(ball);
    if (ZezuZod::World* world = worldOf(scene)) world->add(ball);
    ball->addedToLevel(this);
}

void LevelModel::add(MubStrand* strand) {
    strands.push_back(strand);
    if (ZezuZod::World* world = worldOf(scene)) world->add(strand);
}

void LevelModel::removeBall(MubBall* ball) {
    auto found = std::find(balls.begin(), balls.end(), ball);
    if (found != balls.end()) balls.erase(found);
    if (ball->isInWorld(nullptr) && ball->getWorld() == worldOf(scene)) ball->getWorld()->remove(ball);
    ball->removedFromLevel();
    for (MubBall*& candidate : selectionCandidate) {
        if (candidate == ball) candidate = nullptr;
    }
}

void LevelModel::insertAtEndAndBubbleUp(MubBall** array, int size, MubBall* ball, const RozAva::Vector2& point) {
    if (size <= 0) return;
    int i = size - 1;
    array[i] = ball;
    const float d = distance(ball->getPosition(), point);
    while (i > 0 && (!array[i - 1] || distance(array[i - 1]->getPosition(), point) > d)) {
        std::swap(array[i - 1], array[i]);
        --i;
    }
}

int LevelModel::findBallsClosestTo(const RozAva::Vector2& point, MubBall** array, int size, float maxDistance,
                                   bool includeGrumpy, bool attachFalling, MubBall* excluded) {
    if (size <= 0) return 0;
    std::fill(array, array + size, nullptr);
    for (MubBall* ball : balls) {
        if (ball == excluded) continue;
        const BallTemplate* t = ball->getTemplate();
        if (!includeGrumpy && t->grumpy) continue;
        const bool force = ball->getState() == MubBall::falling && t->fallingattachment ? true : attachFalling;
        if (!ball->canAttach(force)) continue;
        const float d = distance(ball->getPosition(), point);
        if (maxDistance != -1.0f && d > maxDistance) continue;
        MubBall* last = array[size - 1];
        if (last && distance(last->getPosition(), point) <= d) continue;
        insertAtEndAndBubbleUp(array, size, ball, point);
    }
    return int(std::count_if(array, array + size, [](MubBall* b) { return b != nullptr; }));
}

void LevelModel::setPipe(Pipe* newPipe) {
    if (pipe == newPipe) return;
    if (pipe) {
        if (scene) scene->removeObject(pipe);
        delete pipe;
    }
    pipe = newPipe;
    if (pipe && scene) scene->addObject(pipe);
}

void LevelModel::setScene(Dez::Scene* newScene, bool, bool) {
    scene = newScene;
}

void LevelModel::addTimeBug(const RozAva::Vector2&) {
    ++timeBugCount;
}

void LevelModel::notifyUndo(LevelModel*, TimeBug*) {}

void LevelModel::setLetterboxed(bool on, bool) {
    letterboxed = on;
}

void LevelModel::addRetryButton() {}

void LevelModel::stopAllWhistles() {}

void LevelModel::windowResized(int, int, int, int) {}

void LevelModel::updateClipRect(bool) {}
