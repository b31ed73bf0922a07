#pragma once

#include <string>
#include <vector>

#include "engine/core/Tickable.h"
#include "engine/core/Vector2.h"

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

    // The structure string: the level's balls and strands as text records,
    // "b:type:x:y:vx:vy" and "s:type:i0:i1:k:length:holds", joined by ':'.
    std::string deconstitute();
    // Replaces the balls and strands by those of a structure string; a
    // non-empty typeOverride replaces the type of every record.
    void reconstitute(const std::string& structure, const std::string& typeOverride);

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
    // Strands made by the level carry their collision box.
    bool strandGeom = false;

private:
    void easeBallSpeedFactor();
    void removeStructure();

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
};
