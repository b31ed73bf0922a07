/*
 * Runs the flow between the world, island and level states and owns the levels, menus, cursors and
 * undo points behind them. queueState stores a state and queues an advancer; at the advancer's
 * turn nextState takes the oldest stored state and setState does its entry work. A new level must
 * wait in pendingLevelModel by then, as enterLevel moves it into currentLevelModel. During play
 * captureUndoPoint clones the level, keepUndoPoint or discardUndoPoint settles the clone, and undo
 * puts the latest kept one back. Movies and other timed steps run from the queues that
 * unconditionalTick advances.
 */
#include "game/flow/Model.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Messenger.h"
#include "engine/core/Random.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Drawable.h"
#include "engine/scene/InputFieldGizmo.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/content/SceneFactory.h"
#include "game/animation/ImageDrawable.h"
#include "game/animation/MovieFactory.h"
#include "game/animation/MoviePlayer.h"
#include "game/balls/MubBall.h"
#include "game/flow/GameMenuEnabler.h"
#include "game/flow/MessageSender.h"
#include "game/flow/MubCursor.h"
#include "game/flow/Controller.h"
#include "game/flow/MomGizmo.h"
#include "game/flow/PanningEnabler.h"
#include "game/flow/Rez.h"
#include "game/flow/StateAdvancer.h"
#include "game/flow/LoopingMovieStep.h"
#include "game/flow/TickableCanceller.h"
#include "game/flow/ZoomEnabler.h"
#include "game/level/LevelFactory.h"
#include "game/level/TankGizmo.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "game/ui/ProfileGizmo.h"

namespace {

Dez::Environment* env() {
    return Dez::Environment::instance();
}

Dez::SoundPlayer* soundPlayer() {
    return env()->getSoundPlayer();
}

// Without a factory the id is "unknown", which matches none of the ids this file tests for, so the
// level is treated as an ordinary one.
std::string levelId(LevelModel* level) {
    LevelFactory* factory = LevelFactory::instance();
    return factory ? factory->getId(level) : std::string("unknown");
}

void playLooping(const std::string& soundId) {
    if (!soundId.empty()) Dez::Environment::playSound(soundId.c_str(), true, 1.0f);
}

void fadeInLooping(Dez::Sound* sound) {
    if (sound && soundPlayer()) soundPlayer()->fadeIn(sound, 1.0f, true);
}

Dez::Camera* cameraOf(LevelModel* level) {
    return level && level->getScene() ? level->getScene()->getCamera() : nullptr;
}

}  // namespace

Model::Model() : overlayScene(std::make_unique<Dez::Scene>("_overlayScene", false)) {
    // No real cursor position equals FLT_MAX, so the first real one differs from what is stored
    // here.
    for (RozAva::Vector2& last : lastCursorPositions) last = RozAva::Vector2(FLT_MAX, FLT_MAX);
    if (RozAva::Messenger* messenger = RozAva::Messenger::instance()) messenger->addListener(this);
    // The harder-goal test of the current island asks this model's island.
    PlayerProfile::setShownIslandModel(&islandModel);
}

Model::~Model() {
    // Must be set before the queues are cancelled, because nextState reads it to ignore the
    // advances that the cancelling sets off.
    tearingDown = true;
    detachDialogs();
    queue.cancel();
    parallelSet.cancel();
    dropCredits();
    undoStack.clear();
    Rez::instance()->clearGameTimeStack();
    cancelMovies();
    // The scenes below would delete the character the model owns.
    for (LevelModel* level : {worldLevelModel.load(), islandLevelModel.get(), currentLevelModel.get(),
                              pendingLevelModel.get()})
        takeMomGizmoOutOf(level);
    overlayScene.reset();
    gameMenuScene.reset();
    islandUiScene.reset();
    // The shared pointer is cleared before the owner deletes the level, so a reader gets null and
    // not a dead level.
    worldLevelModel.store(nullptr);
    worldLevelOwner.reset();
    islandLevelModel.reset();
    currentLevelModel.reset();
    pendingLevelModel.reset();
    pendingUndoPoint.reset();
    if (RozAva::Messenger* messenger = RozAva::Messenger::instance()) messenger->removeListener(this);
    // Another model may have registered its own island in the meantime; only this model's
    // registration is withdrawn.
    if (PlayerProfile::getShownIslandModel() == &islandModel) PlayerProfile::setShownIslandModel(nullptr);
}

