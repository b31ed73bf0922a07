/*
 * Runs one level: it lists the balls and strands, advances them on each tick and tears them down
 * in a fixed order. A body is owned by the physics world it is in, or by outsideWorlds while it is
 * in none; the lists hold plain pointers, and release() gets ownership back. tick() handles the
 * pointers first, then walks the balls, puts walkers on strands, drops broken strands, tests the
 * goals and only then steps the scenes. Path values spread from a target ball form the walking
 * map, which sets the direction of a ball put on a strand.
 */
#include "game/level/LevelModel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/SmoothTransitionFunction.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Mouse.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/DetachmentStrand.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/content/SceneFactory.h"
#include "game/effects/ParticleTemplate.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/effects/SuckEffect.h"
#include "game/level/LevelHost.h"
#include "game/level/CollectedGizmo.h"
#include "game/level/EndCriteria.h"
#include "game/level/ExitPointer.h"
#include "game/level/Fire.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelFactory.h"
#include "game/level/Pipe.h"
#include "physics/Joint.h"
#include "game/level/TankGizmo.h"
#include "physics/RadialForceField.h"
#include "physics/World.h"

namespace {

constexpr const char* kQuakeSound = "SOUND_GLOBAL_EARTHQUAKE";
// Start value for the maximum taken in tickBalls. It stays when no actively attached ball counts,
// so towerTop then lies below any real height.
constexpr float kLowestTowerTop = -3.4028235e38f;  // world units

ZezuZod::World* worldOf(Dez::Scene* scene) {
    return scene ? scene->getSimulation() : nullptr;
}

float speedOf(MubBall* ball) {
    return RozAva::length(ball->getVelocity());
}


Dez::Sound* soundById(const char* id) {
    Dez::Environment* env = Dez::Environment::instance();
    Dez::ResourceManager* resources = env ? env->getResourceManager() : nullptr;
    return resources ? resources->getSound(id) : nullptr;
}

Dez::SoundPlayer* soundPlayer() {
    Dez::Environment* env = Dez::Environment::instance();
    return env ? env->getSoundPlayer() : nullptr;
}

// A ball of the level, handed over as the body its holder keeps.
std::unique_ptr<MubBall> asBall(std::unique_ptr<ZezuZod::Body> body) {
    // An unchecked cast, so the body must really be a MubBall; null passes through as null.
    return std::unique_ptr<MubBall>(static_cast<MubBall*>(body.release()));
}

template <typename T>
void eraseFirst(std::vector<T*>& list, T* item) {
    // Removes one entry and keeps the order of the rest; an item that is not listed changes
    // nothing.
    auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end()) list.erase(found);
}

}  // namespace

LevelModel::LevelModel(LevelHost* host, bool noExitPointer) : host(host) {
    if (!noExitPointer) exitPointer = std::make_unique<ExitPointer>(this);
}

LevelModel::~LevelModel() {
    // Comes first so that the factory's map no longer holds this address while the level is taken
    // apart.
    if (LevelFactory* factory = LevelFactory::instance()) factory->forget(this);
    for (std::unique_ptr<RozAva::Tickable>& t : tickables) {
        // Each action is cancelled before it is deleted, while the scene, the balls and the
        // strands still exist.
        t->cancel();
        t.reset();
    }
    tickables.clear();
    endCriteria.clear();
    cameraAnim.reset();
    exit.reset();
    // The pointer, the pipe, the fires, the suck effect and the gauges are the
    // level's, lent to their scenes: taking them out hands nothing back.
    if (exitPointer) {
        if (scene && scene->containsObject(exitPointer.get())) (void)scene->removeObject(exitPointer.get());
        exitPointer.reset();
    }
    if (pipe) {
        if (scene) (void)scene->removeObject(pipe.get());
        pipe.reset();
    }
    for (int j = 0; j < kPointerCount; ++j) destroyDetachmentStrand(j);
    ZezuZod::World* world = worldOf(scene.get());
    // Strands go before the balls at their ends, while both ends still exist.
    deleteStrands();
    ZezuZod::World* tankWorld = worldOf(tankScene.get());
    for (auto* list : {&balls, &tankBalls, &deadBalls}) {
        for (auto it = list->rbegin(); it != list->rend(); ++it) {
            MubBall* ball = *it;
            // Holding the body until the end of the pass keeps the ball alive through
            // removedFromLevel(), although it has already left its owner.
            std::unique_ptr<ZezuZod::Body> owned = release(ball);
            ball->removedFromLevel();
        }
        list->clear();
    }
    // Balls let go of their effects in the scene as they go, so none may
    // outlive it.
    while (!outsideWorlds.empty()) outsideWorlds.pop_back();
    for (std::unique_ptr<Fire>& fire : fires) {
        if (scene) (void)scene->removeObject(fire.get());
        fire.reset();
    }
    if (suckEffect) {
        if (scene && scene->containsObject(suckEffect.get())) (void)scene->removeObject(suckEffect.get());
        suckEffect.reset();
    }
    if (exitForceField) {
        if (ZezuZod::World* in = exitForceField->getWorld()) in->remove(exitForceField);
        exitForceField = nullptr;
    }
    if (tankGizmo) {
        if (tankScene && tankScene->containsObject(tankGizmo.get())) (void)tankScene->removeObject(tankGizmo.get());
        tankGizmo.reset();
    }
    if (collectedGizmo) {
        if (scene && scene->containsObject(collectedGizmo.get())) (void)scene->removeObject(collectedGizmo.get());
        collectedGizmo.reset();
    }
    if (quakeCurve) stopQuake();
    // A level that never reached its scene touches no world.
    if (world) world->removeCollisionListener(this);
    // Both worlds must still exist here, so the scenes they were taken from are reset only
    // afterwards.
    if (tankWorld) tankWorld->removeCollisionListener(this);
    tankScene.reset();
    // The scene may have another listener by now, and that one is left in place.
    if (scene && scene->listener == this) scene->listener = nullptr;
    // Not left to member order: the scene goes after the teardown above and
    // before any member of the level.
    scene.reset();
}

