#pragma once

#include <memory>
#include <string>

#include "engine/core/GameClock.h"
#include "engine/core/UString.h"
#include "engine/core/Vector2.h"

namespace Dez {
class Camera;
class Scene;
class SceneObject;
}  // namespace Dez

namespace RozAva {
class TickClock;
class Tickable;
}  // namespace RozAva

class EndCriteria;
class LevelModel;
class MubBall;
class TimeBug;

// What a level, its balls and its objects need from the game that plays it:
// the clocks, the flow's camera and pointers, undo and the move counter, and
// the few questions about the game's state a level asks. The game hands one to
// every level it makes, so that level code never reaches for the game object.
class LevelHost : public RozAva::GameClock {
public:
    // --- clocks ---
    virtual void setTimeFactor(float factor) = 0;
    // The clock as this update read it, which the level's balls and the
    // particles of its effects run on.
    virtual const RozAva::TickClock& getTickClock() const = 0;

    // --- the flow's view and pointers ---
    // The zoom at which a level fills the drawing surface.
    virtual float getBaseZoom() const = 0;
    // The camera of the scene the flow shows; null when none.
    virtual Dez::Camera* getCamera() const = 0;
    // The pointer that pans the view; -1 when none.
    virtual int getPrimaryMouseId() const = 0;
    // The topmost object of the shown scenes under a screen position.
    virtual Dez::SceneObject* getSceneObjectAt(const RozAva::Vector2& screen) = 0;
    virtual bool isSelectionCandidate(MubBall* ball) const = 0;
    // The cursor of pointer 0 turns white on the multi-player island.
    virtual bool isCursorOfFirstPointerWhite() const = 0;

    // --- the game's state ---
    // The level the game plays now; null when none.
    virtual LevelModel* getCurrentLevel() const = 0;
    virtual bool isPlayingLevel() const = 0;
    virtual bool isShowingIsland() const = 0;
    virtual bool isShowingWorld() const = 0;
    // A status message or the undelete question covers the level.
    virtual bool isShowingMessage() const = 0;
    virtual bool isControllerPaused() const = 0;
    virtual bool isLevelEnding() const = 0;
    virtual bool inCorporationTower() const = 0;
    // Refreshes the tower's figures and sends its stat when due (or at once
    // when forced).
    virtual void updateCorporationTower() = 0;
    virtual void sendCorporationTowerStat(bool force) = 0;
    // Puts the seed tower into a corporation level whose tower has no strands.
    virtual void seedCorporationTower(LevelModel* level) = 0;
    // The balls the shown island asks for the harder goal of the level; -1
    // when the island does not list the level or sets none.
    virtual int getHarderBallGoal(const std::string& levelId) const = 0;
    // The exit has what the level requires: the continue button drops in.
    virtual void dropContinueButton() = 0;
    // A goal of the level is met: the game ends the level its way.
    virtual void endCriteriaMet(EndCriteria* goal, const std::string& levelId) = 0;
    // An object left a level's scene: no pointer may keep it.
    virtual void sceneObjectRemoved(Dez::SceneObject* object) = 0;
    // The level leaves: the dialogs shown over its scene go with it.
    virtual void releaseDialogsFrom(Dez::Scene* scene) = 0;
    // The scene drawn over everything, where the undo flash plays; null when none.
    virtual Dez::Scene* getOverlayScene() const = 0;
    // The fourth island is the one shown and the current player may play its
    // first level: sign posts take the later islands' look.
    virtual bool isFourthIslandOpenToPlayer() const = 0;
    // Plays a movie of a sign's dialogue, showing the page's text, after what
    // the game has queued; one that waits for a click loops until it comes.
    virtual void queueDialogueMovie(const std::string& movie, const Dez::UString& page, bool untilClick) = 0;

    // The debug view a level file may ask for.
    virtual void setVisualDebug(bool on) = 0;
    virtual bool isVisualDebug() const = 0;

    // --- undo and moves ---
    virtual void countMove() = 0;
    // Takes the undo point a pick-up by the pointer may keep.
    virtual void captureUndoPoint(int mouse) = 0;
    virtual void keepUndoPoint(int mouse, MubBall* ball) = 0;
    virtual void discardUndoPoint(int mouse) = 0;
    virtual bool canUndo() const = 0;
    virtual void undo(TimeBug* timeBug) = 0;
    // The undo flash slows time from its first tick until time runs normally again.
    virtual void undoEffectStarted() = 0;
    virtual void undoEffectEnded() = 0;
    virtual bool isUndoEffectInProgress() const = 0;
    virtual bool isGameMenuAllowed() const = 0;

    // Runs the action after the ones the game has queued; the game owns it.
    virtual void queueTickable(std::unique_ptr<RozAva::Tickable> action) = 0;
};
