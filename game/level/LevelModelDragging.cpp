// The level's pointers: hovering over balls, picking them up, dragging,
// flinging and pulling them off the structure, and letting them go.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/Messenger.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/DetachmentStrand.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/level/LevelHost.h"
#include "game/level/FloatFormat.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelModel.h"
#include "game/level/MouseAccess.h"
#include "physics/World.h"

using RozAva::Vector2;

namespace {

constexpr float kAttachedHitMargin = 30.0f;  // world units at the game's base zoom
constexpr float kHitMargin = 60.0f;  // world units at the game's base zoom
constexpr float kDetachedCatchUp = 30.0f;  // world units
constexpr float kSnapBackEnd = 30.0f;  // world units
constexpr float kNoClimbAfterFling = 0.3f;  // seconds
constexpr float kDropSpeed = 5.0f;  // world units per physics step
constexpr int kSplatCount = 5;
constexpr float kDragStiffness = 0.2f;  // force per mass unit per world unit off target
constexpr float kHingeDamping = 0.4f;  // force per mass unit per unit of speed
constexpr float kHingeLift = 30.0f;
// Index of the last entry of gMarkerScales; the table's length and this value must change
// together.
constexpr int kMarkerTop = 12;

// The null test comes first, so callers may pass the result of mouseOrNull() straight in.
bool mouseIsLive(Dez::Mouse* mouse) {
    return mouse && mouse->isEnabled() && mouse->isConnected();
}

// Without a resource manager the text comes out empty, so callers need no check of their own.
void lookUpText(std::string& out, const char* key) {
    Dez::ResourceManager* resources = Dez::Environment::instance()->getResourceManager();
    out = resources ? resources->getString(key).toUtf8() : "";
}

}  // namespace

// Marker sizes by markerScaleIndex: from nothing at index 0, past full size to 1.35 at index 7,
// then back to rest at 1.0 at index 12.
const float LevelModel::gMarkerScales[13] = {0.0f, 0.35f, 0.7f, 0.9f, 1.1f, 1.2f, 1.25f,
                                             1.35f, 1.25f, 1.2f, 1.1f, 1.05f, 1.0f};

// --- small operations -----------------------------------------------------------

void LevelModel::setBallSelectionEnabled(bool enabled) {
    // Switching on clears the candidates as well as switching off, so every pointer starts again
    // without a chosen ball.
    ballSelectionEnabled = enabled;
    for (MubBall*& candidate : selectionCandidate) candidate = nullptr;
}

// Growing takes one index per call and shrinking takes two: a full marker needs 12 calls to appear
// and 6 to vanish. Both ends are clamped to the table's range.
void LevelModel::advanceSelectionMarkerScale(int j) {
    int& index = markerScaleIndex[j];
    if (selectionCandidate[j]) {
        index = std::min(index + 1, kMarkerTop);
    } else {
        index = std::max(index - 2, 0);
    }
}

// The marker pops at the update rate, however often it is drawn. A ball
// that flings but cannot be flung now shows no marker, and its marker waits.
void LevelModel::updateSelectionMarkerScale(int j) {
    MubBall* candidate = selectionCandidate[j];
    if (candidate && candidate->getTemplate()->canFling() && !candidate->canFling()) return;
    advanceSelectionMarkerScale(j);
}

// The position is written even when the result is false; it is then the last one that
// storeMouseWorldPositions() recorded while the mouse was live.
bool LevelModel::getMouseWorldPosForSceneCam(int j, Vector2& out) const {
    out = sceneMouseWorldPos[j];
    return mouseIsLive(mouseOrNull(j));
}

bool LevelModel::getMouseWorldPosForTankCam(int j, Vector2& out) const {
    out = tankMouseWorldPos[j];
    return mouseIsLive(mouseOrNull(j));
}

unsigned int LevelModel::getCursorColor(int j) const {
    if (j == 0 && host->isCursorOfFirstPointerWhite()) return 0xFFFFFFFF;
    return cursorColor[j];
}

// A pointer has at most one detachment strand, so an older one goes first. The raw pointer is
// noted before placeIn() takes the ownership; with no scene the strand is placed in no world.
void LevelModel::createDetachmentStrand(int j, MubBall* ball) {
    destroyDetachmentStrand(j);
    auto strand = std::make_unique<DetachmentStrand>(ball);
    detachmentStrand[j] = strand.get();
    placeIn(scene ? scene->getSimulation() : nullptr, std::move(strand));
}

// release() hands the ownership back and reset() ends the strand at once, after which the slot is
// cleared. Calling this without a strand does nothing.
void LevelModel::destroyDetachmentStrand(int j) {
    if (!detachmentStrand[j]) return;
    release(detachmentStrand[j]).reset();
    detachmentStrand[j] = nullptr;
}

// Each slot is emptied before its strand is removed, so the array holds no pointer to a strand
// that is going away. Null slots are tolerated.
void LevelModel::removeDragStrands(int j) {
    for (int i = dragStrandCount[j] - 1; i >= 0; --i) {
        MubStrand* strand = dragStrands[j][i];
        dragStrands[j][i] = nullptr;
        if (strand) removeStrand(strand, false, false);
    }
    dragStrandCount[j] = 0;
}

