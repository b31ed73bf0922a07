/*
 * Passes what a level asks or reports on to the game object, and through it to the flow model, the
 * input controller and the current profile. The model is read from the game at each call and not
 * kept here, so the answers follow the model as it comes and goes. While there is none, questions
 * about it get a neutral answer (false, null, -1 or a zoom of 1) and requests to it do nothing.
 * Clock and corporation tower calls go straight to the game object, without a model check here.
 */
#include "game/flow/RezLevelHost.h"

#include "game/flow/ClickWaiter.h"
#include "game/flow/Controller.h"
#include "game/flow/IslandLevelMarker.h"
#include "game/flow/IslandModel.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/profile/PlayerProfile.h"

float RezLevelHost::getGameTime() const {
    return game.getGameTime();
}

float RezLevelHost::getAppTime() const {
    return game.getAppTime();
}

float RezLevelHost::getTimeFactor() const {
    return game.getTimeFactor();
}

int RezLevelHost::getUpdateCount() const {
    return game.getUpdateCount();
}

// Changes the factor of the whole game's clock, not just that of the calling level.
void RezLevelHost::setTimeFactor(float factor) {
    game.setTimeFactor(factor);
}

// Handed out as const, so levels can read the clock but the reading stays with the game's update.
const RozAva::TickClock& RezLevelHost::getTickClock() const {
    return game.getTickClock();
}

float RezLevelHost::getBaseZoom() const {
    return game.model ? game.model->getBaseZoom() : 1.0f;
}

Dez::Camera* RezLevelHost::getCamera() const {
    return game.model ? game.model->getCamera() : nullptr;
}

// Pointers are numbered from 0, so -1 names none of them.
int RezLevelHost::getPrimaryMouseId() const {
    return game.model ? game.model->getPrimaryMouseId() : -1;
}

Dez::SceneObject* RezLevelHost::getSceneObjectAt(const RozAva::Vector2& screen) {
    return game.model ? game.model->getSceneObjectAt(screen) : nullptr;
}

bool RezLevelHost::isSelectionCandidate(MubBall* ball) const {
    return game.isSelectionCandidate(ball);
}

// Needs both the island that starts with "HelloWorld" and a second player; one player alone on
// that island gets false.
bool RezLevelHost::isCursorOfFirstPointerWhite() const {
    return game.island4loaded() && game.getPlayerCount() > 1;
}

LevelModel* RezLevelHost::getCurrentLevel() const {
    return game.model ? game.model->getLevelModel() : nullptr;
}

// This and the next two questions compare the same model state with different values, so at most
// one is true at a time, and none is without a model.
bool RezLevelHost::isPlayingLevel() const {
    return game.model && game.model->getState() == Model::STATE_LEVEL;
}

bool RezLevelHost::isShowingIsland() const {
    return game.model && game.model->getState() == Model::STATE_ISLAND;
}

bool RezLevelHost::isShowingWorld() const {
    return game.model && game.model->getState() == Model::STATE_WORLD;
}

// The same two pop-ups that keep Escape from opening the game menu in Rez::handleEscapeKey().
bool RezLevelHost::isShowingMessage() const {
    return game.model && (game.model->isShowingStatusMessage() || game.model->isShowingConfirmUndelete());
}

bool RezLevelHost::isControllerPaused() const {
    return game.isControllerPaused();
}

bool RezLevelHost::isLevelEnding() const {
    return game.isLevelEnding();
}

bool RezLevelHost::inCorporationTower() const {
    return game.inRezCorp();
}

void RezLevelHost::updateCorporationTower() {
    game.updateRezCorp();
}

void RezLevelHost::sendCorporationTowerStat(bool force) {
    game.sendSetKezcStat(force);
}

// Works on the level passed in, which need not be the current one.
void RezLevelHost::seedCorporationTower(LevelModel* level) {
    Rez::resetKezcStructure(level);
}