void LevelModel::setScene(SceneFactory::SceneHandle newScene, bool menuButton, bool retryButton) {
    scene = std::move(newScene);
    // Without a scene the level stays inert, as tick() then returns at once.
    if (!scene) return;
    if (ZezuZod::World* world = worldOf(scene.get())) world->addCollisionListener(this);
    scene->listener = this;
    if (menuButton) addMenuButton();
    if (retryButton) addRetryButton();
    if (exitPointer) scene->addObjectUnowned(*exitPointer);
}

// --- the tick ------------------------------------------------------------------------

bool LevelModel::tick() {
    if (halted || !scene) return false;
    const float t = host->getGameTime();
    checkFirstTick();
    for (int j = 0; j < kPointerCount; ++j) {
        if (dragBall[j]) {
            updateDragBall(j);
            if (whistling[j]) stopWhistle(j);
        } else if (ballSelectionEnabled) {
            updateSelectionCandidate(j, nullptr);
        }
    }
    storeMouseWorldPositions();

    towerTop = kLowestTowerTop;
    // Minimum x, minimum y, maximum x, maximum y of the bound-affecting balls.
    float bounds[4] = {1e16f, 1e16f, -1e16f, -1e16f};
    // Filled by tickBalls and used right after it, so climbing starts only when the ball loop is
    // done.
    std::vector<MubBall*> walkers;
    tickBalls(walkers, bounds);
    putWalkersOnStrands(walkers);
    tickSuckedBalls();
    recordEnergy();
    removeBrokenStrands();
    for (int j = 0; j < kPointerCount; ++j) updateDetachmentStrand(j);
    suckBalls();
    runEndTests();
    // Moves on once per tick, so each tick tests one listed ball against the others: with 40 balls
    // it takes 40 ticks to get round the list.
    ++discoveryIndex;
    scene->addAutoBounds(bounds[0] - 750.0f, bounds[2] + 750.0f, bounds[1] - 550.0f, bounds[3] + 550.0f);
    // About one tick in 20 refreshes the walking map, so a change in the structure reaches the
    // path values with some delay.
    if (std::rand() % 20 == 0) updateWalkingMap();
    updateExitPointer();
    updateEarthquake();
    clearGeomIntersectionFlags();
    updateSweepGeoms(true);
    scene->tick(t, host->getTimeFactor(), true);
    updateSweepGeoms(false);
    // A time factor of 0 freezes the tank, while the level's own scene is still ticked.
    if (host->getTimeFactor() != 0.0f && tankScene) {
        // The tank's world steps twice: once in its scene's tick, once here.
        tankScene->tick(t, host->getTimeFactor(), true);
        if (ZezuZod::World* tankWorld = worldOf(tankScene.get())) tankWorld->step(host->getTimeFactor(), true);
    }
    tickRetryHighlight();
    host->sendCorporationTowerStat(false);
    easeBallSpeedFactor();
    tickWhistles();
    easeZoom();
    tickTickables();
    for (int j = 0; j < kPointerCount; ++j) updateSelectionMarkerScale(j);
    return false;
}