void LevelModel::setStrandsHilited(MubBall* ball, bool on) {
    for (int i = 0; i < ball->getStrandCount(); ++i) ball->getStrand(i)->hilited = on;
}

// A mouse that is not live is passed over and keeps its last stored position. The scene and tank
// cameras each convert the same screen position, and a missing camera leaves its own array
// untouched.
void LevelModel::storeMouseWorldPositions() {
    for (int k = 0; k < kPointerCount; ++k) {
        Dez::Mouse* mouse = mouseOrNull(k);
        if (!mouseIsLive(mouse)) continue;
        if (Dez::Camera* camera = scene ? scene->getCamera() : nullptr)
            sceneMouseWorldPos[k] = camera->screenToWorld(mouse->getPosition(), 0.0f);
        if (Dez::Camera* camera = tankScene ? tankScene->getCamera() : nullptr)
            tankMouseWorldPos[k] = camera->screenToWorld(mouse->getPosition(), 0.0f);
    }
}

// Converts the mouse's present position on each call, unlike the stored positions. Without a
// camera the screen position is returned unconverted; without a mouse the result is a default
// vector.
Vector2 LevelModel::pointerWorldPosition(int j) const {
    Dez::Mouse* mouse = mouseOrNull(j);
    Dez::Camera* camera = scene ? scene->getCamera() : nullptr;
    if (!mouse) return Vector2();
    return camera ? camera->screenToWorld(mouse->getPosition(), 0.0f) : mouse->getPosition();
}

// --- hovering ---------------------------------------------------------------------

float LevelModel::hitMargin(MubBall* ball) const {
    // The margin is divided by the camera's zoom relative to the game's, so it covers the same
    // size on screen: with a camera zoom of 2 and a game zoom of 1, 60 world units become 30. The
    // negated comparisons also turn away a zoom that is not a number, and the plain margin is used
    // instead.
    const float margin = ball->isAttachedActively() ? kAttachedHitMargin : kHitMargin;
    Dez::Camera* camera = scene ? scene->getCamera() : nullptr;
    const float flowZoom = host->getBaseZoom();
    if (!camera || !(camera->getBaseZoom() > 0.0f) || !(flowZoom > 0.0f)) return margin;
    return margin / (camera->getBaseZoom() / flowZoom);
}

// Picks the best ball at a point, or null. The ball being flung, balls being detached,
// undiscovered balls and balls outside any world are passed over. anyDraggability lets through
// balls that could not be handled now, and ignoreDistance drops the hit test, so that the nearest
// ball is found however far away it is, unless a draggable one takes precedence.
MubBall* LevelModel::getMubBallAt(float x, float y, bool wantAttached, bool wantUnattached, bool anyDraggability,
                                  bool onFireOnly, bool ignoreDistance) {
    const Vector2 point(x, y);
    MubBall* chosen = nullptr;
    float chosenDistance = 0.0f;
    for (MubBall* ball : balls) {
        if (!ball->isDiscovered() || !ball->isInWorld(nullptr)) continue;
        if ((onFireOnly && !ball->isOnFire()) || ball->flinging || ball->isDetaching()) continue;
        const bool attachedNow = ball->isAttached();
        // With wantAttached false and wantUnattached true an attached ball is skipped and a loose
        // one passes; swapped flags do the reverse, and both true let either kind through.
        if (attachedNow != wantAttached && wantUnattached != !attachedNow) continue;
        const bool handleable = attachedNow ? ball->isDetachable() : ball->isDraggable();
        if (!handleable && !anyDraggability && !ball->canSpawn()) continue;
        if (!ignoreDistance && !ball->containsCoord(point, hitMargin(ball))) continue;
        const float d = distance(ball->getPosition(), point);
        if (chosen) {
            // A draggable ball beats one that is not, whatever their distances. Between equals the
            // nearer wins, and on a tie the ball earlier in the list stays.
            const bool draggable = ball->isDraggable(), chosenDraggable = chosen->isDraggable();
            const bool better = draggable != chosenDraggable ? draggable : d < chosenDistance;
            if (!better) continue;
        }
        chosen = ball;
        chosenDistance = d;
    }
    return chosen;
}