void Model::setWorldLevelModel(std::unique_ptr<LevelModel> level) {
    // The new pointer is stored first, because the assignment below deletes the former level.
    worldLevelModel.store(level.get());
    worldLevelOwner = std::move(level);
}

void Model::init() {
    // Without a factory both scenes stay null, which is why their users test them.
    if (SceneFactory* factory = SceneFactory::instance()) {
        gameMenuScene = factory->getScene("GameMenu", "res/scenes");
        islandUiScene = factory->getScene("IslandUi", "res/levels/IslandUi");
    }
    for (int i = 0; i < kPointerCount; ++i) cursors[i] = std::make_unique<MubCursor>(i);
}

// The level that belongs to the current state. It is null in other states and also while the
// state's level is not loaded, so callers must check it.
LevelModel* Model::getLevelModel() {
    switch (state) {
        case STATE_WORLD:
            return worldLevelModel.load();
        case STATE_LEVEL:
            return currentLevelModel.get();
        case STATE_ISLAND:
        case STATE_ISLAND_INACTIVE:
            return islandLevelModel.get();
        default:
            return nullptr;
    }
}

// The order in the queue is the movie before, the advance, the movie after; a null name leaves
// that movie out. Each stored state needs exactly one advancer, since the advancers take the
// states from the front one by one.
void Model::queueState(State s, const char* movieBefore, MovieParams* paramsBefore, const char* movieAfter,
                       MovieParams* paramsAfter) {
    stateQueue.push_back(s);
    if (movieBefore) queueMovie(movieBefore, paramsBefore);
    queue.add(std::make_unique<StateAdvancer>(this));
    if (movieAfter) queueMovie(movieAfter, paramsAfter);
}

void Model::nextState() {
    // While the model is destroyed its queues are cancelled, which would run
    // every advance still queued; the states they lead to need levels that
    // are going away.
    if (tearingDown || stateQueue.empty()) return;
    State next = stateQueue.front();
    // The state leaves the queue before setState runs, so a nested advance would take the
    // following state and not this one again.
    stateQueue.pop_front();
    setState(next);
    if (RozAva::Messenger* messenger = RozAva::Messenger::instance())
        messenger->sendMessage("stopCameraShaker", nullptr, nullptr);
}

void Model::setState(State s) {
    const State old = state;
    // A copy taken for the old state's level must not become an undo point
    // of the next one.
    dropPendingUndoPoint();
    Rez* rez = Rez::instance();
    if (old == STATE_LEVEL) rez->endLevelPerformanceBenchmark();
    if (s == STATE_LEVEL) {
        // The old sounds stop here, before enterLevel starts the music and the loop of the new
        // level.
        if (soundPlayer()) soundPlayer()->stopAllSounds();
        rez->beginLevelPerformanceBenchmark();
    }
    if (showMouseInState(old) != showMouseInState(s)) showMouse(showMouseInState(s));
    // The state changes before the entry functions run, because enterIsland reads it to tell the
    // active island from the inactive one.
    state = s;
    switch (s) {
        case STATE_WORLD:
            enterWorld();
            break;
        case STATE_LEVEL:
            enterLevel();
            break;
        case STATE_ISLAND:
        case STATE_ISLAND_INACTIVE:
            enterIsland(old);
            break;
        default:
            break;
    }
    rez->handleModelStateChange();
    updateBaseZoom();
}

void Model::enterWorld() {
    LevelModel* world = worldLevelModel.load();
    placeCameraAtStart(world);
    updateIslandLockState(true);
    updateProfileGizmo();
    updateNewBallsLabel();
    if (!world) return;
    playLooping(world->getMusicId());
    if (Dez::Scene* scene = world->getScene()) {
        if (Dez::SceneObject* blimp = scene->getObjectById("blimp")) {
            if (auto* button = dynamic_cast<Dez::ButtonGizmo*>(blimp)) button->setEnabled(false);
            blimp->setVisible(false);
        }
    }
}

void Model::placeCameraAtStart(LevelModel* level) {
    if (Dez::Camera* camera = cameraOf(level)) camera->setPosition(level->getInitialCameraPosition());
}