void LevelModel::checkFirstTick() {
    // startTime doubles as the mark that the first tick has run; it is negative until then.
    if (startTime >= 0.0f) return;
    startTime = host->getAppTime();
    tankScene = std::make_unique<Dez::Scene>("_tankScene", true);
    if (ZezuZod::World* tankWorld = worldOf(tankScene.get())) tankWorld->addCollisionListener(this);
    Dez::Environment* env = Dez::Environment::instance();
    Dez::Graphics* g = env ? env->getGraphics() : nullptr;
    // Without graphics the screen's width stands in. A width of 800 puts the tank camera at 39 -
    // 400 = -361.
    const float width = g ? float(g->getWidth()) : float(Dez::Environment::screenWidth());
    tankScene->getCamera()->setPosition(39.0f - width * 0.5f, 0.0f);
    setUpTankAndGoals();
}

void LevelModel::tickBalls(std::vector<MubBall*>& walkers, float bounds[4]) {
    // Dead balls leave the list and births and freed balls join its end as
    // the loop goes, so it walks by index, checked against the size each time.
    for (int i = int(balls.size()) - 1; i >= 0; --i) {
        // Balls appended during the loop lie behind the index and wait for the next tick.
        if (i >= int(balls.size())) continue;
        MubBall* ball = balls[size_t(i)];
        // The coin toss lets a falling ball try to attach on about every second tick.
        if (ball->isInWorld(nullptr) && (std::rand() & 1) == 0 && ball->getState() == MubBall::falling &&
            ball->canAutoAttach())
            tryAttach(ball);
        if (!exitGoalReached && std::rand() % 20 == 0) retargetTimeBugsNear(ball);
        if (ball->getState() == MubBall::dead) {
            // The pass ends here, so a dead ball counts neither for the bounds nor as a walker.
            killBill(ball);
            continue;
        }
        const RozAva::Vector2 p = ball->getPosition();
        if (ball->affectsAutoBounds()) {
            if (ball->isAttachedActively()) towerTop = std::max(towerTop, p.y);
            bounds[0] = std::min(bounds[0], p.x);
            bounds[1] = std::min(bounds[1], p.y);
            bounds[2] = std::max(bounds[2], p.x);
            bounds[3] = std::max(bounds[3], p.y);
        }
        letFiresLight(ball);
        if (!ball->isStatic()) {
            const MubBall::State s = ball->getState();
            // A ball falling at speed 12 can become a walker, one at 45 cannot, nor can one that
            // the exit is able to suck in.
            const bool slowFall = s == MubBall::falling && speedOf(ball) < 30.0f && !(exit && exit->canSuck(p));
            const bool onGround = s == MubBall::walking || s == MubBall::standing;
            if ((slowFall || onGround) && !ball->isStuck() && !ball->isAttached()) walkers.push_back(ball);
        }
        captureAtExit(ball);
        if (ball->reachedEndOfPipe()) {
            sendFinishedPipeBallToTank(ball);
            continue;
        }
        if (!ball->isInWorld(nullptr)) ball->tick();
        spreadDiscoveryFrom(ball);
    }
}

void LevelModel::spreadDiscoveryFrom(MubBall* ball) {
    if (balls.empty()) return;
    // The index has moved past the end, or the list has shrunk since, so it starts over.
    if (discoveryIndex >= int(balls.size())) discoveryIndex = 0;
    MubBall* other = balls[size_t(discoveryIndex)];
    if (other->isDiscovered() || !ball->isDiscovered()) return;
    const float d = distance(ball->getPosition(), other->getPosition());
    // The reach runs from surface to surface: a wakedist of 20 with radii of 10 and 15 wakes a
    // ball whose centre is less than 45 away. An actively attached ball wakes others within 100
    // even when its reach is shorter.
    const float reach = ball->getTemplate()->wakedist + ball->getRadius() + other->getRadius();
    if (d < reach || (d < 100.0f && ball->isAttachedActively())) discover(other);
}

void LevelModel::putWalkersOnStrands(const std::vector<MubBall*>& walkers) {
    for (auto it = walkers.rbegin(); it != walkers.rend(); ++it) {
        MubBall* ball = *it;
        // Read afresh, since the rest of the ball loop may have changed this ball after it was
        // listed.
        if (ball->isAttachedActively()) continue;
        const float speed = speedOf(ball);
        // An undiscovered ball that hardly moves stays asleep; one knocked faster than 1 may
        // climb.
        if (!ball->isDiscovered() && speed <= 1.0f) continue;
        if (!ball->canClimb()) continue;
        if (ball->getState() == MubBall::falling) {
            // The grab distance follows the speed: 2 gives 4 and 12 gives 12, up to 30. A leap of
            // 0 means that a falling ball can only catch a strand it is near, while one on the
            // ground may jump at one within 100.
            putOnStrand(ball, std::clamp(speed, 4.0f, 30.0f), 0.0f, false, 1.0f);
        } else {
            putOnStrand(ball, 4.0f, 100.0f, false, 1.0f);
        }
    }
}