// Changes the ball a pointer hovers over, restoring the old one's look before the new one takes
// its own. A forced ball skips the search and the test that lets the old candidate stay. While a
// message is shown the candidate is left as it is.
void LevelModel::updateSelectionCandidate(int j, MubBall* forced) {
    if (host->isShowingMessage()) return;
    Dez::Mouse* mouse = mouseOrNull(j);
    // A pointer outside the bounds loses its candidate unless the left button is held, so a drag
    // may leave the window.
    if (!mouseIsLive(mouse) || (!mouse->isInBounds() && !mouse->isButtonDown(Dez::Mouse::BUTTON_LEFT))) {
        selectionCandidate[j] = nullptr;
        return;
    }
    const Vector2 p = pointerWorldPosition(j);
    MubBall* old = selectionCandidate[j];
    // The old candidate stays while the pointer is within its margin, even if another ball has
    // come nearer; this keeps the choice from flickering between overlapping balls.
    if (old && !forced && old->containsCoord(p, hitMargin(old))) return;

    MubBall* candidate = nullptr;
    // Loose balls are searched before attached ones, so a loose ball in reach wins over a nearer
    // ball of the structure. When the level is ending the candidate stays null, even for a forced
    // ball, and a ball in the pipe is refused.
    if (!host->isLevelEnding()) {
        const bool any = host->inCorporationTower();
        candidate = forced;
        if (!candidate) candidate = getMubBallAt(p.x, p.y, false, true, any, false, false);
        if (!candidate) candidate = getMubBallAt(p.x, p.y, true, false, any, false, false);
        if (candidate && candidate->getState() == MubBall::pipe) candidate = nullptr;
    }
    if (candidate == old) return;
    if (old) loseCandidate(old);
    selectionCandidate[j] = candidate;
    if (candidate) takeCandidate(j, candidate, old != nullptr);
}

// Undoes the look that takeCandidate() gave the ball. The strands' highlight is touched just for
// an actively attached ball, as it was when it was set.
void LevelModel::loseCandidate(MubBall* old) {
    old->setPupilState(old->isAttached() ? MubBall::PUPIL_POINTER : MubBall::PUPIL_MOTION);
    if (old->isWalking()) old->startWalking();
    if (old->isAttachedActively()) setStrandsHilited(old, false);
    old->setScaleFunction(old->getTemplate()->deselectScale.get());
}

void LevelModel::takeCandidate(int j, MubBall* ball, bool hadOld) {
    ball->stopWalking();
    ball->setPupilState(MubBall::PUPIL_CENTERED);
    // The marker grows from nothing if the pointer had no ball before; moving straight from one
    // ball to the next keeps the present size.
    if (!hadOld) markerScaleIndex[j] = 0;
    ball->playSound(MubBall::SOUND_MARKER, 1.0f, false);
    ball->setScaleFunction(ball->getTemplate()->selectScale.get());
    if (ball->isAttachedActively()) setStrandsHilited(ball, true);
}

// --- picking up ----------------------------------------------------------------------

bool LevelModel::tryDraggingSelectionCandidate(int j) {
    Dez::Mouse* mouse = mouseOrNull(j);
    return tryDraggingSelectionCandidate(j, mouse ? host->getSceneObjectAt(mouse->getPosition()) : nullptr);
}

// Returns false when a drag has begun and true when none has, so the caller can tell whether the
// press was used here.
bool LevelModel::tryDraggingSelectionCandidate(int j, Dez::SceneObject* objectUnderPress) {
    const bool corporation = host->inCorporationTower();
    if (corporation && !strands.empty()) {
        if (RozAva::Messenger* messenger = RozAva::Messenger::instance())
            messenger->sendMessage("close_nuke_cover", nullptr, nullptr);
    }
    // A button or overlay over the press takes it.
    if (objectUnderPress && (objectUnderPress->overlay || objectUnderPress->getDepth() > 0.0f)) return true;
    MubBall* candidate = selectionCandidate[j];
    if (!candidate || host->isControllerPaused()) return true;

    // The spawning ball stays where it is, and its new copy is what gets dragged. The raw pointer
    // is taken before add() receives the ownership, and the copy is forced as candidate because
    // the old one still lies under the pointer and would otherwise be kept.
    if (candidate->canSpawn()) {
        std::unique_ptr<MubBall> spawned = candidate->spawn();
        if (!spawned) return true;
        MubBall* copy = spawned.get();
        copy->setPosition(candidate->getPosition());
        add(std::move(spawned));
        updateSelectionCandidate(j, copy);
        SetDragBall(j, copy, false);
        return false;
    }
    if (candidate->isAttachedActively()) {
        // In the corporation tower a ball that is not detachable may be pulled off all the same.
        if (!candidate->isDetachable() && !corporation) return true;
        SetDragBall(j, candidate, false);
        return false;
    }
    if (candidate->canFling()) {
        // The flag is set after SetDragBall(), which may first release the ball from another
        // pointer. That release clears the flag, and would treat the ball as flung if it were
        // already set.
        SetDragBall(j, candidate, false);
        candidate->flinging = true;
        return false;
    }
    // A ball of a flinging template that cannot be flung now is not dragged like an ordinary one
    // either.
    if (!candidate->isDraggable() || candidate->getTemplate()->canFling()) return true;
    SetDragBall(j, candidate, false);
    return false;
}