void Model::enterLevel() {
    // The waiting level replaces the current one, and the assignment deletes whatever was still
    // held there. If none waits, the current level is entered again.
    if (pendingLevelModel) {
        currentLevelModel = std::move(pendingLevelModel);
    } else {
        env()->debugLog("no level was loaded for the level state: the current level stays\n");
    }
    // Both counts start anew, so moves and undo effects of earlier play do not carry over.
    moveCount = 0;
    mUndoEffectCounter = 0;
    LevelModel* level = currentLevelModel.get();
    if (!level) return;
    env()->debugLog("playing level '%s'\n", levelId(level).c_str());
    placeCameraAtStart(level);
    // The queue owns the script from here on and deletes it once it has run.
    if (std::unique_ptr<RozAva::Tickable> cameraScript = level->takeCameraAnim()) queue.add(std::move(cameraScript));
    // Queued behind the camera script, so the start time is announced, and zoom and game menu are
    // enabled, only after the script has run.
    queue.add(std::make_unique<MessageSender>("setlevelstarttime"));
    queue.add(std::make_unique<ZoomEnabler>(true));
    queue.add(std::make_unique<GameMenuEnabler>(true));
    playLooping(level->getMusicId());
    fadeInLooping(level->loopSound);
    // An ordinary level gets its retry button and is done; what follows concerns only the
    // corporation levels.
    if (!inCorporationLevel(level)) {
        level->addRetryButton();
        return;
    }
    Rez::instance()->sendSetKezcStat(false);
    if (PlayerProfile* profile = Rez::instance()->getCurrentProfile()) profile->setNewBallCount(0);
    Rez::instance()->updateRezCorp();
}

void Model::enterIsland(State old) {
    // Only the active island gets its button, zoom and panning; the inactive one is shown without
    // them.
    if (state == STATE_ISLAND) {
        updateKezcButton();
        queue.add(std::make_unique<ZoomEnabler>(true));
        queue.add(std::make_unique<PanningEnabler>(true));
    }
    if (!islandLevelModel) {
        env()->debugLog("no island map is loaded for the island state: the game cannot go on and ends\n");
        env()->stopMainLoop();
        return;
    }
    // Between the inactive and the active island the map stays the same, so its loop is not faded
    // in a second time.
    if (old != STATE_ISLAND_INACTIVE) fadeInLooping(islandLevelModel->loopSound);
    autoPositionCamera();
    updateIslandMenuScene();
}

bool Model::tick() {
    if (LevelModel* level = getLevelModel()) level->tick();
    Rez* rez = Rez::instance();
    overlayScene->tick(rez->getGameTime(), rez->getTimeFactor(), false);
    if (islandUiScene) islandUiScene->tick(rez->getGameTime(), rez->getTimeFactor(), false);
    if (state == STATE_WORLD) {
        LevelModel* world = worldLevelModel.load();
        if (world) pulse(world->getScene(), 0.25f);
    } else if (state == STATE_ISLAND || state == STATE_ISLAND_INACTIVE) {
        pulse(islandUiScene.get(), 0.25f * env()->getUIScaleFactor());
    }
    updateTermsMail();
    // The model has no end of its own, so its tick does not report itself finished.
    return false;
}

// In the third corporation level the mail waits for the player who has met
// the question machine and not yet accepted its terms.
void Model::updateTermsMail() {
    LevelModel* level = getLevelModel();
    if (!level || levelId(level) != "kezc3d" || !level->getScene()) return;
    Dez::SceneObject* mail = level->getScene()->getObjectById("newmail");
    if (!mail) return;
    const PlayerProfile* profile = Rez::instance()->getCurrentProfile();
    const bool waiting = profile && profile->isLevelComplete("MOM") && !profile->areTermsAndConditionsAccepted();
    mail->setVisible(waiting);
    if (waiting) pulse(level->getScene(), 0.25f);
}

// The new-balls counter breathes and the mail icon blinks to draw the eye.
void Model::pulse(Dez::Scene* scene, float mailScale) {
    if (!scene) return;
    const float t = Rez::instance()->getGameTime();
    // The sine runs from -1 to 1, so the label swings between 0.9 and 1.1 times the interface
    // scale.
    const float scale = (1.0f + 0.1f * std::sin(8.0f * t)) * env()->getUIScaleFactor();
    // At a sine of -1 the factor is 1 and alpha 255; at a sine of 1 it is 0.2 and alpha about 51.
    // The icon therefore dims without vanishing, and the value fits in one byte.
    const int alpha = int((1.0f - (1.0f + std::sin(13.0f * t)) * 0.4f) * 255.0f);
    if (auto* label = dynamic_cast<Dez::LabelGizmo*>(scene->getObjectById("newballs"))) label->setScale(scale);
    if (Dez::SceneObject* mail = scene->getObjectById("newmail")) {
        Dez::Drawable* drawable = mail->getDrawable();
        // The test is what justifies the static cast below: another kind of drawable must not be
        // treated as an image.
        if (drawable && drawable->isImageDrawable()) {
            auto* image = static_cast<ImageDrawable*>(drawable);
            image->setScale(mailScale, mailScale);
            // Alpha goes into the top byte; the three colour bytes stay full, so only the opacity
            // changes.
            image->setColor((unsigned(alpha) << 24) | 0xFFFFFFu);
        }
    }
}

