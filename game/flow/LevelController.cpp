/*
 * Drives the level being played: it turns pointer and key input into ball dragging, whistles and
 * camera movement, and turns messages into restarts, menus and departures. Nothing here keeps a
 * level pointer; each entry point looks the current level up through the flow model and copes with
 * finding none. Messages go to two more specific handlers first, then to the chain in
 * handleMessage. Leaving or restarting a level follows a fixed order: halt it, clear the old
 * queue, then queue the music fade and the next screen.
 */
#include "game/flow/LevelController.h"

#include <algorithm>
#include <memory>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Messenger.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/balls/MubBall.h"

#include "game/flow/LevelDialogs.h"
#include "game/flow/Controller.h"
#include "game/flow/Model.h"
#include "game/flow/MusicFader.h"
#include "game/flow/Pause.h"
#include "game/flow/Rez.h"
#include "game/level/EndCriteria.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/level/MouseAccess.h"
#include "game/ui/NukeGizmo.h"
#include "physics/LinearForceField.h"
#include "physics/World.h"

namespace {

Model* flowModel() {
    return Rez::instance()->model;
}

// Null when there is no model or no level, so callers need to test only the level.
LevelModel* currentLevel() {
    Model* model = flowModel();
    return model ? model->getLevelModel() : nullptr;
}

Controller* gameController() {
    return Rez::instance()->getController();
}

bool gamePaused() {
    Controller* controller = gameController();
    return controller && controller->isPaused();
}

void pauseGame() {
    if (Controller* controller = gameController()) controller->pause();
}

void resumeGame() {
    if (Controller* controller = gameController()) controller->resume();
}

// Asks the factory which id belongs to the level; empty when either is missing.
std::string levelIdOf(LevelModel* level) {
    LevelFactory* factory = LevelFactory::instance();
    return level && factory ? factory->getId(level) : std::string();
}

// Converts surface pixels to world coordinates at depth 0. Without a scene or camera the point
// comes back unchanged.
RozAva::Vector2 toLevelWorld(LevelModel* level, const RozAva::Vector2& p) {
    Dez::Scene* scene = level ? level->getScene() : nullptr;
    Dez::Camera* camera = scene ? scene->getCamera() : nullptr;
    return camera ? camera->screenToWorld(p, 0.0f) : p;
}

void sendMessage(const char* name) {
    if (RozAva::Messenger* messenger = RozAva::Messenger::instance()) messenger->sendMessage(name, nullptr, nullptr);
}

// A missing mouse becomes -1, which isPointer rejects.
int pointerOf(Dez::Mouse* mouse) {
    return mouse ? mouse->getId() : -1;
}

// Pointer ids are handed on to the level's per-pointer calls, so each handler checks the range 0
// to kPointerCount - 1 first.
bool isPointer(int m) {
    return m >= 0 && m < kPointerCount;
}

}  // namespace

bool LevelController::PlayerCursorDown(Dez::Mouse* mouse, const RozAva::Vector2& position, Dez::Mouse::Button button,
                                       int) {
    LevelModel* level = currentLevel();
    // Presses during a pause are swallowed, so no drag or whistle starts behind a dialog.
    if (gamePaused()) return true;
    if (!level || !level->isPanningEnabled()) return true;
    // Other buttons return false, unlike the ignored presses above.
    if (button != Dez::Mouse::BUTTON_LEFT) return false;
    const int m = pointerOf(mouse);
    if (!isPointer(m)) return true;
    // The press is handled where it happened, which the pointer may have
    // left by the time the queued event is replayed.
    const RozAva::Vector2 w = toLevelWorld(level, position);
    Dez::SceneObject* objectUnderPress = flowModel()->getSceneObjectAt(position);
    // The two ball lookups differ only in their flags; a hit in either one is enough to prevent
    // the whistle.
    const bool burningBall = level->getMubBallAt(w.x, w.y, true, true, true, true, false) != nullptr;
    const bool movableBall = level->getMubBallAt(w.x, w.y, true, true, false, false, false) != nullptr;
    // The whistle needs a press on empty space: no ball from either lookup, no scene object, and
    // the continue button not yet clicked.
    if (!burningBall && !objectUnderPress && !movableBall && !level->continueButtonClicked) level->startWhistle(m);
    // The drag is tried even after a whistle has started, and its result becomes the result of the
    // press.
    return level->tryDraggingSelectionCandidate(m, objectUnderPress);
}