// Hands a ball to pointer j and puts it into the state that matches how it is held. It runs at the
// first press, and again with afterDetach set when a ball pulled off the structure has caught up
// with the pointer.
void LevelModel::SetDragBall(int j, MubBall* ball, bool afterDetach) {
    // The undo point is captured before anything changes. An attached ball captures none here,
    // since pressing it has not yet altered the structure.
    if (!ball->isAttached() && host->isPlayingLevel()) host->captureUndoPoint(j);
    ZezuZod::World* world = scene ? scene->getSimulation() : nullptr;
    if (world && !ball->isInWorld(nullptr)) placeIn(world, release(ball));
    // A ball belongs to one pointer at a time: another pointer holding it lets go first, without
    // attaching it.
    for (int k = 0; k < kPointerCount; ++k) {
        if (k != j && dragBall[k] == ball) releaseDragBall(k, pointerWorldPosition(k), false);
    }
    // The grab point in the ball's own frame: turned back by its rotation.
    const Vector2 p = pointerWorldPosition(j);
    // For a ball turned by 90 degrees and a pointer 10 units to its right, a is -90 degrees and
    // the offset (10, 0) becomes (0, -10). applyDragForce() turns it forward again and gets (10,
    // 0), so the grab point follows the ball's rotation.
    const Vector2 c = ball->getPosition();
    const float a = -ball->getRotation();
    const float dx = p.x - c.x, dy = p.y - c.y;
    ball->setDragPoint(Vector2(dx * std::cos(a) - dy * std::sin(a), dx * std::sin(a) + dy * std::cos(a)));

    dragBall[j] = ball;
    dragAfterDetach[j] = afterDetach;
    ball->storePosition(true);
    const BallTemplate* t = ball->getTemplate();
    ball->setScaleFunction(t->dragScale.get());

    if (ball->canFling()) {
        // A strand that is still there, for instance one snapping back from an earlier pull, is
        // used again instead of replaced.
        if (!detachmentStrand[j]) {
            createDetachmentStrand(j, ball);
            ball->playSound(MubBall::SOUND_DETACHING, 1.0f, false);
        }
        for (int k = 0; k < kPointerCount; ++k) {
            if (k != j && selectionCandidate[k] == ball) selectionCandidate[k] = nullptr;
        }
    } else if (ball->isAttachedActively()) {
        // The ball keeps its strands for now; they go when updateAttachedDragBall() finds the pull
        // long enough. Two states are used so that a release can tell a stuck ball from an
        // ordinary one.
        ball->setState(ball->isStuck() ? MubBall::stuck_detaching : MubBall::detaching);
        createDetachmentStrand(j, ball);
        ball->playSound(MubBall::SOUND_DETACHING, 1.0f, false);
    } else {
        // A free ball is stopped, and a stuck one is taken off its host body before it enters the
        // dragging state.
        ball->setVelocity(0, 0);
        if (ball->isStuck()) ball->setHostBody(nullptr, nullptr);
        ball->setState(MubBall::dragging);
        ball->playSound(MubBall::SOUND_PICKUP, 1.0f, false);
    }
    squirt(ball->getTemplate(), ball->getPosition(), ball->getVelocity(), kSplatCount);
}

// --- dragging --------------------------------------------------------------------------

void LevelModel::updateDragBall(int j) {
    MubBall* ball = dragBall[j];
    if (!ball || !mouseIsLive(mouseOrNull(j))) return;
    const Vector2 target = pointerWorldPosition(j);
    // The state after detachment is tested first, so a ball on its way to the pointer is not
    // handled by the later branches. FLT_MAX in the last branch means that previews appear at any
    // drag speed.
    if (ball->getState() == MubBall::dragging_attached) {
        updateDetachedDragBall(j, target);
    } else if (ball->isAttachedActively()) {
        updateAttachedDragBall(j, target);
    } else if (ball->flinging) {
        updateFlingingDragBall(j, target);
    } else {
        updateUnattachedDragBall(j, target, FLT_MAX, false, false, false);
    }
}

void LevelModel::updateAttachedDragBall(int j, const Vector2& target) {
    MubBall* ball = dragBall[j];
    DetachmentStrand* strand = detachmentStrand[j];
    if (!strand) return;
    strand->setEndPoint(target, 0.0f);
    const BallTemplate* t = ball->getTemplate();
    const Vector2 c = ball->getPosition();
    if (t->thrust != 0.0f) ball->setThrustDirection(target - c);
    // Until the pull is long enough the ball is merely tugged, and letting go leaves the structure
    // intact. Past that length a move is counted and the strands are removed before the state
    // changes, which sends the next update to updateDetachedDragBall().
    if (!strand->isLongEnoughForDetachment()) return;
    host->countMove();
    detachBall(ball, true);
    if (ball->isStuck()) ball->setHostBody(nullptr, nullptr);
    ball->setState(MubBall::dragging_attached);
    ball->playSound(MubBall::SOUND_DETACHED, 1.0f, false);
}

void LevelModel::updateDetachedDragBall(int j, const Vector2& target) {
    MubBall* ball = dragBall[j];
    if (DetachmentStrand* strand = detachmentStrand[j]) strand->setEndPoint(target, 0.0f);
    const Vector2 c = ball->getPosition();
    const Vector2 halfway((c.x + target.x) * 0.5f, (c.y + target.y) * 0.5f);
    // The ball covers half the remaining way on each call. From 200 units away it moves to 100,
    // then to 50; the next halfway point would leave 25, which is within 30, so ordinary dragging
    // takes over from where it is.
    if (distance(halfway, target) <= kDetachedCatchUp) {
        destroyDetachmentStrand(j);
        SetDragBall(j, ball, true);
    } else {
        ball->setPosition(halfway);
    }
}

