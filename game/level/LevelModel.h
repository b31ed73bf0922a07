#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Cloneable.h"
#include "engine/core/Tickable.h"
#include "engine/core/UString.h"
#include "engine/core/Vector2.h"

class CollectedGizmo;
class EndCriteria;
class Fire;
class LevelExit;
class MubBall;
class MubStrand;
class Pipe;
class Rez;
class SuckEffect;
class TankGizmo;
class TimeBug;

namespace Dez {
class ButtonGizmo;
class Scene;
class Sound;
}  // namespace Dez

namespace ZezuZod {
class RadialForceField;
}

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
    void setBallSelectionEnabled(bool enabled) { ballSelectionEnabled = enabled; }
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
    // The exit comes with its suck effect, its (switched off) suction field
    // and the collected counter.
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
    // Lights the retry button when the level can no longer be finished.
    void checkIfPlayerIsStranded();
    void addEndCriteria(EndCriteria* goal);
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
    TankGizmo* getTankGizmo() const { return tankGizmo; }
    SuckEffect* getSuckEffect() const { return suckEffect; }
    ZezuZod::RadialForceField* getExitForceField() const { return exitForceField; }
    CollectedGizmo* getCollectedGizmo() const { return collectedGizmo; }
    int getPipeHitCount() const { return pipeHitCount; }

    // A floating text in the level's scene, run and deleted by the level.
    void showTextEffect(const char* fontId, const Dez::UString& text, const char* animation, float x, float y,
                        float maxWidth, float rotation, float scale);
    int getTickableCount() const { return int(tickables.size()); }

    // Fires belong to the level and burn in its scene.
    void add(Fire* fire);
    void removeFire(Fire* fire);
    int getFireCount() const { return int(fires.size()); }
    Fire* getFire(int i) const { return fires[size_t(i)]; }

    void setAlwaysLetterboxed(bool on) { alwaysLetterboxed = on; }
    bool isAlwaysLetterboxed() const { return alwaysLetterboxed; }
    void setCursorColor(int pointer, uint32_t argb) { cursorColor[pointer] = argb; }
    uint32_t getCursorColor(int pointer) const { return cursorColor[pointer]; }
    void setRetryParams(float delay) { retryDelay = delay; }
    float getRetryDelay() const { return retryDelay; }
    void setEndView(const RozAva::Vector2& position, float zoom);
    const RozAva::Vector2* getEndView() const { return endView.get(); }
    float getEndViewZoom() const { return endViewZoom; }
    float getLevelZoom() const { return levelZoom; }
    float getInitialCameraZoom() const { return initialCameraZoom; }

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
    int ballsRequired = 1;
    int ballsCollected = 0;
    bool strandGeom = false;
    bool textEffectsEnabled = true;
    float snapDistance = 0.0f;
    uint32_t textColor = 0xFFFFFFFF;
    Dez::ButtonGizmo* retryButton = nullptr;
    Dez::ButtonGizmo* menuButton = nullptr;

private:
    void easeBallSpeedFactor();
    // The level's own tick steps for its exit, pipe and tank.
    void setUpTankAndGoals();
    bool captureAtExit(MubBall* ball);
    void sendFinishedPipeBallToTank(MubBall* ball);
    void runEndTests();
    bool canCapture(MubBall* ball);
    void showCaptureText();
    void lightRetryButtonIfStranded();
    void copyExitAndGoals(LevelModel* source, RozAva::Cloneable::CopyMap& copies);

    std::vector<MubBall*> balls;
    std::vector<MubStrand*> strands;
    LevelExit* exit = nullptr;
    Pipe* pipe = nullptr;
    MubBall* selectionCandidate[kPointerCount] = {};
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

    std::vector<MubBall*> tankBalls;
    std::vector<Fire*> fires;
    std::vector<RozAva::Tickable*> tickables;
    std::vector<std::unique_ptr<EndCriteria>> endCriteria;
    SuckEffect* suckEffect = nullptr;
    ZezuZod::RadialForceField* exitForceField = nullptr;
    bool exitReachable = false;
    bool exitLatched = false;
    int pipeHitCount = 0;
    TankGizmo* tankGizmo = nullptr;
    CollectedGizmo* collectedGizmo = nullptr;
    bool alwaysLetterboxed = false;
    uint32_t cursorColor[kPointerCount] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    float retryDelay = -1.0f;
    std::unique_ptr<RozAva::Vector2> endView;
    float endViewZoom = 1.0f;
};
