#pragma once

#include <string>
#include <vector>

#include "engine/core/Tickable.h"
#include "engine/core/Vector2.h"

class BallTemplate;
class DetachmentStrand;
class LevelExit;
class MubBall;
class MubStrand;
class Pipe;
class Rez;
class TimeBug;

namespace Dez {
class Scene;
class Sound;
}  // namespace Dez

// A running level: the level being played, an island map or the world map.
// This holds what the game flow uses of a level (its scene, opening camera,
// music, undo settings and switches); the simulation itself is built on it.
class LevelModel {
public:
    static constexpr int kMaxTimeBugs = 5;
    static constexpr int kPointerCount = 4;
    static Rez* spRezInstance;
    static void init();

    // The loader passes false; true leaves out the exit pointer.
    explicit LevelModel(bool noExitPointer);
    // An undo point of the source level.
    explicit LevelModel(LevelModel* source);
    virtual ~LevelModel();
    LevelModel(const LevelModel&) = delete;
    LevelModel& operator=(const LevelModel&) = delete;

    // One update of the level; a halted level stands still.
    bool tick();

    void setScene(Dez::Scene* scene, bool menuButton, bool retryButton);
    Dez::Scene* getScene() const { return scene; }

    // The opening camera script, owned by the level until the flow model
    // queues it and clears the level's reference.
    void setCameraAnim(RozAva::Tickable* anim) { cameraAnim = anim; }
    RozAva::Tickable* getCameraAnim() const { return cameraAnim; }
    void setInitialCameraPosition(const RozAva::Vector2& p) { initialCameraPosition = p; }
    const RozAva::Vector2& getInitialCameraPosition() const { return initialCameraPosition; }
    void setInitialCameraZoom(float zoom) { initialCameraZoom = zoom; }
    void setLevelZoom(float zoom) { levelZoom = zoom; }

    void setMusicId(const std::string& id) { musicId = id; }
    const std::string& getMusicId() const { return musicId; }

    void setTimeBugProbability(float p) { timeBugProbability = p; }
    float getTimeBugProbability() const { return timeBugProbability; }
    bool canAddTimeBug() const { return timeBugCount < kMaxTimeBugs; }
    void addTimeBug(const RozAva::Vector2& position);
    void notifyUndo(LevelModel* previous, TimeBug* clickedBug);

    void setPanningEnabled(bool enabled) { panningEnabled = enabled; }
    bool isPanningEnabled() const { return panningEnabled; }
    // Also forgets every pointer's candidate.
    void setBallSelectionEnabled(bool enabled);
    bool isBallSelectionEnabled() const { return ballSelectionEnabled; }
    void setLetterboxed(bool on, bool atOnce);
    bool isLetterboxed() const { return letterboxed; }

    // Balls and strands: the level owns them from here on.
    void add(MubBall* ball);
    void add(MubStrand* strand);
    // Takes the ball out of the list and the world; it is not deleted.
    void removeBall(MubBall* ball);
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
    void setExit(LevelExit* exit, bool intense);
    LevelExit* getExit() const { return exit; }
    void setPipe(Pipe* pipe);
    Pipe* getPipe() const { return pipe; }

    // Balls walk and climb at this factor, eased toward its target each tick.
    void setBallSpeedFactor(float factor) { ballSpeedFactorTarget = factor; }
    float getBallSpeedFactor() const { return ballSpeedFactor; }

    // The ball a press of pointer j would pick up.
    MubBall* getSelectionCandidate(int j) const { return selectionCandidate[j]; }
    void setSelectionCandidate(int j, MubBall* ball) { selectionCandidate[j] = ball; }

    // --- pointers: hovering, picking up, dragging and letting go ------------
    static const float gMarkerScales[13];
    static constexpr int kMaxDragStrands = 4;

    // True when no drag started, so the press is left to other handling.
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
    // False when mouse j is disabled or disconnected; the position is copied anyway.
    bool getMouseWorldPosForSceneCam(int j, RozAva::Vector2& out) const;
    bool getMouseWorldPosForTankCam(int j, RozAva::Vector2& out) const;
    unsigned int getCursorColor(int j) const;
    void setCursorColor(int j, unsigned int color) { cursorColor[j] = color; }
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

    // Stand-ins until the level's tick, its exit and its HUD are built.
    void removeStrand(MubStrand* strand, bool forgetPreview, bool releaseDrags);
    void putOnStrand(MubBall* ball, MubStrand* strand);
    void squirt(BallTemplate* type, const RozAva::Vector2& position, const RozAva::Vector2& velocity, int count);
    void updateWalkingMap();
    void showTextEffect(const char* fontId, const std::string& text, const char* animation, float x, float y,
                        float maxWidth, float rotation, float scale);
    float towerTop = -3.4028235e38f;
    float exitDistance = 1e8f;
    bool exitReachable = false;

    // Level options the loader sets.
    float snapDistance = 0.0f;
    bool strandGeom = false;
    bool textEffectsEnabled = true;
    unsigned int textColor = 0xFFFFFFFF;
    bool singleStrandsEnabled = true;
    bool doubleStrandsEnabled = true;
    // Set only while temporary strands are tested against geometry.
    bool checkingStrandGeom = false;

    void addRetryButton();
    void stopAllWhistles();
    void windowResized(int oldWidth, int oldHeight, int newWidth, int newHeight);
    void updateClipRect(bool force);

    Dez::Sound* loopSound = nullptr;
    bool zoomEnabled = false;
    bool halted = false;
    bool allowSkip = true;
    bool exitGoalReached = false;
    bool continueButtonClicked = false;
    // The scene of the end-of-level tank; none until the level has one.
    Dez::Scene* tankScene = nullptr;

private:
    void easeBallSpeedFactor();

    // Dragging
    void storeMouseWorldPositions();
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

    std::vector<MubBall*> balls;
    std::vector<MubStrand*> strands;
    LevelExit* exit = nullptr;
    Pipe* pipe = nullptr;
    MubBall* selectionCandidate[kPointerCount] = {};
    MubBall* dragBall[kPointerCount] = {};
    int markerScaleIndex[kPointerCount] = {};
    MubStrand* dragStrands[kPointerCount][kMaxDragStrands] = {};
    int dragStrandCount[kPointerCount] = {};
    DetachmentStrand* detachmentStrand[kPointerCount] = {};  // owned, in the world
    bool dragAfterDetach[kPointerCount] = {};
    unsigned int cursorColor[kPointerCount] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    RozAva::Vector2 sceneMouseWorldPos[kPointerCount];
    RozAva::Vector2 tankMouseWorldPos[kPointerCount];
    float flingZoomFactor = 1.0f;
    float ballSpeedFactorTarget = 1.0f;
    float ballSpeedFactor = 1.0f;
    Dez::Scene* scene = nullptr;
    RozAva::Tickable* cameraAnim = nullptr;
    RozAva::Vector2 initialCameraPosition;
    float initialCameraZoom = 1.0f;
    float levelZoom = 1.0f;
    std::string musicId;
    float timeBugProbability = 0.3f;
    int timeBugCount = 0;
    bool panningEnabled = true;
    bool ballSelectionEnabled = true;
    bool letterboxed = false;
};