void LevelModel::updateFlingingDragBall(int j, const Vector2& target) {
    MubBall* ball = dragBall[j];
    DetachmentStrand* strand = detachmentStrand[j];
    if (!strand) return;
    const float maxLength = ball->getTemplate()->getFlingStrandMaxLength();
    const Vector2 c = ball->getPosition();
    const float d = distance(c, target);
    // The zoom factor falls evenly with the pull, from 1.0 at no pull to 0.85 at half the maximum
    // length and 0.7 at the full length.
    if (d < maxLength) {
        strand->setEndPoint(target, maxLength);
        flingZoomFactor = 1.0f - 0.3f * d / maxLength;
    } else {
        // Beyond the maximum the end is held on a circle around the ball: with a maximum of 100
        // and the pointer 250 away, k is 0.4. The test of d avoids a division by zero.
        const float k = d > 0.0f ? maxLength / d : 0.0f;
        strand->setEndPoint(c + (target - c) * k, maxLength);
        flingZoomFactor = 0.7f;
    }
}

void LevelModel::updateUnattachedDragBall(int j, const Vector2& target, float maxSpeed, bool releasing,
                                          bool noGeom, bool force) {
    MubBall* ball = dragBall[j];
    MubStrand* climb = getClimbStrand(ball->getPosition());
    const float speed = length(ball->getVelocity());
    bool skipForce = false;
    // Each pointer rebuilds its previews on every fourth update, the one whose count leaves
    // remainder j, which spreads the work over the updates. A release forces a rebuild at once.
    if (force || host->getUpdateCount() % 4 == j) {
        // The old count is read before removeDragStrands() sets it to 0, since both the ghost and
        // the choice to skip the force depend on it. Over a strand to climb, or above maxSpeed,
        // there are no targets and thus no previews.
        const int before = dragStrandCount[j];
        MubBall* targets[kMaxDragStrands] = {};
        const int count = !climb && speed <= maxSpeed ? getDragStrandTargets(ball, targets) : 0;
        updateGhost(ball, climb, before);
        removeDragStrands(j);
        if (count >= 1) makePreviewStrands(j, ball, targets, count, noGeom);
        // No drag force is added on release, nor when the ball had two or more previews and now
        // lies over a walkable strand.
        skipForce = releasing || (before >= 2 && climb && climb->isWalkable());
    } else if (dragStrandCount[j] >= 2) {
        updateVanishingFactors(dragStrands[j], dragStrandCount[j]);
    }
    if (!skipForce) applyDragForce(ball, target);
}

void LevelModel::updateGhost(MubBall* ball, MubStrand* climb, int previewsBefore) {
    // The ghost needs a walkable strand and a snap distance, and a single preview in the last
    // round also turns it off.
    if (!climb || !climb->isWalkable() || snapDistance == 0.0f || previewsBefore == 1) {
        if (ball->isGhostEnabled()) ball->setGhostEnabled(false);
        return;
    }
    // The foot of the perpendicular from the centre onto the strand's line,
    // accepted within ten strand lengths of the centre.
    const Vector2 a = climb->getBall0()->getPosition();
    const Vector2 b = climb->getBall1()->getPosition();
    const Vector2 c = ball->getPosition();
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    Vector2 foot;
    // For a strand from (0, 0) to (100, 0) and a ball at (30, 20), t is 0.3 and the foot is (30,
    // 0). t is not clamped, so the foot may lie beyond the ends. If it is too far away, or the
    // strand has no length, foot keeps its default value.
    if (len2 > 0.0f) {
        const float t = ((c.x - a.x) * dx + (c.y - a.y) * dy) / len2;
        const Vector2 onLine(a.x + t * dx, a.y + t * dy);
        if (distance(onLine, c) <= 10.0f * std::sqrt(len2)) foot = onLine;
    }
    ball->setGhostPosition(foot);
    if (ball->canClimb()) ball->setGhostEnabled(true);
}

void LevelModel::makePreviewStrands(int j, MubBall* ball, MubBall** targets, int count, bool noGeom) {
    BallTemplate* t = ball->getTemplate();
    // Previews are real strands owned by the level, but inactive until keepPreviews() activates
    // them. The raw pointer is taken before add() receives the ownership.
    auto preview = [&](MubBall* from, MubBall* to) {
        auto made = std::make_unique<MubStrand>(t, from, to);
        MubStrand* strand = made.get();
        strand->setIsActive(false);
        strand->geomEnabled = !noGeom;
        add(std::move(made));
        return strand;
    };
    // Two targets not yet joined get one strand between them, and the dragged ball is no end of
    // it. Otherwise the ball gets a strand to each target. If neither kind is enabled, the count
    // stays at the 0 left by removeDragStrands().
    if (singleStrandsEnabled && count == 2 && !targets[0]->isAttachedTo(targets[1])) {
        MubStrand* strand = preview(targets[0], targets[1]);
        strand->setVanishingFactor(1.0f);
        dragStrands[j][0] = strand;
        dragStrandCount[j] = 1;
    } else if (doubleStrandsEnabled) {
        for (int i = 0; i < count; ++i) dragStrands[j][i] = preview(ball, targets[i]);
        dragStrandCount[j] = count;
        updateVanishingFactors(dragStrands[j], count);
    }
}