// The answer is -1 both without a model and for a level the island model does not list, so callers
// cannot tell the two apart.
int RezLevelHost::getHarderBallGoal(const std::string& levelId) const {
    if (!game.model) return -1;
    const IslandLevelMarker* entry = game.model->getIslandModel().getLevel(levelId);
    return entry ? entry->getOcdBalls() : -1;
}

void RezLevelHost::dropContinueButton() {
    game.dropContinueButton();
}

void RezLevelHost::endCriteriaMet(EndCriteria* goal, const std::string& levelId) {
    if (Controller* controller = game.getController())
        controller->getLevelController().doEndCriteriaMet(goal, levelId, false);
}

void RezLevelHost::sceneObjectRemoved(Dez::SceneObject* object) {
    if (Controller* controller = game.getController()) controller->sceneObjectRemoved(object);
}

void RezLevelHost::releaseDialogsFrom(Dez::Scene* scene) {
    if (game.model) game.model->releaseDialogsFrom(scene);
}

Dez::Scene* RezLevelHost::getOverlayScene() const {
    return game.model ? game.model->getOverlayScene() : nullptr;
}

// Open means that the profile may play the island's first level. island4loaded() has to be tested
// before front() is taken: it establishes that the shown island has a first level and that it is
// the one meant.
bool RezLevelHost::isFourthIslandOpenToPlayer() const {
    PlayerProfile* profile = game.getCurrentProfile();
    if (!game.model || !profile || !game.island4loaded()) return false;
    return profile->isLevelPlayable(game.model->getIslandModel().getMarkers().front());
}

// The page reaches the movie as its SIGN_TEXT parameter. With untilClick the movie is queued in
// parallel together with a ClickWaiter, which the model takes over; otherwise it joins the
// ordinary queue with no waiter.
void RezLevelHost::queueDialogueMovie(const std::string& movie, const Dez::UString& page, bool untilClick) {
    if (!game.model) return;
    Model::MovieParams params{{"SIGN_TEXT", page}};
    if (untilClick) {
        game.model->queueMovieParallel(movie.c_str(), &params, true, std::make_unique<ClickWaiter>(), true);
    } else {
        game.model->queueMovie(movie.c_str(), &params, true, false, false);
    }
}

// Sets the value instead of counting up, so a single call with false ends the debug view however
// often it was turned on.
void RezLevelHost::setVisualDebug(bool on) {
    game.visualDebug = on ? 1 : 0;
}

bool RezLevelHost::isVisualDebug() const {
    return game.visualDebug > 0;
}

void RezLevelHost::countMove() {
    if (game.model) ++game.model->moveCount;
}

void RezLevelHost::captureUndoPoint(int mouse) {
    if (game.model) game.model->captureUndoPoint(mouse);
}

void RezLevelHost::keepUndoPoint(int mouse, MubBall* ball) {
    if (game.model) game.model->keepUndoPoint(mouse, ball);
}

void RezLevelHost::discardUndoPoint(int mouse) {
    if (game.model) game.model->discardUndoPoint(mouse);
}

bool RezLevelHost::canUndo() const {
    return game.model && game.model->canUndo();
}

void RezLevelHost::undo(TimeBug* timeBug) {
    if (game.model) game.model->undo(timeBug);
}

void RezLevelHost::undoEffectStarted() {
    if (game.model) game.model->handleUndoEffectStarted();
}

void RezLevelHost::undoEffectEnded() {
    if (game.model) game.model->handleUndoEffectEnded();
}

bool RezLevelHost::isUndoEffectInProgress() const {
    return game.model && game.model->isUndoEffectInProgress();
}

bool RezLevelHost::isGameMenuAllowed() const {
    return game.model && game.model->isGameMenuAllowed();
}

void RezLevelHost::queueTickable(std::unique_ptr<RozAva::Tickable> action) {
    // Without a game the action goes with the pointer.
    if (game.model) game.model->queueTickable(std::move(action));
}