void LevelModel::easeZoom() {
    if (!zoomEnabled) return;
    Dez::Camera* camera = scene->getCamera();
    if (!camera || camera->getBaseZoom() == 0.0f) return;
    // The zoom is handled as a multiple of the base zoom, hence the test for 0 above. A tick
    // closes a tenth of the gap, so a ratio of 2 with a goal of 1 asks for 1.9; within 0.01 the
    // goal is set exactly.
    const float z = camera->getZoom() / camera->getBaseZoom();
    const float goal = flingZoomFactor * levelZoom;
    camera->setZoom(std::fabs(z - goal) > 0.01f ? z + 0.1f * (goal - z) : goal);
}

void LevelModel::tickTickables() {
    for (int i = int(tickables.size()) - 1; i >= 0; --i) {
        if (i >= int(tickables.size())) continue;
        // True from tick() means that the action has finished.
        if (!tickables[size_t(i)]->tick()) continue;
        // Out of the list before it is deleted, so its destructor sees a list without it.
        std::unique_ptr<RozAva::Tickable> finished = std::move(tickables[size_t(i)]);
        tickables.erase(tickables.begin() + i);
    }
}

void LevelModel::easeBallSpeedFactor() {
    if (ballSpeedFactor == ballSpeedFactorTarget) return;
    const float d = ballSpeedFactorTarget - ballSpeedFactor;
    // Within 0.1 the target is taken over exactly, which ends the easing. Speeding up closes 2
    // percent of the gap per tick and slowing down 16: from 1 to 3 the first step gives 1.04, from
    // 3 to 1 it gives 2.68.
    if (std::fabs(d) < 0.1f) {
        ballSpeedFactor = ballSpeedFactorTarget;
    } else {
        ballSpeedFactor += d > 0.0f ? 0.02f * d : 0.16f * d;
    }
}

// --- balls and strands ---------------------------------------------------------------

void LevelModel::add(std::unique_ptr<MubBall> ball) {
    if (!ball) return;
    MubBall* added = ball.get();
    // The ball is listed first, then handed to the world, and addedToLevel() comes last, when it
    // already has its place and owner.
    balls.push_back(added);
    placeIn(worldOf(scene.get()), std::move(ball));
    added->addedToLevel(this);
}

void LevelModel::add(std::unique_ptr<MubStrand> strand) {
    if (!strand) return;
    strands.push_back(strand.get());
    placeIn(worldOf(scene.get()), std::move(strand));
}

void LevelModel::carry(MubStrand* strand, std::unique_ptr<MubBall> ball) {
    // The carried ball is owned through outsideWorlds and is not in the balls list, so tickBalls
    // passes it by until releaseInnerBall adds it.
    strand->innerBall = ball.get();
    keep(std::move(ball));
}

void LevelModel::placeIn(ZezuZod::World* world, std::unique_ptr<ZezuZod::Body> body) {
    // What the world hands back is kept by the level; without a world that is the body itself.
    if (world) body = world->add(std::move(body));
    keep(std::move(body));
}

void LevelModel::keep(std::unique_ptr<ZezuZod::Body> body) {
    if (body) outsideWorlds.push_back(std::move(body));
}

std::unique_ptr<ZezuZod::Body> LevelModel::release(ZezuZod::Body* body) {
    // Passes ownership to the caller from wherever the body is held, so dropping the result
    // deletes the body. A body in no world and not in outsideWorlds gives null.
    if (!body) return nullptr;
    if (ZezuZod::World* world = body->getWorld()) return world->takeOut(body);
    auto kept = std::find_if(outsideWorlds.begin(), outsideWorlds.end(),
                             [body](const std::unique_ptr<ZezuZod::Body>& held) { return held.get() == body; });
    if (kept == outsideWorlds.end()) return nullptr;
    std::unique_ptr<ZezuZod::Body> handed = std::move(*kept);
    outsideWorlds.erase(kept);
    return handed;
}

std::unique_ptr<MubBall> LevelModel::removeBall(MubBall* ball) {
    // Looked up before the erase, because only a listed ball is taken from its owner below.
    const bool listed = std::find(balls.begin(), balls.end(), ball) != balls.end();
    eraseFirst(balls, ball);
    std::unique_ptr<ZezuZod::Body> owned;
    // A ball in another world, such as the tank's, stays owned there, and the caller gets null.
    if (listed && (!ball->isInWorld(nullptr) || ball->getWorld() == worldOf(scene.get()))) owned = release(ball);
    ball->removedFromLevel();
    // A pointer that still had this ball as its candidate would be left dangling once the caller
    // deletes it.
    for (MubBall*& candidate : selectionCandidate) {
        if (candidate == ball) candidate = nullptr;
    }
    return asBall(std::move(owned));
}