void LevelModel::applyDragForce(MubBall* ball, const Vector2& target) {
    const BallTemplate* t = ball->getTemplate();
    const float m = ball->getMass();
    const Vector2 c = ball->getPosition();
    const Vector2 v = ball->getVelocity();
    // A hinged ball is pulled at its grab point, so it can swing, instead of at its centre. With a
    // mass of 10, a grab point 50 units off and a maximum of 40, the pull of 100 is scaled by 0.4,
    // and the damping is scaled with it. The lift is scaled by neither mass nor limit.
    if (t->hingedrag) {
        const float a = ball->getRotation();
        const Vector2& dp = ball->getDragPoint();
        const Vector2 rel(dp.x * std::cos(a) - dp.y * std::sin(a), dp.x * std::sin(a) + dp.y * std::cos(a));
        const Vector2 grab(c.x + rel.x, c.y + rel.y);
        Vector2 f((target.x - grab.x) * m * kDragStiffness, (target.y - grab.y) * m * kDragStiffness);
        const float len = length(f);
        // A zero force has no direction to scale; it stays zero.
        const float s = len > 0.0f ? std::min(1.0f, t->maxdragforce / len) : 1.0f;
        f *= s;
        ball->addForceAtRelPos(f.x, f.y, dp.x, dp.y);
        ball->addForce(v.x * m * -kHingeDamping * s, v.y * m * -kHingeDamping * s);
        ball->addForceAtRelPos(0.0f, kHingeLift, dp.x, dp.y);
        return;
    }
    Vector2 f((target.x - c.x) * m * kDragStiffness, (target.y - c.y) * m * kDragStiffness);
    const float len = length(f);
    // The limit applies to the pull alone: the damping is added afterwards and may go beyond it.
    if (len > t->maxdragforce && len > 0.0f) f = f / len * t->maxdragforce;
    ball->addForce(f);
    ball->addForce(v.x * m * -t->dragdampeningfactor, v.y * m * -t->dragdampeningfactor);
}

// --- letting go --------------------------------------------------------------------------

void LevelModel::releaseDragBall(int j, const Vector2& position, bool attach) {
    // Finishes the drag by the way the ball was held, then clears the pointer's state in one
    // place. The ball is used again after the branch, so it must still live even when it was
    // absorbed into a strand.
    MubBall* ball = dragBall[j];
    if (!ball) return;
    if (ball->flinging) {
        releaseFlingBall(j);
    } else if (ball->isAttachedActively() && ball->isDetaching()) {
        releaseAttachedBall(j);
    } else {
        releaseUnattachedBall(j, position, attach);
    }
    ball->flinging = false;
    ball->setGhostEnabled(false);
    squirt(ball->getTemplate(), ball->getPosition(), ball->getVelocity(), kSplatCount);
    ball->setScaleFunction(ball->getTemplate()->dropScale.get());
    dragBall[j] = nullptr;
    // The previews are forgotten here, not removed: releaseUnattachedBall() has by now either made
    // them part of the level or removed them.
    for (MubStrand*& strand : dragStrands[j]) strand = nullptr;
    dragStrandCount[j] = 0;
    dragAfterDetach[j] = false;
    selectionCandidate[j] = nullptr;
    // This comes last, after the release had its chance to call keepUndoPoint() for the same
    // pointer.
    host->discardUndoPoint(j);
}

void LevelModel::releaseAttachedBall(int j) {
    MubBall* ball = dragBall[j];
    if (!ball) return;
    // The ball goes back to the attached state it came from. Its detachment strand is left alone,
    // for updateDetachmentStrand() to draw in while it snaps back.
    ball->setState(ball->getState() == MubBall::stuck_detaching ? MubBall::stuck_attached : MubBall::attached);
    ball->playSound(MubBall::SOUND_SNAP, 1.0f, false);
}

void LevelModel::releaseFlingBall(int j) {
    MubBall* ball = dragBall[j];
    ball->playSound(MubBall::SOUND_SNAP, 1.0f, false);
    Vector2 force;
    // The force is the pull times the template's factor and is just stored here.
    // updateDetachmentStrand() applies it, with the sign turned, when the strand has come in;
    // without a strand it stays at the default.
    if (DetachmentStrand* strand = detachmentStrand[j]) {
        const Vector2 c = ball->getPosition();
        const Vector2& end = strand->getEndPoint();
        const float k = ball->getTemplate()->getFlingForceFactor();
        force = (c - end) * k;
    }
    ball->setFlingForce(force);
    ball->setState(MubBall::falling);
    flingZoomFactor = 1.0f;
    host->countMove();
}