bool LevelController::PlayerCursorUp(Dez::Mouse* mouse, const RozAva::Vector2& position, Dez::Mouse::Button button,
                                     int) {
    if (gamePaused() || button != Dez::Mouse::BUTTON_LEFT) return true;
    LevelModel* level = currentLevel();
    const int m = pointerOf(mouse);
    if (!level || !isPointer(m)) return true;
    // The release point is the position stored with the event, converted to world space; true asks
    // for the ball to be attached.
    level->releaseDragBall(m, toLevelWorld(level, position), true);
    // The whistle belongs to a pointer, so lifting one pointer leaves the others' whistles alone.
    level->stopWhistle(m);
    return true;
}

bool LevelController::PlayerKeyUp(wchar_t character, Dez::Keyboard::Key) {
    LevelModel* level = currentLevel();
    Dez::Environment* env = Dez::Environment::instance();
    if (!level || (env && env->isDebugEnabled())) return true;
    if (character == L'1') {
        level->doubleStrandsEnabled = true;
        RozAva::debugLog("double strands enabled\n");
    } else if (character == L'2') {
        level->singleStrandsEnabled = true;
        RozAva::debugLog("single strands enabled\n");
    }
    return true;
}

bool LevelController::PlayerMouseWheel(Dez::Mouse*, int delta) {
    Dez::Camera* camera = flowModel() ? flowModel()->getCamera() : nullptr;
    if (!camera) return true;
    // One wheel step changes the vertical speed by 10, and the clamp keeps it within -10 to 10:
    // from 4 a positive step gives 14, cut to 10, and a negative step then gives 0. Sideways speed
    // is reset to zero.
    const float vy = camera->getVel().y + (delta > 0 ? 10.0f : -10.0f);
    camera->setVel(RozAva::Vector2(0.0f, std::clamp(vy, -10.0f, 10.0f)));
    return true;
}

bool LevelController::PlayerCursorLeave(Dez::Mouse* mouse) {
    LevelModel* level = currentLevel();
    Dez::Camera* camera = flowModel() ? flowModel()->getCamera() : nullptr;
    const int m = pointerOf(mouse);
    if (!level || !camera || !isPointer(m)) return true;
    // The camera stops scrolling when the pointer leaves, unless that pointer is dragging a ball.
    if (!level->getDragBall(m)) camera->setTargetVel(RozAva::Vector2(0.0f, 0.0f));
    return true;
}

void LevelController::releaseDragBall(int pointer, const RozAva::Vector2& screenPosition, bool attach) {
    LevelModel* level = currentLevel();
    if (!level || !isPointer(pointer)) return;
    // Takes a surface position, as the input handlers do; the level itself works in world
    // coordinates.
    level->releaseDragBall(pointer, toLevelWorld(level, screenPosition), attach);
}

bool LevelController::isDraggingMouse() const {
    LevelModel* level = currentLevel();
    if (!level) return false;
    // One held ball on any pointer is enough.
    for (int j = 0; j < kPointerCount; ++j) {
        if (level->getDragBall(j)) return true;
    }
    return false;
}

void LevelController::restartLevelRightNow() {
    Model* model = flowModel();
    LevelModel* level = currentLevel();
    if (!model || !level) return;
    model->hideStatusMessage();
    level->halted = true;
    // The id is fetched while the level is still current, since playLevel below needs it to start
    // the same level again.
    const std::string id = levelIdOf(level);
    RozAva::debugLog("restarting level '%s'\n", id.c_str());
    model->clearUndoStack();
    // The queue is cleared before the fade and the new level are queued; clearing it later would
    // throw those steps away.
    model->clearQueue();
    model->hideGameMenu();
    model->setGameMenuAllowed(false);
    model->queueTickable(std::make_unique<MusicFader>(false, 1.0f, true));
    model->playLevel(id, true);
}