void LevelModel::removeStrand(MubStrand* strand, bool forgetPreview, bool releaseDrags) {
    MubBall* end0 = strand->getBall0();
    MubBall* end1 = strand->getBall1();
    // Read once at the start, because the branches below need the state from before detach().
    const bool active = strand->isActive();
    if (active) {
        for (MubBall* ball : balls) {
            if (!ball->isBetween(end0, end1)) continue;
            ball->setVelocity(0.0f, 0.0f);
            ball->setState(MubBall::falling);
        }
        if (strand->innerBall) releaseInnerBall(strand);
    }
    if (releaseDrags) {
        // Letting go removes the pointer's previews: this one must not be
        // among them, as it is deleted below.
        if (!active) forgetPreviewStrand(strand);
        releaseFirstDragOfEither(end0, end1);
    }
    // A climber of an inactive strand, or of one whose end has gone, would
    // keep a pointer to the deleted strand: it falls too.
    for (MubBall* ball : balls) {
        if (ball->getClimbStrand() == strand) ball->setState(MubBall::falling);
    }
    strand->detach();
    eraseFirst(strands, strand);
    // Keeps the strand alive until the method returns, since the lines below still read it.
    std::unique_ptr<ZezuZod::Body> owned = release(strand);
    if (forgetPreview && !active) forgetPreviewStrand(strand);
    release(strand->innerBall).reset();  // only when the strand was inactive and kept it
}

void LevelModel::forgetPreviewStrand(MubStrand* strand) {
    for (int j = 0; j < kPointerCount; ++j) {
        MubStrand** preview = dragStrands[j];
        MubStrand** last = preview + dragStrandCount[j];
        MubStrand** found = std::find(preview, last, strand);
        if (found == last) continue;
        // Closes the gap and keeps the order: previews A, B, C without A become B, C and a null,
        // with a count of 2.
        std::copy(found + 1, last, found);
        *(last - 1) = nullptr;
        --dragStrandCount[j];
        return;
    }
}

// Only the first pointer holding an end lets go; one holding the other end
// keeps it.
void LevelModel::releaseFirstDragOfEither(MubBall* end0, MubBall* end1) {
    for (int j = 0; j < kPointerCount; ++j) {
        if (!dragBall[j] || (dragBall[j] != end0 && dragBall[j] != end1)) continue;
        releaseDragBall(j, pointerWorldPosition(j), false);
        return;
    }
}