void LevelModel::updateDetachmentStrand(int j) {
    DetachmentStrand* strand = detachmentStrand[j];
    if (!strand || !strand->isSnappingBack()) return;
    MubBall* ball = strand->getBall();
    const Vector2 c = ball->getPosition();
    // Copied, because the end is moved below and the direction of the push is later taken from
    // where it was before.
    const Vector2 oldEnd = strand->getEndPoint();
    // The end covers a third of its way to the ball on each call: from 90 units it goes to 60,
    // then 40, then about 26.7, which is below 30 and ends the snap.
    const Vector2 end(oldEnd.x + (c.x - oldEnd.x) / 3.0f, oldEnd.y + (c.y - oldEnd.y) / 3.0f);
    strand->setEndPoint(end, 0.0f);
    if (distance(end, c) >= kSnapBackEnd) return;
    const Vector2 fling = ball->getFlingForce();
    // A stored fling force marks a flung ball. It is cleared before use so that it acts once, and
    // climbing is barred for a moment so that the ball does not catch on a strand at once. Any
    // other ball gets 2 units of speed away from the old end.
    if (fling.x != 0.0f || fling.y != 0.0f) {
        ball->setFlingForce(Vector2());
        ball->setState(MubBall::falling);
        ball->doNotClimb(kNoClimbAfterFling);
        ball->addForce(-fling.x, -fling.y);
    } else {
        const float d = distance(oldEnd, c);
        // An end lying on the ball gives no direction to push along.
        if (d > 0.0f) {
            const Vector2 v = ball->getVelocity();
            ball->setVelocity(v.x + 2.0f * (c.x - oldEnd.x) / d, v.y + 2.0f * (c.y - oldEnd.y) / d);
        }
    }
    destroyDetachmentStrand(j);
}

void LevelModel::releaseUnattachedBall(int j, const Vector2& position, bool attach) {
    MubBall* ball = dragBall[j];
    const BallTemplate* t = ball->getTemplate();
    // Read before the ball joins the structure and the walking map is updated, so that
    // attachReleasedBall() compares with the distance that held until now.
    const float recordedDistance = exitDistance;
    // Judged before this drag's previews become real strands, which would
    // otherwise always make the tower look built.
    const bool emptyCorporation = host->inCorporationTower() && corporationStructureIsEmpty(j);
    // Previews are rebuilt for the spot of the release. A ball faster than maxattachspeed gets
    // none, and so is not attached.
    if (attach) updateUnattachedDragBall(j, position, t->maxattachspeed, true, !strandGeom, true);
    destroyDetachmentStrand(j);

    // Read after the forced rebuild, which may change the count.
    int n = dragStrandCount[j];
    // Two previews both start at the ball, since the single strand between two targets counts as
    // one. The thrust is the sum of the unit vectors to their far ends: for ends at (3, 4) and
    // (-3, 4) from the ball it is (0, 1.6).
    if (t->thrust != 0.0f && n == 2) {
        const Vector2 c = ball->getPosition();
        Vector2 sum;
        for (int i = 0; i < 2; ++i) {
            const Vector2 far = dragStrands[j][i]->getOtherEnd(ball)->getPosition();
            const float d = distance(c, far);
            if (d > 0.0f) sum += (far - c) / d;
        }
        ball->setThrustDirection(sum);
    }
    if (n >= 1 && !attach) {
        for (int i = n - 1; i >= 0; --i) removeStrand(dragStrands[j][i], true, false);
        dragStrandCount[j] = 0;
        n = 0;
    }
    if (n == 0) {
        // A stacking ball alters the level by where it is put down, so this counts as a move and
        // keeps the undo point even without strands.
        if (t->stacking) {
            host->keepUndoPoint(j, ball);
            host->countMove();
        }
    } else {
        keepPreviews(j, ball);
    }

    // Two or more strands, or one for a template that uses one, make the ball part of the
    // structure. Any other single strand takes the ball into itself, except in an empty
    // corporation tower, where the ball is attached.
    if (n >= 2 || (n == 1 && t->strands == 1)) {
        attachReleasedBall(ball, recordedDistance);
    } else if (n == 1) {
        if (emptyCorporation) {
            attachReleasedBall(ball, recordedDistance);
        } else {
            absorbIntoStrand(ball, dragStrands[j][0]);
        }
    } else {
        // With no strand made, the ball climbs the strand under it if it can; otherwise it falls,
        // and its speed chooses between the sound of a drop and that of a throw.
        MubStrand* climb = getClimbStrand(ball->getPosition());
        if (climb && ball->canClimb()) {
            putOnStrand(ball, climb);
        } else {
            ball->setState(MubBall::falling);
            const bool slow = length(ball->getVelocity()) < kDropSpeed;
            ball->playSound(slow ? MubBall::SOUND_DROP : MubBall::SOUND_THROW, 1.0f, false);
            ball->setTemporarilyInflammable(true);
        }
    }
    if (host->inCorporationTower()) host->updateCorporationTower();
}

