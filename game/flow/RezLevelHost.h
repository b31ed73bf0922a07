/*
 * Gives level code one interface to the running game, so a level depends on LevelHost and not on
 * Rez. The object keeps nothing but a reference to the game, so there is no second copy of flow,
 * camera or undo state to hold in step. Rez is only declared here, which keeps its header out of
 * the files that include this one.
 */
#pragma once

#include "game/level/LevelHost.h"

class Rez;

// The game object as the host of the levels it makes: each question goes to
// the game object, its flow model or its controller, whichever holds the answer.
class RezLevelHost : public LevelHost {
public:
    // Only binds the reference and calls nothing on the game, so the host may be made while the
    // game object is still being constructed.
    explicit RezLevelHost(Rez& game) : game(game) {}

    float getGameTime() const override;
    float getAppTime() const override;
    float getTimeFactor() const override;
    int getUpdateCount() const override;
    void setTimeFactor(float factor) override;
    const RozAva::TickClock& getTickClock() const override;

    float getBaseZoom() const override;
    Dez::Camera* getCamera() const override;
    int getPrimaryMouseId() const override;
    Dez::SceneObject* getSceneObjectAt(const RozAva::Vector2& screen) override;
    bool isSelectionCandidate(MubBall* ball) const override;
    bool isCursorOfFirstPointerWhite() const override;

    LevelModel* getCurrentLevel() const override;
    bool isPlayingLevel() const override;
    bool isShowingIsland() const override;
    bool isShowingWorld() const override;
    bool isShowingMessage() const override;
    bool isControllerPaused() const override;
    bool isLevelEnding() const override;
    bool inCorporationTower() const override;
    void updateCorporationTower() override;
    void sendCorporationTowerStat(bool force) override;
    void seedCorporationTower(LevelModel* level) override;
    int getHarderBallGoal(const std::string& levelId) const override;
    void dropContinueButton() override;
    void endCriteriaMet(EndCriteria* goal, const std::string& levelId) override;
    void sceneObjectRemoved(Dez::SceneObject* object) override;
    void releaseDialogsFrom(Dez::Scene* scene) override;
    Dez::Scene* getOverlayScene() const override;
    bool isFourthIslandOpenToPlayer() const override;
    void queueDialogueMovie(const std::string& movie, const Dez::UString& page, bool untilClick) override;

    void setVisualDebug(bool on) override;
    bool isVisualDebug() const override;

    void countMove() override;
    void captureUndoPoint(int mouse) override;
    void keepUndoPoint(int mouse, MubBall* ball) override;
    void discardUndoPoint(int mouse) override;
    bool canUndo() const override;
    void undo(TimeBug* timeBug) override;
    void undoEffectStarted() override;
    void undoEffectEnded() override;
    bool isUndoEffectInProgress() const override;
    bool isGameMenuAllowed() const override;

    // The unique_ptr is taken by value: the caller gives the action up and must not use it after
    // the call.
    void queueTickable(std::unique_ptr<RozAva::Tickable> action) override;

private:
    // Not owned. The game must outlive this host and whatever still calls through it.
    Rez& game;
};
