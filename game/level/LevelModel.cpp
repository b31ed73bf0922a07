#include "game/level/LevelModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/scene/Scene.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/DetachmentStrand.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/content/SceneFactory.h"
#include "game/flow/Rez.h"
#include "game/level/LevelExit.h"
#include "game/level/Pipe.h"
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
    snapDistance = source->snapDistance;
    strandGeom = source->strandGeom;
    textEffectsEnabled = source->textEffectsEnabled;
    textColor = source->textColor;
    exitDistance = source->exitDistance;
    exitReachable = source->exitReachable;
    flingZoomFactor = source->flingZoomFactor;
    std::copy(std::begin(source->cursorColor), std::end(source->cursorColor), std::begin(cursorColor));
    RozAva::Cloneable::CopyMap copies;
    if (source->scene && SceneFactory::instance()) scene = SceneFactory::instance()->cloneScene(source->scene, copies);
    // What the scene copied: the balls and strands in its world and the pipe.
    for (MubBall* ball : source->balls) {
        if (MubBall* copy = copyIn(ball, copies)) balls.push_back(copy);
    }
    for (MubStrand* strand : source->strands) {
        if (MubStrand* copy = copyIn(strand, copies)) strands.push_back(copy);
    }
    if (source->exit) exit = static_cast<LevelExit*>(source->exit->clone(&copies));
    if (source->pipe) pipe = copyIn(source->pipe, copies);
    ballSpeedFactorTarget = source->ballSpeedFactorTarget;
    ballSpeedFactor = source->ballSpeedFactor;
}

LevelModel::~LevelModel() {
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
    for (int j = 0; j < kPointerCount; ++j) destroyDetachmentStrand(j);
    releaseScene(scene);
}

bool LevelModel::tick() {
    if (halted || !scene) return false;
    Rez* rez = Rez::instance();
    for (int j = 0; j < kPointerCount; ++j) {
        if (dragBall[j]) {
            updateDragBall(j);
        } else if (ballSelectionEnabled) {
            updateSelectionCandidate(j, nullptr);
        }
    }
    storeMouseWorldPositions();
    for (int i = int(balls.size()) - 1; i >= 0; --i) {
        MubBall* ball = balls[size_t(i)];
        if (ball->isInWorld(nullptr) && (std::rand() & 1) == 0 && ball->getState() == MubBall::falling &&
            ball->canAutoAttach())
            tryAttach(ball);
    }
    for (int j = 0; j < kPointerCount; ++j) updateDetachmentStrand(j);
    scene->tick(rez->getGameTime(), rez->getTimeFactor(), false);
    easeBallSpeedFactor();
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

void LevelModel::setExit(LevelExit* newExit, bool) {
    if (newExit != exit) delete exit;
    exit = newExit;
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