void Model::unconditionalTick() {
    if (LevelModel* level = getLevelModel()) {
        level->updateClipRect(false);
        if (TankGizmo* gauge = level->getTankGizmo()) gauge->unconditionalTick();
    }
    // The menu gets a fixed factor of 1 where the scenes in tick get the time factor from Rez.
    if (gameMenuScene) gameMenuScene->tick(Rez::instance()->getGameTime(), 1.0f, false);
    feedCursors();

    // State changes and queued movies advance here and not in tick, so they depend on this
    // function being called.
    queue.tick();
    parallelSet.tick();
    if (momGizmo) momGizmo->tick();
}

Dez::Camera* Model::getCamera() {
    return cameraOf(getLevelModel());
}

// Looks from the top layer down: the menus first, then the tank's scene, then the level itself.
// Null means that nothing lies at the point.
Dez::SceneObject* Model::getSceneObjectAt(const RozAva::Vector2& p) {
    Dez::SceneObject* found = nullptr;
    if (isGameMenuShowing() && gameMenuScene) found = gameMenuScene->getObjectAt(p);
    if (isIslandMenuShowing() && islandUiScene) found = islandUiScene->getObjectAt(p);
    LevelModel* level = getLevelModel();
    if (!level || found) return found;
    if (level->tankScene) {
        Dez::SceneObject* inTank = level->tankScene->getObjectAt(p);
        // The flush button waits for the continue button.
        const bool waiting = inTank && strcasecmp(inTank->getId().c_str(), "button_flush") == 0 &&
                             !level->continueButtonClicked;
        // A flush button that still waits is passed over, and the search goes on in the level's
        // scene as if the button were not there.
        if (inTank && !waiting) return inTank;
    }
    return level->getScene() ? level->getScene()->getObjectAt(p) : nullptr;
}

void Model::clearQueue() {
    // Cancelling is not silent: a queued MessageSender, for one, still sends its message.
    queue.cancel();
}

void Model::handleMessage(const std::string& name, RozAva::MessageSource*, std::map<std::string, std::string>*) {
    // The title's fade-out plays on without being remembered.
    if (name == "islandnamedone") {
        islandNameLoop = nullptr;
        islandNameQueue = nullptr;
    }
}

MoviePlayer* Model::queueMovie(const char* name, MovieParams* params, bool appClock, bool lazy, bool skippable) {
    std::unique_ptr<Movie> movie;
    if (!lazy && MovieFactory::instance()) movie = MovieFactory::instance()->getMovie(name, params);
    auto owned = std::make_unique<MoviePlayer>(*this, name, std::move(movie), appClock, skippable, false);
    // The plain pointer is taken before the move empties the owner. The queue owns the player, so
    // the returned pointer is of use only while the queue keeps it.
    MoviePlayer* player = owned.get();
    queue.add(std::move(owned));
    return player;
}

MoviePlayer* Model::queueMovie(const char* name, MovieParams* params) {
    return queueMovie(name, params, false, false, false);
}

void Model::queueMovieParallel(const char* name, MovieParams* params, bool loop, std::unique_ptr<RozAva::Tickable> t,
                               bool appClock) {
    MovieFactory* factory = MovieFactory::instance();
    std::unique_ptr<Movie> movie = factory ? factory->getMovie(name, params) : nullptr;
    auto player = std::make_unique<MoviePlayer>(*this, name, std::move(movie), appClock, false, false);
    player->setIsLooping(loop);
    if (loop) {
        // The looping movie plays until t has finished.
        queue.add(std::make_unique<LoopingMovieStep>(std::move(player), std::move(t)));
        return;
    }
    // One set instead of two queue entries, so that the movie and the other step run side by side
    // and not one after the other.
    auto both = std::make_unique<RozAva::TickableSet>();
    both->add(std::move(player));
    both->add(std::move(t));
    queue.add(std::move(both));
}

void Model::removeMoviePlayer(MoviePlayer* player) {
    for (auto it = moviePlayers.begin(); it != moviePlayers.end(); ++it) {
        if (*it == player) {
            moviePlayers.erase(it);
            // The erase makes the iterator invalid, so the loop must end here. A player that is
            // not in the list changes nothing.
            return;
        }
    }
}