void LevelModel::releaseInnerBall(MubStrand* strand) {
    MubBall* ball = strand->innerBall;
    // Cleared so that removeStrand does not release this ball a second time at its end.
    strand->innerBall = nullptr;
    const RozAva::Vector2 a = strand->getBall0() ? strand->getBall0()->getPosition() : ball->getPosition();
    // Without the second end the ball comes out at the first one, as the midpoint of a and a is a.
    const RozAva::Vector2 b = strand->getBall1() ? strand->getBall1()->getPosition() : a;
    ball->setPosition((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    squirt(ball, 10);
    // Takes the ball out of outsideWorlds and lists it, so from here on it is ticked like the
    // others.
    add(asBall(release(ball)));
}

void LevelModel::removeBrokenStrands() {
    for (int i = int(strands.size()) - 1; i >= 0; --i) {
        // removeStrand can also let go of a dragged ball, so more than one strand may have gone
        // since the last pass.
        if (i >= int(strands.size())) continue;
        MubStrand* strand = strands[size_t(i)];
        if (!strand->broken) continue;
        MubBall* a = strand->getBall0();
        MubBall* b = strand->getBall1();
        // The splash needs both ends: it starts halfway between them with their mean velocity, so
        // ends at (10, 0) and (0, 0) per unit of time give (5, 0).
        if (a && b) {
            const RozAva::Vector2 pa = a->getPosition(), pb = b->getPosition();
            const RozAva::Vector2 va = a->getVelocity(), vb = b->getVelocity();
            squirt(strand->getTemplate(), (pa + pb) * 0.5f, (va + vb) * 0.5f, 6);
        }
        Dez::Environment::playSound("SOUND_GLOBAL_STRAND_BREAK", false, 1.0f);
        removeStrand(strand, false, true);
    }
}

void LevelModel::putOnStrand(MubBall* ball, MubStrand* strand) {
    if (!ball->canClimb()) return;
    // The ball lets go of what holds it, except its own walking motor;
    // contacts are no joints of ours and read as null.
    std::vector<ZezuZod::Joint*> joints;
    // The joints are collected first and removed afterwards, so that a removal cannot shift the
    // indices this loop counts on.
    for (int i = ball->getJointCount() - 1; i >= 0; --i) {
        ZezuZod::Joint* joint = ball->getJoint(i);
        if (!joint || !joint->getOdeJoint() || dJointGetType(joint->getOdeJoint()) == dJointTypeAMotor) continue;
        joints.push_back(joint);
    }
    if (ZezuZod::World* world = ball->getWorld()) {
        for (ZezuZod::Joint* joint : joints) world->remove(joint);
    }
    MubBall* a = strand->getBall0();
    MubBall* b = strand->getBall1();
    // A missing end counts as -1, the value clearWalkingMap uses for unset. Equal values give
    // false, so two unset ends always lead to the same direction.
    const float p0 = a ? a->getPathValue() : -1.0f;
    const float p1 = b ? b->getPathValue() : -1.0f;
    ball->setPath(strand, p1 > p0);
    transferMomentum(ball, strand);
    // One discovered end is enough. setDiscovered is called directly, so the jump in discover()
    // does not follow.
    if (!ball->isDiscovered() && ((a && a->isDiscovered()) || (b && b->isDiscovered()))) ball->setDiscovered(true);
}

// Scans the strands in list order. The first one within the grab distance is taken at once;
// failing that, one strand in leap range is remembered and the ball is pushed towards its middle.
// A leap needs a ball on the ground unless it is forced.
void LevelModel::putOnStrand(MubBall* ball, float grab, float leap, bool forced, float fallBoost) {
    if (!ball->canClimb()) return;
    const RozAva::Vector2 p = ball->getPosition();
    MubStrand* candidate = nullptr;
    const MubBall::State state = ball->getState();
    const bool mayLeap = forced || (leap > 0.0f && (state == MubBall::walking || state == MubBall::standing));
    for (size_t i = 0; i < strands.size(); ++i) {
        MubStrand* strand = strands[i];
        if (!strand->isWalkable() || strand->isBurning() || !strand->isActive()) continue;
        MubBall* endA = strand->getBall0();
        MubBall* endB = strand->getBall1();
        if (!endA || !endB) continue;
        const RozAva::Vector2 a = endA->getPosition();
        const RozAva::Vector2 b = endB->getPosition();
        const float span = distance(a, b);
        if (!(span > 0.0f)) continue;  // ends on one point: no line to be near
        // Distance from the ball to the endless line through both ends: with ends at (0, 0) and
        // (100, 0) and the ball at (50, 3) it is 3. The test against both ends below then rules
        // out places far along that line.
        const float e = std::fabs((a.y - p.y) * (b.x - a.x) - (a.x - p.x) * (b.y - a.y)) / span;
        if (e < grab) {
            const float reach = strand->getLength() + grab;
            if (distance(p, a) <= reach && distance(p, b) <= reach) {
                putOnStrand(ball, strand);
                return;
            }
            continue;
        }
        if (!mayLeap) continue;
        // Once a candidate is held, a further strand is looked at only on a coin toss, so the
        // target is partly random and need not be the nearest.
        if (candidate && (std::rand() & 1)) continue;
        const RozAva::Vector2 middle((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        if (forced || distance(p, middle) < leap) candidate = strand;
    }
    if (!candidate) return;
    const RozAva::Vector2 a = candidate->getBall0()->getPosition();
    const RozAva::Vector2 b = candidate->getBall1()->getPosition();
    const RozAva::Vector2 d((a.x + b.x) * 0.5f - p.x, (a.y + b.y) * 0.5f - p.y);
    const float mass = ball->getMass();
    // The push is distance times mass over 50, cut at 5 times the mass, so it stops growing beyond
    // a distance of 250: a mass of 2 gives 4 at 100 and 10 at 400. The fall boost comes after the
    // cut and can exceed it.
    RozAva::Vector2 force(d.x * mass / 50.0f, d.y * mass / 50.0f);
    const float len = std::hypot(d.x, d.y);
    const RozAva::Vector2 unit = len > 0.0f ? d / len : d;
    const float cap = 5.0f * mass;
    if (std::hypot(force.x, force.y) > cap) force = unit * cap;
    if (state == MubBall::falling) force *= fallBoost;
    ball->addForce(force);
}

void LevelModel::discover(MubBall* ball) {
    if (ball->isDiscovered()) return;
    ball->setDiscovered(true);
    // The jump is forced, so it ignores the leap distance and the state, and a falling ball gets
    // three times the push.
    if (ball->getTemplate()->jumponwakeup && ball->canClimb()) putOnStrand(ball, 4.0f, 100.0f, true, 3.0f);
}

// --- the walking map --------------------------------------------------------------------

MubBall* LevelModel::findTargetBall() {
    // With an exit only the nearest attachable ball is considered: if it is undiscovered the
    // result is null, even when a discovered one lies a little further off. exitDistance then
    // stays at 1e8.
    if (exit) {
        exitDistance = 1e8f;
        MubBall* nearest = nullptr;
        float nearestDistance = FLT_MAX;
        for (MubBall* ball : balls) {
            const bool force = ball->getState() == MubBall::falling && ball->getTemplate()->fallingattachment;
            if (!ball->canAttach(force)) continue;
            const float d = distance(ball->getPosition(), exit->getPosition());
            if (d < nearestDistance) {
                nearest = ball;
                nearestDistance = d;
            }
        }
        if (!nearest || !(nearestDistance < exitDistance) || !nearest->isDiscovered()) return nullptr;
        exitDistance = nearestDistance;
        return nearest;
    }
    // Without an exit the highest ball that is walkable, attached and discovered is the target. At
    // equal heights the one listed later wins, as the loop runs from the back.
    MubBall* highest = nullptr;
    for (auto it = balls.rbegin(); it != balls.rend(); ++it) {
        MubBall* ball = *it;
        if (!ball->getTemplate()->walkable || !ball->isAttached() || !ball->isDiscovered()) continue;
        if (!highest || ball->getPosition().y > highest->getPosition().y) highest = ball;
    }
    return highest;
}

void LevelModel::updateWalkingMap() {
    MubBall* root = findTargetBall();
    // No target leaves the old path values as they are.
    if (!root) return;
    const float r = exit ? distance(root->getPosition(), exit->getPosition()) : 0.0f;
    // While any pointer whistles, the target neither resets its value nor spreads it.
    if (std::none_of(whistling, whistling + kPointerCount, [](bool on) { return on; })) {
        root->setPathValue(r);
        root->updateAndPropagatePathValue(2);
    }
    for (MubBall* ball : balls) {
        // Known values of attached balls grow by 100 per update, the target's included, so values
        // that are not renewed fall behind. Unset ones stay at -1.
        if (ball->isAttached() && ball->getPathValue() >= 0.0f) ball->setPathValue(ball->getPathValue() + 100.0f);
    }
    // Two random picks, possibly the same ball. The list cannot be empty here, as the target came
    // from it.
    for (int i = 0; i < 2; ++i) balls[size_t(std::rand() % int(balls.size()))]->updateAndPropagatePathValue(0);
}

void LevelModel::clearWalkingMap() {
    for (MubBall* ball : balls) ball->setPathValue(-1.0f);
}

void LevelModel::resetFallStartTimes() {
    const float now = host->getGameTime();
    for (MubBall* ball : balls) {
        if (ball->getState() == MubBall::falling) ball->setFallStartTime(now);
    }
}

// --- the earthquake ----------------------------------------------------------------------

void LevelModel::recordEnergy() {
    float sum = 0.0f;
    for (MubBall* ball : balls) {
        if (ball->isAttachedActively()) sum += ball->getKineticEnergyLin();
    }
    // The slots hold the last three ticks, so the comparison below spans two ticks.
    energy[0] = energy[1];
    energy[1] = energy[2];
    energy[2] = sum;
    const float drop = energy[0] - energy[2];
    // A drop of 4500 gives (4500 - 2500) * 0.0035 = 7. Both sums must be above 0, so losing the
    // whole structure between them makes no quake.
    if (drop > 2500.0f && energy[0] > 0.0f && energy[2] > 0.0f) {
        const float magnitude = std::min(20.0f, (drop - 2500.0f) * 0.0035f);
        makeEarthquake(magnitude, 1.0f);
        // The old path values belong to the structure before the drop; updateWalkingMap builds new
        // ones.
        clearWalkingMap();
        RozAva::debugLog("earthquake! magnitude=%0.2f\n", magnitude);
    }
}

void LevelModel::makeEarthquake(float magnitude, float duration) {
    // A second limit below the 20 of recordEnergy: a computed 12.25 shakes at 10, although the log
    // shows 12.25.
    magnitude = std::min(magnitude, 10.0f);
    // A running quake is judged by its strength at the start, not by what is left of it: one begun
    // at 8 still blocks a 6 near its end, while a 9 replaces it.
    if (quakeStartTime > 0.0f && quakeCurve && quakeCurve->eval(0.0f) >= magnitude) return;
    if (quakeCurve) stopQuake();
    quakeCurve = std::make_unique<RozAva::SmoothTransitionFunction>(0.0f, duration, magnitude, 0.0f);
    quakeStartTime = host->getGameTime();
    Dez::Environment::playSound(kQuakeSound, true, 1.0f);
}

void LevelModel::updateEarthquake() {
    if (!(quakeStartTime > 0.0f) || !quakeCurve) return;
    const float s = host->getGameTime() - quakeStartTime;
    if (!quakeCurve->canEval(s)) {
        stopQuake();
        return;
    }
    const float m = quakeCurve->eval(s);
    if (Dez::Camera* camera = host->getCamera()) {
        // Three full swings per second, with m as their height.
        camera->setOffset(0.0f, -m * std::sin(s * 6.28318f * 3.0f));
    }
    // As makeEarthquake limits the strength to 10, this comes to m divided by 10: a strength of 4
    // plays at 0.4.
    const float volume = std::fabs(m) > 10.0f ? 1.0f : 1.0f - (10.0f - std::fabs(m)) / 10.0f;
    if (Dez::SoundPlayer* player = soundPlayer()) {
        if (Dez::Sound* sound = soundById(kQuakeSound)) player->setVolume(sound, volume);
    }
}

void LevelModel::stopQuake() {
    quakeCurve.reset();
    quakeStartTime = -1.0f;
    Dez::Environment::stopSound(kQuakeSound);
}

void LevelModel::clearGeomIntersectionFlags() {
    for (MubStrand* strand : strands) strand->geomIntersecting = false;
}

// --- effects ---------------------------------------------------------------------------------

void LevelModel::squirt(MubBall* ball, int count) {
    squirt(ball->getTemplate(), ball->getPosition(), ball->getVelocity(), count);
}

void LevelModel::squirt(BallTemplate* type, const RozAva::Vector2& position, const RozAva::Vector2& velocity,
                        int count) {
    if (!type || type->splatImageIds.empty() || !scene || count <= 0) return;
    float direction = 0.0f;
    // The angle from the y axis in degrees: (3, 3) gives 45, and (-3, -3) gives 45 + 180 = 225,
    // since the quotient alone cannot tell the two apart. Without vertical speed the direction
    // stays 0, even for sideways motion.
    if (velocity.y != 0.0f) {
        direction = std::atan(velocity.x / velocity.y) * 180.0f / float(M_PI);
        if (velocity.y < 0.0f) direction += 180.0f;
    }
    const float speed = std::hypot(velocity.x, velocity.y);
    auto made = std::make_unique<SimpleParticleEffect>(host->getTickClock(), "", 0.01f, count);
    SimpleParticleEffect* effect = made.get();
    effect->addParticleDefinition(std::make_unique<ParticleTemplate>(
        type->splatImageIds, direction, 180.0f, 0.5f * speed + 5.0f, 0.75f * speed + 5.0f, 0.0f, 0.0f, 0.0f, 0.0f,
        1.0f, 1.0f, true, false, 0.0f, false, 1.0f, 0.0f, -0.2f, 0.3f, 0.4f));
    effect->setPosition(position);
    scene->addObject(std::move(made));
    effect->emit(count);
}

bool LevelModel::containsEffect(Dez::SceneObject* effect) const {
    return scene && scene->containsObject(effect);
}

void LevelModel::insertAtEndAndBubbleUp(MubBall** array, int size, MubBall* ball, const RozAva::Vector2& point) {
    if (size <= 0) return;
    int i = size - 1;
    // Overwrites the last slot, so a full array loses its farthest ball: distances 10, 20, 30 with
    // a new 15 become 10, 15, 20. Empty slots are passed as if they were farther away.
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
    // The caller's array needs room for size entries; slots left over stay null behind the balls
    // found.
    std::fill(array, array + size, nullptr);
    for (MubBall* ball : balls) {
        if (ball == excluded) continue;
        const BallTemplate* t = ball->getTemplate();
        if (!includeGrumpy && t->grumpy) continue;
        // A falling ball whose type has fallingattachment is forced even if the caller passed
        // false.
        const bool force = ball->getState() == MubBall::falling && t->fallingattachment ? true : attachFalling;
        if (!ball->canAttach(force)) continue;
        const float d = distance(ball->getPosition(), point);
        // -1 switches the distance limit off.
        if (maxDistance != -1.0f && d > maxDistance) continue;
        MubBall* last = array[size - 1];
        // The last slot is filled only when the array is full, so this drops a ball that is no
        // nearer than the farthest one kept. Ties favour the ball listed earlier.
        if (last && distance(last->getPosition(), point) <= d) continue;
        insertAtEndAndBubbleUp(array, size, ball, point);
    }
    return int(std::count_if(array, array + size, [](MubBall* b) { return b != nullptr; }));
}

void LevelModel::setPipe(std::unique_ptr<Pipe> newPipe) {
    // The old pipe leaves the scene before the assignment below deletes it, as the scene only
    // borrows it.
    if (pipe && scene) (void)scene->removeObject(pipe.get());
    pipe = std::move(newPipe);
    if (pipe && scene) scene->addObjectUnowned(*pipe);
}
