#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Cloneable.h"
#include "engine/core/Rect.h"
#include "engine/core/Tickable.h"
#include "engine/core/UString.h"
#include "engine/core/Vector2.h"
#include "engine/scene/SceneListener.h"
#include "game/content/SceneFactory.h"
#include "game/level/CollisionEvent.h"
#include "game/level/LevelModelValues.h"
#include "physics/CollisionListener.h"

class BallTemplate;

class CollectedGizmo;
class EndCriteria;
class ExitPointer;
class Fire;

class DetachmentStrand;
class LevelExit;
class MubBall;
class MubStrand;
class Pipe;
class LevelHost;
class SuckEffect;
class TankGizmo;
class TextEffect;
class TimeBug;

namespace Dez {
class ButtonGizmo;
class ButtonGroup;
class Scene;
class Sound;
}  // namespace Dez

namespace RozAva {
class Function;
}

namespace ZezuZod {
class Body;
class World;
}  // namespace ZezuZod


namespace ZezuZod {
class RadialForceField;
}

// A running level: the level being played, an island map or the world map.
// It owns its scene, and through it the physics world, which owns the balls
// and strands it holds (so a copied world owns its copies and a ball moving
// to the tank's world goes with its owner); the level keeps those that no
// world holds. It ticks them in a fixed order: walkers onto strands, discovery, the
// walking map, the earthquake and broken strands; after every physics step
// its collision rules act on the contacts the step recorded.
//
// The values an undo point takes over as they are live in the base
// LevelModelValues, which the copy assigns whole.
class LevelModel : public ZezuZod::CollisionListener,
                   public Dez::SceneListener,
                   public RozAva::Cloneable,
                   protected LevelModelValues {
public:
    static constexpr int kMaxTimeBugs = 5;
    // The loader passes false; true leaves out the exit pointer. The host is
    // the game that plays the level.
    LevelModel(LevelHost* host, bool noExitPointer);
    // An undo point of the source level, played by the same host.
    explicit LevelModel(LevelModel* source);
    virtual ~LevelModel();
    LevelModel(const LevelModel&) = delete;
    LevelModel& operator=(const LevelModel&) = delete;

    // One update of the level; a halted level stands still.
    bool tick();

    LevelHost& getHost() const { return *host; }
    // Collisions of the level's and the tank's worlds (LevelModelCollisions.cpp).
    bool handleCollision(ZezuZod::World* world, ZezuZod::Body* a, ZezuZod::Body* b, const RozAva::Vector2& point,
                         const RozAva::Vector2& normal, float depth) override;
    void handleCollisionsComplete(ZezuZod::World* world) override;
    void processCollisionEvents();
    void handleExplosion(ZezuZod::World* world, ZezuZod::Body* a, ZezuZod::Body* b, const RozAva::Vector2& normal,
                         float depth);
    void handleBallCollision(MubBall* ball, ZezuZod::Body* geometry, const RozAva::Vector2& normal, float depth);
    // A ball pulled off the structure that touches geometry becomes a plain
    // drag of each pointer that holds it.
    void endPullOnContact(MubBall* ball);
    void processBallBallCollision(const CollisionEvent& event, float time);
    void processGeomGeomCollision(const CollisionEvent& event);
    void processGeomStrandCollision(const CollisionEvent& event);
    // A dragged stacking ball passes through a ball faster than 10.
    bool skipSpecialCaseCollision(MubBall* a, MubBall* b);
    // Breaks the body's images into flying pieces and kills the body.
    void shatter(ZezuZod::Body* body);
    // Takes a dead ball out of the level, with its strands, sound and remains.
    void killBill(MubBall* ball);
    // true adds a sweep body for every pointer whose ball moved more than 5
    // since the last tick; false removes them again.
    void updateSweepGeoms(bool add);
    int getCollisionEventCount() const { return int(collisionEvents.size()); }

    // SceneListener
    void objectAdded(Dez::SceneObject*) override {}
    // A finished time bug leaves the list as its scene removes it.
    void objectRemoved(Dez::SceneObject* object) override;
    // A level is copied only by its copy constructor.
    std::unique_ptr<RozAva::Cloneable> clone(CopyMap*) override { return nullptr; }
    void remap(CopyMap&) override {}

    void setScene(SceneFactory::SceneHandle scene, bool menuButton, bool retryButton);
    Dez::Scene* getScene() const { return scene.get(); }

    // The opening camera script, owned by the level until the flow model
    // queues it and clears the level's reference.
    // A new script replaces and deletes the one before.
    void setCameraAnim(std::unique_ptr<RozAva::Tickable> anim) { cameraAnim = std::move(anim); }
    RozAva::Tickable* getCameraAnim() const { return cameraAnim.get(); }
    std::unique_ptr<RozAva::Tickable> takeCameraAnim() { return std::move(cameraAnim); }
    void setInitialCameraPosition(const RozAva::Vector2& p) { initialCameraPosition = p; }
    const RozAva::Vector2& getInitialCameraPosition() const { return initialCameraPosition; }
    void setInitialCameraZoom(float zoom) { initialCameraZoom = zoom; }
    void setLevelZoom(float zoom) { levelZoom = zoom; }

    void setMusicId(const std::string& id) { musicId = id; }
    const std::string& getMusicId() const { return musicId; }

    void setTimeBugProbability(float p) { timeBugProbability = p; }
    float getTimeBugProbability() const { return timeBugProbability; }
    bool canAddTimeBug() const { return int(timeBugs.size()) < kMaxTimeBugs; }
    void addTimeBug(const RozAva::Vector2& position);
    int getTimeBugCount() const { return int(timeBugs.size()); }
    TimeBug* getTimeBug(int i) const { return timeBugs[size_t(i)]; }
    ExitPointer* getExitPointer() const { return exitPointer.get(); }
    void notifyUndo(LevelModel* previous, TimeBug* clickedBug);

    // The structure string: the level's balls and strands as text records,
    // "b:type:x:y:vx:vy" and "s:type:i0:i1:k:length:holds", joined by ':'.
    std::string deconstitute();
    // Replaces the balls and strands by those of a structure string; a
    // non-empty typeOverride replaces the type of every record. Reading
    // stops once the world holds kMaxStructureBodies bodies, so a damaged
    // profile cannot flood the level.
    void reconstitute(const std::string& structure, const std::string& typeOverride);
    static constexpr int kMaxStructureBodies = 4096;

    void setPanningEnabled(bool enabled) { panningEnabled = enabled; }
    bool isPanningEnabled() const { return panningEnabled; }
    // Also forgets every pointer's candidate.
    void setBallSelectionEnabled(bool enabled);
    bool isBallSelectionEnabled() const { return ballSelectionEnabled; }
    void setLetterboxed(bool on, bool atOnce);
    bool isLetterboxed() const { return letterboxed; }

    // Balls and strands join the level and its world; while the level has no
    // world (or the world refuses one) the level keeps them itself.
    void add(std::unique_ptr<MubBall> ball);
    void add(std::unique_ptr<MubStrand> strand);
    // Puts the ball inside the strand, out of every world; the level keeps it
    // until the strand lets it go or goes with it.
    void carry(MubStrand* strand, std::unique_ptr<MubBall> ball);
    // Takes the ball out of the list and out of the level's world, and hands
    // it over when it was one of the level's balls; null otherwise.
    std::unique_ptr<MubBall> removeBall(MubBall* ball);
    // Drops the strand's climbers, frees the ball it carries and deletes it.
    void removeStrand(MubStrand* strand, bool forgetPreview, bool releaseDrags);
    void removeBrokenStrands();
    // Puts a climbing ball on the strand.
    void putOnStrand(MubBall* ball, MubStrand* strand);
    // Puts the ball on a strand within grab of it, or pushes it toward a
    // strand within leap (any strand when forced).
    void putOnStrand(MubBall* ball, float grab, float leap, bool forced, float fallBoost);
    void discover(MubBall* ball);
    // The ball the walking map starts from: the one nearest the exit, or
    // without an exit the highest; null when there is none.
    MubBall* findTargetBall();
    void updateWalkingMap();
    void clearWalkingMap();
    void resetFallStartTimes();
    void recordEnergy();
    void makeEarthquake(float magnitude, float duration);
    void updateEarthquake();
    bool isQuaking() const { return quakeStartTime > 0.0f; }
    void clearGeomIntersectionFlags();
    // A spray of the type's splat images from the position along the velocity.
    void squirt(BallTemplate* type, const RozAva::Vector2& position, const RozAva::Vector2& velocity, int count);
    void squirt(MubBall* ball, int count);
    bool containsEffect(Dez::SceneObject* effect) const;
    int getDeadBallCount() const { return int(deadBalls.size()); }
    float getTowerTop() const { return towerTop; }
    float getStartTime() const { return startTime; }
    // The one-shot effects the level owns; ticked last to first each update.
    void addTickable(std::unique_ptr<RozAva::Tickable> t) { tickables.push_back(std::move(t)); }
    int getMubBallCount() const { return int(balls.size()); }
    MubBall* getMubBall(int i) const { return balls[size_t(i)]; }
    int getMubStrandCount() const { return int(strands.size()); }
    MubStrand* getMubStrand(int i) const { return strands[size_t(i)]; }

    // Fills the array with the balls that accept strands nearest the point,
    // nearest first (at most maxDistance away; -1 for no limit); returns how
    // many slots it filled.
    int findBallsClosestTo(const RozAva::Vector2& point, MubBall** array, int size, float maxDistance,
                           bool includeGrumpy, bool attachFalling, MubBall* excluded);
    // Writes the ball into the last slot and moves it toward the front past
    // empty slots and balls strictly farther from the point.
    static void insertAtEndAndBubbleUp(MubBall** array, int size, MubBall* ball, const RozAva::Vector2& point);

    // The exit and the pipe belong to the level; the pipe joins its scene.
    // The exit comes with its suck effect, its (switched off) suction field
    // and the collected counter.
    void setExit(std::unique_ptr<LevelExit> exit, bool intense);
    LevelExit* getExit() const { return exit.get(); }
    void setPipe(std::unique_ptr<Pipe> pipe);
    Pipe* getPipe() const { return pipe.get(); }

    // Balls walk and climb at this factor, eased toward its target each tick.
    void setBallSpeedFactor(float factor) { ballSpeedFactorTarget = factor; }
    float getBallSpeedFactor() const { return ballSpeedFactor; }

    // The ball a press of pointer j would pick up.
    MubBall* getSelectionCandidate(int j) const { return selectionCandidate[j]; }
    void setSelectionCandidate(int j, MubBall* ball) { selectionCandidate[j] = ball; }

    // --- exit, goals, pipe and tank ------------------------------------------------
    // Opens the exit while a suckable attached ball lies within its radius,
    // and lets climbers there drop off toward it.
    void suckBalls();
    // Opens or closes the exit, unless a latched call has frozen it.
    void setExitReachable(bool reachable, bool latch);
    bool isExitReachable() const { return exitReachable; }
    bool isExitLatched() const { return exitLatched; }
    bool exitRequirementMet() const;
    int getAttachedBallCount() const;
    bool hasActiveDiscoveredStrand() const;
    // The end test: the exit goal, then every goal of the level.
    void checkEndOfLevel();
    // The exit has what the level asks: the continue button drops into the
    // tank and the retry and menu buttons go.
    void reachExitGoal();
    // Lights the retry button when the level can no longer be finished.
    void checkIfPlayerIsStranded();
    void addEndCriteria(std::unique_ptr<EndCriteria> goal);
    int getEndCriteriaCount() const { return int(endCriteria.size()); }
    EndCriteria* getEndCriteria(int i) const { return endCriteria[size_t(i)].get(); }

    // Tank: balls that reach the end of the pipe drop into the small tank of
    // the level's tank scene, sized to fit it.
    void addToTank(MubBall* ball);
    void pumpPipe();
    void updateBallSizes(bool force);
    void tickSuckedBalls();
    int getTankBallCount() const { return int(tankBalls.size()); }
    MubBall* getTankBall(int i) const { return tankBalls[size_t(i)]; }
    TankGizmo* getTankGizmo() const { return tankGizmo.get(); }
    SuckEffect* getSuckEffect() const { return suckEffect.get(); }
    ZezuZod::RadialForceField* getExitForceField() const { return exitForceField; }
    CollectedGizmo* getCollectedGizmo() const { return collectedGizmo.get(); }
    int getPipeHitCount() const { return pipeHitCount; }
    int getBallsCollected() const { return ballsCollected; }
    int getBallsRequired() const { return ballsRequired; }

    // A floating text in the level's scene, run and deleted by the level.
    void showTextEffect(const char* fontId, const Dez::UString& text, const char* animation, float x, float y,
                        float maxWidth, float rotation, float scale);
    int getTickableCount() const { return int(tickables.size()); }

    // Fires belong to the level and burn in its scene.
    void add(std::unique_ptr<Fire> fire);
    // Takes the fire out of the level and its scene and hands it back.
    std::unique_ptr<Fire> removeFire(Fire* fire);
    int getFireCount() const { return int(fires.size()); }
    Fire* getFire(int i) const { return fires[size_t(i)].get(); }

    void setAlwaysLetterboxed(bool on);
    bool isAlwaysLetterboxed() const { return alwaysLetterboxed; }
    void setCursorColor(int pointer, uint32_t argb) { cursorColor[pointer] = argb; }
    void setRetryParams(float delay) { retryDelay = delay; }
    float getRetryDelay() const { return retryDelay; }
    void setEndView(const RozAva::Vector2& position, float zoom);
    const RozAva::Vector2* getEndView() const { return endView.get(); }
    float getEndViewZoom() const { return endViewZoom; }
    float getLevelZoom() const { return levelZoom; }
    float getInitialCameraZoom() const { return initialCameraZoom; }

    // --- pointers: hovering, picking up, dragging and letting go ------------
    static const float gMarkerScales[13];
    static constexpr int kMaxDragStrands = 4;

    // A press of pointer j picks up its selection candidate. True when no
    // drag started, so the press is left to other handling. The object under
    // the press is the flow's hit test at the press's position (null for
    // none), made once by the caller.
    bool tryDraggingSelectionCandidate(int j, Dez::SceneObject* objectUnderPress);
    // The same at pointer j's current position, for presses made by scripts
    // rather than input events.
    bool tryDraggingSelectionCandidate(int j);
    void SetDragBall(int j, MubBall* ball, bool afterDetach);
    // Refreshes the candidate of pointer j; a ball given forces it.
    void updateSelectionCandidate(int j, MubBall* forced);
    MubBall* getMubBallAt(float x, float y, bool wantAttached, bool wantUnattached, bool anyDraggability,
                          bool onFireOnly, bool ignoreDistance);
    void updateDragBall(int j);
    void releaseDragBall(int j, const RozAva::Vector2& position, bool attach);
    // Moves a snapping-back detachment strand toward its ball, and ends it.
    void updateDetachmentStrand(int j);
    // Removes every strand of the ball.
    void detachBall(MubBall* ball, bool releaseNeighbours);
    // A ball landing on a strand hands its momentum to the strand's balls.
    void transferMomentum(MubBall* ball, MubStrand* strand);
    float getSelectionMarkerScale(int j) const { return gMarkerScales[markerScaleIndex[j]]; }
    int getSelectionMarkerIndex(int j) const { return markerScaleIndex[j]; }
    void advanceSelectionMarkerScale(int j);
    // One update's step of pointer j's marker (run by the tick).
    void updateSelectionMarkerScale(int j);
    // False when mouse j is disabled or disconnected; the position is copied anyway.
    bool getMouseWorldPosForSceneCam(int j, RozAva::Vector2& out) const;
    bool getMouseWorldPosForTankCam(int j, RozAva::Vector2& out) const;
    unsigned int getCursorColor(int j) const;
    void createDetachmentStrand(int j, MubBall* ball);
    void destroyDetachmentStrand(int j);
    void removeDragStrands(int j);
    void setStrandsHilited(MubBall* ball, bool on);
    void releaseAttachedBall(int j);
    MubBall* getDragBall(int j) const { return dragBall[j]; }
    int getDragStrandCount(int j) const { return dragStrandCount[j]; }
    MubStrand* getDragStrand(int j, int i) const { return dragStrands[j][i]; }
    DetachmentStrand* getDetachmentStrand(int j) const { return detachmentStrand[j]; }
    bool isDragAfterDetach(int j) const { return dragAfterDetach[j]; }
    float getFlingZoomFactor() const { return flingZoomFactor; }

    // --- strand targets and snapping -----------------------------------------
    // Fills the four slots with the balls a released ball would join, nearest
    // first; returns how many of them to use.
    int getDragStrandTargets(MubBall* ball, MubBall** targets);
    int cullToTwoStrandTargets(MubBall* ball, MubBall** targets, int count);
    bool isLegalConnection(MubBall* ball, MubBall* a, MubBall* b);
    int cullToSingleStrandTarget(MubBall** targets, int count);
    int cullToMoreThanTwoStrandTargets(MubBall* ball, MubBall** targets, int count);
    // Drops the targets whose strand touches geometry; returns how many stay.
    int eliminateGeomIntersectingDragStrands(int n, MubStrand** strands, MubBall** targets);
    // The walkable strand under the point, null when none.
    MubStrand* getClimbStrand(const RozAva::Vector2& point);
    static float getVanishingFactor(MubStrand* strand);
    static void updateVanishingFactors(MubStrand** strands, int n);
    // A ball that attaches by itself joins the structure when it can.
    void tryAttach(MubBall* ball);
    void snapDragBall(int j, const RozAva::Vector2& position);
    static RozAva::Vector2 snapToCircle(const RozAva::Vector2& centre, float radius, const RozAva::Vector2& toward);
    bool getSnapPosition(int j, const RozAva::Vector2& wanted, MubStrand** strands, int n, RozAva::Vector2& out);
    void dropBallsBetween(MubBall* a, MubBall* b);

    // Level options the loader may set.
    bool singleStrandsEnabled = true;
    bool doubleStrandsEnabled = true;

    // --- HUD, camera, pause and whistles (LevelModelHud.cpp) ----------------------
    // Slides the letterbox bands one step and recomputes the clip rectangle
    // when they moved (or when forced).
    void updateClipRect(bool force);
    // The part of the surface the level draws in; the whole surface on the world map.
    const RozAva::Rect& getClipRect();
    float getLetterboxAmount() const { return letterboxAmount; }
    void addRetryButton();
    void addMenuButton();
    Dez::ButtonGroup* getUiButtonGroup();
    void updateRetryButtonPosition();
    void updateMenuButtonPosition();
    void setRetryAndMenuButtonsVisible(bool visible);
    void setRetryAndMenuButtonsEnabled(bool enabled);
    void toggleUI();
    void windowResized(int oldWidth, int oldHeight, int newWidth, int newHeight);
    void setStartTime();
    // Lights the retry button's text.
    void showRetry();
    // Edge panning, once per drawn frame; dt in update periods.
    void panView(float dt);
    void pause();
    void resume();
    void setContinueButtonClicked(bool clicked);
    // Calls the free balls to pointer j.
    void startWhistle(int j);
    void stopWhistle(int j);
    void stopAllWhistles();
    bool isWhistling() const;
    bool isWhistling(int j) const { return j >= 0 && j < kPointerCount && whistling[j]; }
    // With start, picks a whistle sound no pointer plays and gives it to j
    // ("" when all play); without, takes j's sound back.
    std::string getWhistleSound(int j, bool start);
    float getBallSpeedFactorTarget() const { return ballSpeedFactorTarget; }
    // A floating text for the caller to run; null without a scene.
    std::unique_ptr<TextEffect> createTextEffect(const char* fontId, const Dez::UString& text, const char* animation,
                                                 float x, float y, bool looping, float scale, uint32_t color,
                                                 float maxWidth, float rotation);

    // Values other parts of the game read and set directly.
    using LevelModelValues::allowSkip;
    using LevelModelValues::ballsCollected;
    using LevelModelValues::ballsRequired;
    using LevelModelValues::continueButtonClicked;
    using LevelModelValues::exitGoalReached;
    using LevelModelValues::exitReachable;
    using LevelModelValues::halted;
    using LevelModelValues::snapDistance;
    using LevelModelValues::strandGeom;
    using LevelModelValues::textColor;
    using LevelModelValues::textEffectsEnabled;
    using LevelModelValues::zoomEnabled;

    Dez::Sound* loopSound = nullptr;
    bool whistling[kPointerCount] = {};
    // Per pointer: the ball it holds.
    MubBall* dragBall[kPointerCount] = {};
    // Preview strands are being tested against the geometry: contacts only
    // mark the strands they touch.
    bool checkingStrandGeom = false;
    // The scene of the end-of-level tank; none until the level has one.
    std::unique_ptr<Dez::Scene> tankScene;
    Dez::ButtonGizmo* retryButton = nullptr;
    Dez::ButtonGizmo* menuButton = nullptr;

private:
    LevelHost* host;
    // HUD steps of the tick
    void tickRetryHighlight();
    void tickWhistles();
    void placeButton(Dez::ButtonGizmo* button, bool right);
    bool restsOnSomethingToClick(const RozAva::Vector2& screen);
    // The counter, the buttons and the gauge where the current surface puts them.
    void placeHud();
    void startWhistleEffect(int j, const RozAva::Vector2& at);
    void rootPathValuesAt(MubBall* ball);

    void checkFirstTick();
    void tickBalls(std::vector<MubBall*>& walkers, float bounds[4]);
    void putWalkersOnStrands(const std::vector<MubBall*>& walkers);
    void storeMouseWorldPositions();
    void easeZoom();
    void tickTickables();
    void easeBallSpeedFactor();
    void spreadDiscoveryFrom(MubBall* ball);
    void releaseInnerBall(MubStrand* strand);
    void releaseFirstDragOfEither(MubBall* end0, MubBall* end1);
    // Takes the strand out of the first pointer's previews that hold it.
    void forgetPreviewStrand(MubStrand* strand);
    void stopQuake();
    void recordEvent(CollisionEvent::CollisionType type, ZezuZod::World* world, ZezuZod::Body* first,
                     ZezuZod::Body* second, const RozAva::Vector2& point, const RozAva::Vector2& normal, float depth);
    bool filterBallBall(ZezuZod::World* world, MubBall* a, MubBall* b, const RozAva::Vector2& point,
                        const RozAva::Vector2& normal, float depth);

    // The level's own tick steps for its exit, pipe and tank.
    void setUpTankAndGoals();
    bool captureAtExit(MubBall* ball);
    void sendFinishedPipeBallToTank(MubBall* ball);
    void runEndTests();
    bool canCapture(MubBall* ball);
    void showCaptureText();
    bool capturedHarderBallGoal();
    // The copy constructor's steps (LevelModelCopy.cpp).
    void copyValues(LevelModel* source);
    void copyTank(LevelModel* source, RozAva::Cloneable::CopyMap& copies);
    void copyBalls(LevelModel* source, RozAva::Cloneable::CopyMap& copies);
    void copyPointers(LevelModel* source, RozAva::Cloneable::CopyMap& copies);
    void copyExit(LevelModel* source, RozAva::Cloneable::CopyMap& copies);
    // Gives the world the exit's suction field; a field the world refuses goes.
    void addExitForceField(ZezuZod::World& world, std::unique_ptr<ZezuZod::RadialForceField> field);
    void letGoOfEverything();
    void copyGizmosAndButtons(LevelModel* source, RozAva::Cloneable::CopyMap& copies);
    void copyHudButtons(LevelModel* source, RozAva::Cloneable::CopyMap& copies);
    void placeTimeBugsAfterUndo(LevelModel* previous, TimeBug* clickedBug);
    void updateExitPointer();
    void letFiresLight(MubBall* ball);
    void retargetTimeBugsNear(MubBall* ball);
    void removeStructure();
    // Takes every strand out of its world and deletes it with its inner ball.
    void deleteStrands();
    // A body of the level enters the world; without a world, or when the
    // world refuses it, the level keeps it.
    void placeIn(ZezuZod::World* world, std::unique_ptr<ZezuZod::Body> body);
    // The level keeps a body that no world holds.
    void keep(std::unique_ptr<ZezuZod::Body> body);
    // Hands over a body of the level, taken out of the world that holds it
    // or out of those the level keeps; null when it is neither.
    std::unique_ptr<ZezuZod::Body> release(ZezuZod::Body* body);

    // Dragging
    RozAva::Vector2 pointerWorldPosition(int j) const;
    float hitMargin(MubBall* ball) const;
    void loseCandidate(MubBall* old);
    void takeCandidate(int j, MubBall* ball, bool hadOld);
    void updateAttachedDragBall(int j, const RozAva::Vector2& target);
    void updateDetachedDragBall(int j, const RozAva::Vector2& target);
    void updateFlingingDragBall(int j, const RozAva::Vector2& target);
    void updateUnattachedDragBall(int j, const RozAva::Vector2& target, float maxSpeed, bool releasing, bool noGeom,
                                  bool force);
    void updateGhost(MubBall* ball, MubStrand* climbStrand, int previewsBefore);
    void makePreviewStrands(int j, MubBall* ball, MubBall** targets, int count, bool noGeom);
    void applyDragForce(MubBall* ball, const RozAva::Vector2& target);
    void releaseFlingBall(int j);
    void releaseUnattachedBall(int j, const RozAva::Vector2& position, bool attach);
    void keepPreviews(int j, MubBall* ball);
    void absorbIntoStrand(MubBall* ball, MubStrand* strand);
    void attachReleasedBall(MubBall* ball, float recordedDistance);
    bool corporationStructureIsEmpty(int j) const;
    void showCloserText(MubBall* ball, float distanceToExit, float height);
    // Strand targets
    void dropTargetsBehindGeometry(MubBall* ball, MubBall** targets, int& count);
    MubStrand* makeRealStrand(BallTemplate* type, MubBall* from, MubBall* to);

    // The level's balls and strands, in the order they came. A world owns
    // those it holds, so these lists only observe; the level owns the others
    // in outsideWorlds: balls in the pipe, dead balls, balls carried inside a
    // strand, and what came while the level had no world.
    std::vector<MubBall*> balls;
    std::vector<MubBall*> deadBalls;
    std::vector<MubBall*> tankBalls;
    std::vector<MubStrand*> strands;
    std::vector<std::unique_ptr<ZezuZod::Body>> outsideWorlds;
    std::vector<std::unique_ptr<RozAva::Tickable>> tickables;
    std::vector<CollisionEvent> collisionEvents;
    std::unique_ptr<RozAva::Function> quakeCurve;
    float quakeStartTime = -1.0f;
    int discoveryIndex = 0;
    float towerTop = -3.4028235e38f;
    std::unique_ptr<LevelExit> exit;
    std::unique_ptr<Pipe> pipe;
    MubBall* selectionCandidate[kPointerCount] = {};
    int markerScaleIndex[kPointerCount] = {};
    MubStrand* dragStrands[kPointerCount][kMaxDragStrands] = {};
    int dragStrandCount[kPointerCount] = {};
    // Held by the level's world (kept in outsideWorlds while there is none).
    DetachmentStrand* detachmentStrand[kPointerCount] = {};
    bool dragAfterDetach[kPointerCount] = {};
    RozAva::Vector2 sceneMouseWorldPos[kPointerCount];
    RozAva::Vector2 tankMouseWorldPos[kPointerCount];
    float ballSpeedFactorTarget = 1.0f;
    float ballSpeedFactor = 1.0f;
    SceneFactory::SceneHandle scene;
    std::unique_ptr<RozAva::Tickable> cameraAnim;
    std::vector<TimeBug*> timeBugs;  // objects of the scene, which owns them
    std::unique_ptr<ExitPointer> exitPointer;

    std::vector<std::unique_ptr<Fire>> fires;
    std::vector<std::unique_ptr<EndCriteria>> endCriteria;
    std::unique_ptr<SuckEffect> suckEffect;
    // Held by the level's world, which deletes it as the level takes it out.
    ZezuZod::RadialForceField* exitForceField = nullptr;
    std::unique_ptr<TankGizmo> tankGizmo;
    std::unique_ptr<CollectedGizmo> collectedGizmo;
    std::unique_ptr<RozAva::Vector2> endView;

    Dez::ButtonGroup* uiButtonGroup = nullptr;  // in the scene
    bool whistleEffectMissingLogged = false;
    bool whistleSoundMissingLogged = false;
};