void Model::setLevelRenderingEnabled(bool enabled) {
    Rez::instance()->setLevelRenderingEnabled(enabled);
}

void Model::shakeLevel(float strength, float seconds) {
    if (LevelModel* level = getLevelModel()) level->makeEarthquake(strength, seconds);
}

Dez::Scene* Model::getLevelScene() {
    LevelModel* level = getLevelModel();
    return level ? level->getScene() : nullptr;
}

void Model::cancelMovies() {
    // Each cancel takes the player out of the list.
    while (!moviePlayers.empty()) {
        MoviePlayer* last = moviePlayers.back();
        last->cancel();
        // If cancelling left the player in the list it is removed here; otherwise the loop would
        // meet the same player for ever.
        if (!moviePlayers.empty() && moviePlayers.back() == last) moviePlayers.pop_back();
    }
}

bool Model::inCorporationLevel(LevelModel* level) const {
    if (!level) return false;
    const std::string id = levelId(level);
    return id == "kezc" || id == "kezcd" || id == "kezc3d";
}

void Model::captureUndoPoint(int mouse) {
    // Only the primary mouse captures, only in a level, and only while no other copy is pending,
    // so there is at most one open capture.
    if (mouse != primaryMouseId || pendingUndoPoint || state != STATE_LEVEL) return;
    LevelModel* level = currentLevelModel.get();
    // A level whose time bug probability is zero or less keeps no undo points, and neither do the
    // corporation levels, matching the tests in canUndo and undo.
    if (!level || level->getTimeBugProbability() <= 0.0f || inCorporationLevel(level)) return;
    env()->debugLog("++++++++ capturing undo point\n");
    pendingUndoPoint = LevelFactory::instance()->cloneLevel(level);
    pendingUndoMouse = mouse;
    // The game time is saved along with the copy. Dropping the copy discards this entry again, and
    // undo pops one.
    Rez::instance()->pushGameTime();
}

void Model::keepUndoPoint(int mouse, MubBall* ball) {
    if (!pendingUndoPoint || pendingUndoMouse != mouse) return;
    env()->debugLog(">>>>>>>> keeping undo point\n");
    // The oldest point gives way, so the stack holds no more than kMaxUndoPoints after the push
    // below.
    if (int(undoStack.size()) >= kMaxUndoPoints) undoStack.pop_front();
    LevelModel* level = currentLevelModel.get();
    if (ball && ball->timeBugSpawns > 0 && level && level->canAddTimeBug()) {
        const float r = RozAva::randomUnit();
        // With a probability of 0.3 a bug appears when the draw is below 0.3.
        if (level->getTimeBugProbability() > r) {
            // The bug joins the level in play, not the pending copy, which was cloned earlier and
            // does not hold it.
            level->addTimeBug(ball->getPosition());
            const bool even = (std::rand() & 1) == 0;
            Dez::Environment::playSound(even ? "SOUND_GLOBAL_TIMEBUG_SPAWN1" : "SOUND_GLOBAL_TIMEBUG_SPAWN2", false,
                                        1.0f);
            --ball->timeBugSpawns;
        }
    }
    // The move leaves pendingUndoPoint null, which lets the next capture through.
    undoStack.push_back(std::move(pendingUndoPoint));
    pendingUndoMouse = -1;
}

void Model::discardUndoPoint(int mouse) {
    // Only the mouse that made the copy may discard it; a call for another mouse changes nothing.
    if (!pendingUndoPoint || pendingUndoMouse != mouse) return;
    env()->debugLog("-------- discarding undo point\n");
    dropPendingUndoPoint();
}

void Model::dropPendingUndoPoint() {
    if (!pendingUndoPoint) return;
    pendingUndoPoint.reset();
    pendingUndoMouse = -1;
    // Takes back the game time that captureUndoPoint pushed for this copy.
    Rez::instance()->discardGameTime();
}

bool Model::canUndo() {
    LevelModel* level = currentLevelModel.get();
    // Undo needs a kept point and a level with time bugs in play, and it ends once the exit goal
    // is reached.
    return !undoStack.empty() && state == STATE_LEVEL && level && level->getTimeBugProbability() > 0.0f &&
           !level->exitGoalReached;
}