void LevelController::handleMessage(const std::string& name, RozAva::MessageSource* source,
                                    std::map<std::string, std::string>* params) {
    LevelModel* level = currentLevel();
    // Empty when there is no level; the handlers below receive it together with a null level.
    const std::string levelId = levelIdOf(level);
    // A handler that returns true has used up the message, so a name it claims never reaches the
    // chain below.
    if (handleMomMessage(name, level, levelId)) return;
    if (handleProfileMessage(name, source, level)) return;
    if (name == "continue") {
        // Ignored once the level is already ending, so the end sequence is not started twice.
        if (!levelEnding) handleContinue(level, levelId);
    } else if (name == "quit") {
        if (Dez::Environment* env = Dez::Environment::instance()) env->stopMainLoop();
    } else if (name == "backtoisland") {
        backToIsland(level, levelId);
    } else if (name == "restartlevel") {
        askRestartLevel();
    } else if (name == "undeleteconfirm") {
        confirmUndelete();
    } else if (name == "showocdcriteria") {
        showOcdCriteria(levelId);
    } else if (name == "hideocdcriteria") {
        hideOcdCriteria();
    } else if (name == "toggle_game_menu") {
        toggleGameMenu(level);
    } else if (name == "resumegame") {
        if (Model* model = flowModel()) model->hideGameMenu();
    } else if (name == "restartlevelrightnow") {
        restartLevelRightNow();
    } else if (name == "skiplevel") {
        skipLevel(level, levelId);
    } else if (name == "restartlevelyes") {
        // The game is resumed before the restart, so the pause held for the question does not
        // carry over.
        resumeGame();
        // The exit is closed only on a level that has a pipe.
        if (level && level->getPipe()) level->setExitReachable(false, true);
        restartLevelRightNow();
    } else if (name == "restartlevelno") {
        resumeGame();
        if (Model* model = flowModel()) model->hideStatusMessage();
    } else if (name == "pause") {
        // The retry and menu buttons are locked for as long as the pause lasts; "resume" unlocks
        // them.
        if (level) level->setRetryAndMenuButtonsEnabled(false);
        pauseGame();
    } else if (name == "resume") {
        if (level) level->setRetryAndMenuButtonsEnabled(true);
        resumeGame();
    } else if (name == "zoomout" || name == "exit") {
        if (!gamePaused()) {
            // The tower is stored first, while the corporation level is still the current one.
            storeTower();
            leaveForMap(source);
        }
    } else if (name == "open_nuke_cover" || name == "close_nuke_cover" || name == "nuke_kezc_tower") {
        handleNukeMessage(name, level);
    } else if (name == "submit_and_flush") {
        submitAndFlush(level, levelId, source, params);
    } else if (name == "deliverance_antigrav") {
        antigrav(level);
    } else if (name == "setlevelstarttime") {
        // Before its first tick a level has no start time, and that tick both
        // stamps it and sets up the tank and goals; stamping it earlier would
        // make the level skip that set-up.
        if (level && level->getStartTime() >= 0.0f) level->setStartTime();
    }
}

void LevelController::handleContinue(LevelModel* level, const std::string& levelId) {
    RozAva::debugLog("---> continue button clicked\n");
    if (!level) return;
    // Whistles still sounding are ended before the end-of-level sequence begins.
    level->stopAllWhistles();
    level->setContinueButtonClicked(true);
    doEndOfLevel(levelId, false);
}

void LevelController::backToIsland(LevelModel* level, const std::string& levelId) {
    Model* model = flowModel();
    RozAva::debugLog("aborting level '%s' (back to island)\n", levelId.c_str());
    if (level) {
        // The level is halted and its exit closed before anything else, so play does not go on
        // while the queued departure waits.
        level->halted = true;
        level->setExitReachable(false, true);
    }
    model->clearUndoStack();
    // Must come before the fade and the map are queued, or they would be lost with the old steps.
    model->clearQueue();
    model->setGameMenuAllowed(false);
    model->hideGameMenu();
    if (levelId == "ObservatoryObservationStation" || levelId == "GeneticSortingMachine" || levelId == "HelloWorld") {
        MusicFader fader(false, 1.0f, true);
        // For these three levels the fade is ticked once right here and a one-second pause takes
        // its place in the queue; for the others the fade itself is queued.
        fader.tick();
        model->queueTickable(std::make_unique<Pause>(1.0f));
    } else {
        model->queueTickable(std::make_unique<MusicFader>(false, 1.0f, true));
    }
    // A level no island lists, started on its own, has no island map to go
    // back to.
    if (model->getIslandLevelSlot()->get()) {
        model->showIslandMap(true);
    } else {
        RozAva::debugLog("no island map to go back to: to the world map\n");
        model->showWorld(true, true);
    }
}