void LevelModel::keepPreviews(int j, MubBall* ball) {
    for (int i = dragStrandCount[j] - 1; i >= 0; --i) {
        MubStrand* strand = dragStrands[j][i];
        // The undo point is kept before the strand becomes active. The present length then becomes
        // the natural one, so that the new strand starts without tension.
        host->keepUndoPoint(j, ball);
        strand->setIsActive(true);
        strand->setVanishingFactor(0.0f);
        strand->setNaturalLength(strand->getLength());
    }
    // One release counts as one move, however many strands it made. The walking map is updated
    // after all of them are active, so that it can take them in.
    host->countMove();
    updateWalkingMap();
    for (MubBall*& candidate : selectionCandidate) {
        if (candidate == ball) candidate = nullptr;
    }
}

void LevelModel::absorbIntoStrand(MubBall* ball, MubStrand* strand) {
    ball->playSound(MubBall::SOUND_ATTACH, 1.0f, false);
    ball->setState(MubBall::falling);
    // removeBall() takes the ball from the level and its ownership goes on to the strand. The
    // sound and the state are dealt with first, while the ball is still in the level.
    carry(strand, removeBall(ball));
}

bool LevelModel::corporationStructureIsEmpty(int j) const {
    const MubStrand* const* previews = dragStrands[j];
    for (MubStrand* strand : strands) {
        // The previews of this pointer are no part of the built structure and are passed over. The
        // whole array is searched; its empty slots match no strand.
        if (std::find(previews, previews + kMaxDragStrands, strand) != previews + kMaxDragStrands) continue;
        MubBall* first = strand->getBall0();
        MubBall* second = strand->getBall1();
        if (strand->isActive() && first && first->isDiscovered()) return false;
        if (second && second->isDiscovered()) return false;
    }
    return true;
}

void LevelModel::attachReleasedBall(MubBall* ball, float recordedDistance) {
    ball->setState(MubBall::attached);
    ball->updateAndPropagatePathValue(1);
    ball->setVelocity(0, 0);
    ball->setRotationSpeed(0);
    const Vector2 c = ball->getPosition();
    const float toExit = exit ? distance(c, exit->getPosition()) : 0.0f;
    // With an exit, closer means a shorter distance than the recorded one, such as 420 after 500.
    // Without one, the ball must be higher than the tower's top.
    const bool closer = exit ? toExit < recordedDistance : c.y > towerTop;
    if (closer && ball->getTemplate()->walkable && textEffectsEnabled) {
        ball->playSound(MubBall::SOUND_ATTACHCLOSER, 1.0f, false);
        showCloserText(ball, toExit, c.y);
    } else {
        ball->playSound(MubBall::SOUND_ATTACH, 1.0f, false);
    }
}

void LevelModel::showCloserText(MubBall* ball, float distanceToExit, float height) {
    std::string text;
    // Inside the exit's radius a fixed text is shown. Otherwise 100 world units count as one
    // metre, so 420 units give 4.2, as the distance still to go or, without an exit, as the
    // height.
    if (exit && distanceToExit <= exit->radius) {
        lookUpText(text, "MADE_IT");
    } else {
        std::string format;
        lookUpText(format, exit ? "X_METERS_TO_GO" : "X_METERS");
        text = formatOneFloat(format, (exit ? distanceToExit : height) / 100.0f);
    }
    const Vector2 c = ball->getPosition();
    showTextEffect("FONT_INGAME36", Dez::UString(text.c_str()), "closer", c.x, c.y, -1.0f, 0.0f, 1.0f);
}

// --- taking balls off the structure ----------------------------------------------------

void LevelModel::detachBall(MubBall* ball, bool releaseNeighbours) {
    // The first strand is taken again and again, as each removal shortens the ball's list;
    // removeStrand() must take the strand off the ball, or the loop would not end.
    while (ball->getStrandCount() > 0) {
        MubStrand* strand = ball->getStrand(0);
        if (releaseNeighbours) {
            MubBall* other = strand->getOtherEnd(ball);
            // A neighbour that a pointer is pulling at is let go before the strand to it is
            // removed.
            for (int k = 0; k < kPointerCount; ++k) {
                if (other && dragBall[k] == other && other->isAttachedActively())
                    releaseDragBall(k, other->getPosition(), false);
            }
        }
        removeStrand(strand, true, false);
    }
    // A stuck ball comes loose from its host body here unless its template lets it stick without
    // strands.
    if (ball->isStuck() && !ball->getTemplate()->stickyunattached) ball->setHostBody(nullptr, nullptr);
}

void LevelModel::transferMomentum(MubBall* ball, MubStrand* strand) {
    const Vector2 v = ball->getVelocity();
    const float m = ball->getMass();
    // Both ends receive the whole momentum as a force: a ball of mass 2 at velocity (3, 0) gives
    // (6, 0) to each. A missing end is skipped, and the ball itself is stopped.
    const Vector2 momentum(v.x * m, v.y * m);
    if (MubBall* a = strand->getBall0()) a->addForce(momentum);
    if (MubBall* b = strand->getBall1()) b->addForce(momentum);
    ball->setVelocity(0, 0);
}