void Model::undo(TimeBug* timeBug) {
    if (inCorporationLevel(currentLevelModel.get())) return;
    env()->debugLog("--- undo ---\n");
    if (undoStack.empty()) return;
    if (currentLevelModel) currentLevelModel->stopAllWhistles();
    // The old level stays alive until the reset further down, because its camera, its scene and
    // notifyUndo are still needed.
    std::unique_ptr<LevelModel> old = std::move(currentLevelModel);
    currentLevelModel = std::move(undoStack.back());
    LevelModel* restored = currentLevelModel.get();
    Dez::Camera* oldCamera = cameraOf(old.get());
    Dez::Camera* newCamera = cameraOf(restored);
    // The view stays where the player left it instead of jumping back to where the camera stood
    // when the copy was made.
    if (oldCamera && newCamera) newCamera->setPosition(oldCamera->getPosition());
    restored->notifyUndo(old.get(), timeBug);
    // Removes the entry that the move above has emptied.
    undoStack.pop_back();
    // Queued steps can refer to the old level's scene, as a CameraMover does, so they are
    // cancelled before that level is deleted.
    queue.cancel();
    parallelSet.cancel();
    if (oldCamera && newCamera) newCamera->setBaseZoom(oldCamera->getBaseZoom());
    takeMomGizmoOutOf(old.get());
    // A dialog shown over the level belongs to this model, not to the scene.
    if (old) releaseDialogsFrom(old->getScene());
    old.reset();
    Rez::instance()->popGameTime();
    // Objects noted under the mouse may have belonged to the level just deleted.
    if (Controller* controller = Rez::instance()->getController()) controller->resetObjectsUnderMouse(false);
}

void Model::clearUndoStack() {
    undoStack.clear();
    Rez::instance()->clearGameTimeStack();
}

void Model::handleUndoEffectStarted() {
    // A count and not a flag, because effects can overlap: the first one to end must not hide that
    // another still runs.
    ++mUndoEffectCounter;
    env()->debugLog("mUndoEffectCounter = %d\n", mUndoEffectCounter);
}

void Model::handleUndoEffectEnded() {
    --mUndoEffectCounter;
    env()->debugLog("mUndoEffectCounter = %d\n", mUndoEffectCounter);
}

void Model::updateBaseZoom() {
    Dez::Graphics* graphics = env()->getGraphics();
    if (!graphics) return;
    // A height of 600 pixels gives zoom 1. At 720 it is 1.2, and the limits set for each camera
    // become 1.2 and 2.4.
    const float zoom = graphics->getHeight() / 600.0f;
    if (zoom == baseZoom.load()) return;
    baseZoom.store(zoom);
    // Levels that are not on screen are adjusted too, so they already fit when their state is
    // entered.
    for (LevelModel* level : {worldLevelModel.load(), islandLevelModel.get(), currentLevelModel.get(),
                              pendingLevelModel.get()}) {
        if (level) updateBaseZoom(level);
    }
}

void Model::updateBaseZoom(LevelModel* level) {
    Dez::Camera* camera = cameraOf(level);
    if (!camera) return;
    const float zoom = baseZoom.load();
    // The limits first: a base zoom outside the old limits would be held back.
    camera->setBaseZoomLimits(zoom, 2.0f * zoom);
    camera->setBaseZoom(zoom);
}

void Model::windowResized(int oldWidth, int oldHeight, int newWidth, int newHeight) {
    updateBaseZoom();
    if (LevelModel* level = getLevelModel()) {
        level->windowResized(oldWidth, oldHeight, newWidth, newHeight);
        level->updateClipRect(true);
        level->updateClipRect(true);
    }
    updateIslandMenuScene();
}

// The current profile's tower goes up in the level a transition has just
// loaded; in the last chapter its balls are of the paler kind.
void Model::reconstitudeRezCorp() {
    // The tower is built only into a level that still waits, so this must run after the loading
    // and before enterLevel moves the level on.
    if (!pendingLevelModel) return;
    Rez* rez = Rez::instance();
    PlayerProfile* profile = rez->getCurrentProfile();
    if (!profile) {
        env()->debugLog("level '%s' without a current profile: no tower to build\n",
                        levelId(pendingLevelModel.get()).c_str());
        return;
    }
    // A profile without a tower leaves the level as it was loaded.
    if (profile->getTower().empty()) return;
    const bool pale = rez->getMostAdvancedChapter() == 4;
    pendingLevelModel->reconstitute(profile->getTower(), pale ? "DrainedIsh" : "Drained");
}

void Model::showMouse(bool show) {
    for (int i = 0; i < kPointerCount; ++i) {
        if (Dez::Mouse* mouse = mouseOrNull(i)) mouse->setVisible(show);
    }
}