void LevelController::leaveForMap(RozAva::MessageSource* source) {
    Model* model = flowModel();
    model->setGameMenuAllowed(false);
    // Keeps the button from sending the request again during the transition.
    if (auto* button = dynamic_cast<Dez::ButtonGizmo*>(source)) button->setEnabled(false);
    // Asks for the nuke cover to be closed; handleNukeMessage acts on this name.
    sendMessage("close_nuke_cover");
    model->queueTickable(std::make_unique<MusicFader>(false, 1.0f, true));
    if (LevelModel* level = currentLevel()) level->stopAllWhistles();
    Dez::Environment* env = Dez::Environment::instance();
    Dez::ResourceManager* resources = env ? env->getResourceManager() : nullptr;
    Dez::Sound* quake = resources ? resources->getSound("SOUND_GLOBAL_EARTHQUAKE") : nullptr;
    // The earthquake sound is stopped by hand so it does not play on over the map. A sound found
    // here implies that env is not null.
    if (quake && env->getSoundPlayer()) env->getSoundPlayer()->stopSound(quake);
    if (model->isKezcReturnsToIsland()) {
        // The flag was set by IslandController::playCorporationLevel and holds for one departure;
        // left set, it would also send a later departure to the island.
        model->setKezcReturnsToIsland(false);
        model->showIslandMap(true);
    } else {
        model->showWorld(true, true);
    }
}

void LevelController::antigrav(LevelModel* level) {
    Dez::Scene* scene = level ? level->getScene() : nullptr;
    ZezuZod::World* world = scene ? scene->getSimulation() : nullptr;
    // The cast gives null for a missing field and for one of another type, so levels without a
    // linear "reversalfield" are left unchanged.
    auto* field = world ? dynamic_cast<ZezuZod::LinearForceField*>(world->getForceFieldById("reversalfield")) : nullptr;
    if (!field) return;
    field->setForce(RozAva::Vector2(0.0f, 4.0f));
    field->setLinearDamping(0.1f);
}

// Leaving the corporation level uploads the tower at once and stores it in
// the profile.
void LevelController::storeTower() {
    Rez* rez = Rez::instance();
    // Makes the call harmless for ordinary levels, so "zoomout" and "exit" can make it without
    // asking which level is shown.
    if (!rez->inRezCorp()) return;
    rez->sendSetKezcStat(true);
    rez->persistRezCorpData();
}

void LevelController::handleNukeMessage(const std::string& name, LevelModel* level) {
    Dez::Scene* scene = level ? level->getScene() : nullptr;
    auto* nuke = scene ? dynamic_cast<NukeGizmo*>(scene->getObjectById("nukegizmo")) : nullptr;
    if (name == "open_nuke_cover") {
        // The cover opens only with at least three balls in the level.
        if (nuke && level->getMubBallCount() > 2) nuke->openNukeCover();
    } else if (name == "close_nuke_cover") {
        // Closing has no such condition, so it also works when the ball count has dropped.
        if (nuke) nuke->closeNukeCover();
    } else if (level) {
        // Balls still held are let go where they are, without attaching, before the tower is
        // nuked; no pointer keeps hold of one through it.
        for (int j = 0; j < kPointerCount; ++j) {
            if (MubBall* held = level->getDragBall(j)) level->releaseDragBall(j, held->getPosition(), false);
        }
        Rez::instance()->nukeKezcTower();
    }
}

void LevelController::toggleGameMenu(LevelModel* level) {
    Model* model = flowModel();
    // The menu keeps its state while the game is paused, an undo effect runs, the level has been
    // continued, the tower is shown or the undelete question is open.
    if (!model || gamePaused() || model->isUndoEffectInProgress() || (level && level->continueButtonClicked) ||
        Rez::instance()->inRezCorp() || model->isShowingConfirmUndelete())
        return;
    if (model->isGameMenuShowing()) {
        model->hideGameMenu();
    } else {
        model->showGameMenu();
    }
}
