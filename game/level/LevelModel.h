#pragma once

#include <string>
#include <vector>

#include "engine/core/Cloneable.h"
#include "engine/core/Tickable.h"
#include "engine/core/Vector2.h"
#include "engine/scene/SceneListener.h"
#include "game/level/CollisionEvent.h"
#include "physics/CollisionListener.h"

class BallTemplate;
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

namespace RozAva {
class Function;
}

namespace ZezuZod {
class Body;
class World;
}  // namespace ZezuZod

// A running level: the level being played, an island map or the world map.
// It owns its balls and strands (and through its scene the physics world)
// and ticks them in a fixed order: walkers onto strands, discovery, the
// walking map, the earthquake and broken strands; after every physics step
// its collision rules act on the contacts the step recorded.
class LevelModel : public ZezuZod::CollisionListener, public Dez::SceneListener, public RozAva::Cloneable {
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

    // Collisions of the level's and the tank's worlds (LevelModelCollisions.cpp).
    bool handleCollision(ZezuZod::World* world, ZezuZod::Body* a, ZezuZod::Body* b, const RozAva::Vector2& point,
                         const RozAva::Vector2& normal, float depth) override;
    void handleCollisionsComplete(ZezuZod::World* world) override;
    void processCollisionEvents();
    void handleExplosion(ZezuZod::World* world, ZezuZod::Body* a, ZezuZod::Body* b, const RozAva::Vector2& normal,
                         float depth);
    void handleBallCollision(MubBall* ball, ZezuZod::Body* geometry, const RozAva::Vector2& normal, float depth);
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
    void objectRemoved(Dez::SceneObject*) override {}
    // A level is copied only by its copy constructor.
    RozAva::Cloneable* clone(CopyMap*) override { return nullptr; }
    void remap(CopyMap&) override {}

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
    void addTickable(RozAva::Tickable* t) { tickables.push_back(t); }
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
    // Per pointer: the ball it holds, and the preview strands of that ball.
    MubBall* dragBall[kPointerCount] = {};
    MubStrand* dragStrands[kPointerCount][4] = {};
    int dragStrandCount[kPointerCount] = {};
    bool whistling[kPointerCount] = {};
    RozAva::Vector2 sceneMouseWorldPos[kPointerCount];
    RozAva::Vector2 tankMouseWorldPos[kPointerCount];
    float flingZoomFactor = 1.0f;
    bool exitReachable = false;
    // Preview strands are being tested against the geometry: contacts only
    // mark the strands they touch.
    bool checkingStrandGeom = false;
    bool halted = false;
    bool allowSkip = true;
    bool exitGoalReached = false;
    bool continueButtonClicked = false;
    // The scene of the end-of-level tank; none until the level has one.
    Dez::Scene* tankScene = nullptr;

private:
    void checkFirstTick();
    void tickBalls(std::vector<MubBall*>& walkers, float bounds[4]);
    void putWalkersOnStrands(const std::vector<MubBall*>& walkers);
    void storeMouseWorldPositions();
    void easeZoom();
    void tickTickables();
    void easeBallSpeedFactor();
    void spreadDiscoveryFrom(MubBall* ball);
    void releaseInnerBall(MubStrand* strand);
    void stopQuake();
    bool isInOpenExit(MubBall* ball);
    void recordEvent(CollisionEvent::CollisionType type, ZezuZod::World* world, ZezuZod::Body* first,
                     ZezuZod::Body* second, const RozAva::Vector2& point, const RozAva::Vector2& normal, float depth);
    bool filterBallBall(ZezuZod::World* world, MubBall* a, MubBall* b, const RozAva::Vector2& point,
                        const RozAva::Vector2& normal, float depth);

    std::vector<MubBall*> balls;
    std::vector<MubBall*> deadBalls;
    std::vector<MubBall*> tankBalls;
    std::vector<MubStrand*> strands;
    std::vector<RozAva::Tickable*> tickables;
    std::vector<CollisionEvent> collisionEvents;
    float startTime = -1.0f;
    RozAva::Function* quakeCurve = nullptr;
    float quakeStartTime = -1.0f;
    float energy[3] = {0.0f, 0.0f, 0.0f};
    int discoveryIndex = 0;
    float exitDistance = 0.0f;
    float towerTop = -3.4028235e38f;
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
