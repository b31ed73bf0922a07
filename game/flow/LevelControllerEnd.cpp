// The end of a level: through the continue button (or a skip), with the tank
// sequence, or at once when another kind of goal is met. Both record the
// result in the profile and take the player to a cutscene or a map.

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Messenger.h"
#include "engine/platform/Environment.h"
#include "engine/platform/PersistenceLayer.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Scene.h"
#include "game/content/DecimalText.h"
#include "game/flow/CameraMover.h"
#include "game/flow/Controller.h"
#include "game/flow/Island.h"
#include "game/flow/IslandLevelMarker.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelResult.h"
#include "game/flow/MessageSender.h"
#include "game/flow/MessageWaiter.h"
#include "game/flow/Model.h"
#include "game/flow/MouseButtonEnabler.h"
#include "game/flow/MusicFader.h"
#include "game/flow/Rez.h"
#include "game/flow/VisibilitySetter.h"
#include "game/level/EndCriteria.h"
#include "game/level/EolTankFiller.h"
#include "game/level/EolTankFlusher.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/level/MouseAccess.h"
#include "game/level/SignPost.h"
#include "game/level/TankGizmo.h"
#include "game/profile/PlayerProfile.h"
#include "physics/Joint.h"
#include "physics/World.h"

namespace {

// Used by both showEndView and the tank sequence, since the two queue their camera move through
// queueCameraToEndView.
constexpr float kEndViewSeconds = 1.5f;

Model* flowModel() {
    return Rez::instance()->model;
}

// Null when there is no model or the model holds no level. Callers pass the result on unchecked,
// so the helpers below that take a level test it themselves.
LevelModel* currentLevel() {
    Model* model = flowModel();
    return model ? model->getLevelModel() : nullptr;
}

// Goes out at once with no source and no params, unlike the MessageSender and MessageWaiter steps,
// which wait their turn in the model's queue. Without a messenger nothing is sent.
void sendMessage(const std::string& name) {
    if (RozAva::Messenger* messenger = RozAva::Messenger::instance()) messenger->sendMessage(name, nullptr, nullptr);
}

// The cutscene getters return pointers that may be null, while queueCutscene is given strings, so
// a missing movie becomes an empty name.
std::string orEmpty(const std::string* text) {
    return text ? *text : std::string();
}

// Where a level stands in the islands. A level no island lists (a world-map
// extra, or one started from the command line) has neither.
struct IslandPlace {
    IslandLevelMarker* entry = nullptr;
    Island* island = nullptr;
    bool lastLevel = false;

    // Looks the level up once, so that the end code can ask listed() and lastLevel instead of
    // repeating null checks. A level is last when its id equals that of the marker at count - 1:
    // with five markers, the one at index 4. An island without markers has no last level.
    explicit IslandPlace(const std::string& levelId) {
        Rez* rez = Rez::instance();
        entry = rez->getIslandLevelMarker(levelId);
        island = entry ? rez->getIslandOfLevel(levelId) : nullptr;
        // Keeps entry and island set or null together, so listed() also vouches for the island.
        if (!island) entry = nullptr;
        const int count = island ? island->getLevelMarkerCount() : 0;
        lastLevel = count > 0 && island->getLevelMarker(count - 1)->getId() == levelId;
    }
    bool listed() const { return entry != nullptr; }
    // A level on no island has no marker id, so the level's own id stands in and profile lookups
    // still have a key.
    std::string entryId(const std::string& levelId) const { return entry ? entry->getId() : levelId; }
};

// May return null, and the end of the level still runs to its map or cutscene; each caller must
// test the profile before reading or writing it.
PlayerProfile* currentProfile(const std::string& levelId) {
    PlayerProfile* profile = Rez::instance()->getCurrentProfile();
    if (!profile) RozAva::debugLog("level '%s' ends without a current profile: its result is not kept\n", levelId.c_str());
    return profile;
}

// Queues one step per pointer rather than switching the buttons now, so the change takes effect in
// order with the movies queued around it.
void queueMouseButtons(Model* model, bool enable) {
    for (int i = 0; i < kPointerCount; ++i) model->queueTickable(std::make_unique<MouseButtonEnabler>(mouseOrNull(i), enable));
}

// The continue button's chain lets go, so the button falls out of sight.
void dropChain(LevelModel* level) {
    ZezuZod::World* world = level && level->tankScene ? level->tankScene->getSimulation() : nullptr;
    ZezuZod::Joint* top = world ? world->getJointById("chainTopJoint") : nullptr;
    if (!top) {
        RozAva::debugLog("the tank has no 'chainTopJoint' to let go\n");
        return;
    }
    // takeOut hands the joint over and the reset drops it on the spot, so nothing holds the chain
    // from here on.
    world->takeOut(top).reset();
}

void quietSignPosts(LevelModel* level) {
    Dez::Scene* scene = level ? level->getScene() : nullptr;
    if (!scene) return;
    for (Dez::SceneObject* object : scene->getObjects()) {
        // rfind with position 0 is a prefix test: "signpost_2" passes, "old_signpost" does not.
        // The cast then drops objects that have such an id but are of another type.
        if (object->getId().rfind("signpost", 0) != 0) continue;
        if (auto* post = dynamic_cast<SignPost*>(object)) post->stopBeingAnnoying();
    }
}

void hideTankGauge(LevelModel* level) {
    if (TankGizmo* gauge = level ? level->getTankGizmo() : nullptr) gauge->hide();
}

// The result travels with the flush button's message, which sends the stats.
void setFlushParams(LevelModel* level, const LevelResult& result) {
    // Must run before the player can click the button, because submitAndFlush reads balls, moves
    // and time from the params that come with the message.
    Dez::Scene* tank = level ? level->tankScene.get() : nullptr;
    auto* button = tank ? dynamic_cast<Dez::ButtonGizmo*>(tank->getObjectById("button_flush")) : nullptr;
    if (!button) {
        RozAva::debugLog("the tank has no 'button_flush' to carry the result\n");
        return;
    }
    const std::map<std::string, std::string> params = result.buttonParams();
    button->setParams(&params);
}

void queueCameraToEndView(LevelModel* level, Model* model) {
    // A level without an end view leaves the camera where it is; nothing is queued.
    const RozAva::Vector2* view = level ? level->getEndView() : nullptr;
    if (!view || !level->getScene()) return;
    model->queueTickable(std::make_unique<CameraMover>(level->getScene(), view->x, view->y, kEndViewSeconds, level->getEndViewZoom()));
}

// Only fills the queue; the steps play later, in this order. The buttons are enabled just for the
// wait, since doEndOfLevel has turned the mice off before this and the handle needs one click. The
// wait ends on the "flush" message, which submitAndFlush sends, and only then do the handle pull
// and the emptying of the tank follow.
void queueTankSequence(Model* model, LevelHost& host, LevelModel* level, Model::MovieParams& params) {
    model->queueMovie("eol_1_in", &params);
    model->queueMovieParallel("eol_2_fillwait", &params, true, std::make_unique<EolTankFiller>(host, level), false);
    model->queueMovie("eol_2.5_statsin", &params);
    // The flush handle is the flush button itself, hidden until now so that
    // nothing shows a handle before a click on it can pull.
    if (level && level->tankScene)
        model->queueTickable(std::make_unique<VisibilitySetter>(level->tankScene.get(), "button_flush", true));
    model->queueMovie("eol_3_handleup", &params);
    queueMouseButtons(model, true);
    model->queueMovieParallel("eol_4_waitclick", &params, true, std::make_unique<MessageWaiter>("flush"), false);
    queueMouseButtons(model, false);
    model->queueMovie("eol_5_handlepull", &params);
    model->queueMovieParallel("eol_2_fillwait", &params, true, std::make_unique<EolTankFlusher>(host, level), false);
}

void queueCutscene(Model* model, LevelModel* level, const IslandLevelMarker& entry, const std::string& levelId,
                   Model::State next) {
    // Whistles are stopped now, not when the queued cutscene begins.
    if (level) level->stopAllWhistles();
    model->queueCutscene(orEmpty(entry.getCutsceneIntro()), orEmpty(entry.getCutsceneMovie()),
                         orEmpty(entry.getCutsceneOutro()), next, levelId == "ObservatoryObservationStation");
    // The island shows inactive first, then becomes the island state.
    if (next == Model::STATE_ISLAND_INACTIVE) model->queueState(Model::STATE_ISLAND);
}

// The map after a level without a cutscene: the level's island, or the world
// map after an island's last level or a level no island lists.
void showMapAfter(Model* model, const IslandPlace& place, const std::string& levelId, bool wasComplete,
                  bool transition) {
    // The order of the tests matters. An unlisted level has no island to show, and a last level
    // goes to the world map even when replayed. Only a replayed level that is not the last uses
    // the transition flag and passes its id to the island map.
    if (!place.listed()) {
        RozAva::debugLog("level '%s' is on no island: back to the world map\n", levelId.c_str());
        model->showWorld(false, false);
    } else if (place.lastLevel) {
        model->showWorld(false, false);
    } else if (wasComplete) {
        model->showIslandMap(levelId, transition);
    } else {
        model->showIslandMap(false);
    }
}

// The tower balls change the profile without saving it, so it is saved here
// with everything else before the save file is written.
void writeStore(PlayerProfile* profile) {
    // The profile must be saved before persist, or the file would be written without its latest
    // changes. Without a profile the store is still persisted.
    if (profile) profile->save();
    Dez::Environment* env = Dez::Environment::instance();
    if (Dez::PersistenceLayer* store = env ? env->getPersistenceLayer() : nullptr) store->persist();
}

}  // namespace

// Must run before updateLevelStats, so that the best read here is still the one from earlier
// plays.
int LevelController::sendBallsToRezCorp() {
    LevelModel* level = currentLevel();
    PlayerProfile* profile = Rez::instance()->getCurrentProfile();
    LevelFactory* factory = LevelFactory::instance();
    if (!level || !profile || !factory) return 0;
    const int balls = level->getBallsCollected();
    const int best = profile->getLevelStatBalls(factory->getId(level));
    // The smaller difference is the part beyond both marks. With 30 balls collected, 20 required
    // and a best of 25, min(5, 10) gives 5; with a best of 0, min(30, 10) gives 10. A result below
    // either mark is negative and sends nothing.
    const int surplus = std::min(balls - best, balls - level->getBallsRequired());
    if (surplus <= 0) return 0;
    for (int i = 0; i < surplus; ++i) profile->addBallToRezCorp("Drained");
    profile->setNewBallCount(profile->getNewBallCount() + surplus);
    return surplus;
}

void LevelController::showEndView() {
    // Only queues the move, so it starts when the model's queue reaches it.
    if (Model* model = flowModel()) queueCameraToEndView(currentLevel(), model);
}

// Works in two layers: the profile and the level change at once, while movies, map and animations
// are queued to play afterwards. What the profile held before this result must therefore be read
// before the calls that update it.
void LevelController::doEndOfLevel(const std::string& levelId, bool skipped) {
    // A second click or message during the end returns here, so balls and stats are not counted
    // twice. reset() clears the flag.
    if (levelEnding) return;
    levelEnding = true;
    Model* model = flowModel();
    LevelModel* level = currentLevel();
    dropChain(level);
    quietSignPosts(level);
    // Must come before the first step queued below, or it would throw away part of the ending
    // itself.
    model->clearQueue();

    const IslandPlace place(levelId);
    // An unlisted level has no entry to opt out with, so it gets the tank sequence unless it was
    // skipped.
    const bool tankSequence = !(place.entry && place.entry->getSkipEolSequence()) && !skipped;
    if (tankSequence && level) level->setLetterboxed(true, false);
    const int extraCredit = sendBallsToRezCorp();
    PlayerProfile* profile = currentProfile(levelId);
    // Read before the level is marked complete at the end; the unlock, the next state and the
    // choice of map all depend on the earlier value.
    const bool wasComplete = profile && profile->isLevelComplete(levelId);
    if (level) level->pumpPipe();
    hideTankGauge(level);
    // Asked before updateLevelStats stores this result. Together with nowOcd, which tests the new
    // numbers, it tells a goal met for the first time from one met earlier.
    const bool wasOcd = profile && profile->isOcdCriteriaMet(-1, place.entryId(levelId));
    const LevelResult result = LevelResult::of(level, model);
    const bool nowOcd =
        profile && profile->isOcdCriteriaMet(-1, levelId, result.getBalls(), result.getMoves(), result.getTime());
    // A skipped level records no numbers, and the flush button gets none because its sequence does
    // not run.
    if (!skipped) {
        if (profile) profile->updateLevelStats(levelId, result.getBalls(), result.getMoves(), result.getTime());
        setFlushParams(level, result);
    }
    RozAva::debugLog("finished level '%s': balls=%d, moves=%d, time=%0.0f\n", levelId.c_str(), result.getBalls(),
                     result.getMoves(), result.getSeconds());

    // Declared outside the branch because the travel and island movies queued further down use the
    // same values.
    Model::MovieParams params;
    if (tankSequence) {
        queueCameraToEndView(level, model);
        // The mice go off now, while the buttons come back through queued steps: for the flush
        // click, and again once the map or cutscene has been queued.
        Rez::instance()->setMiceEnabled(false, true);
        params = result.movieParams(level ? level->getBallsRequired() : 0, extraCredit, nowOcd);
        queueTankSequence(model, *Rez::instance()->getLevelHost(), level, params);
    } else {
        Rez::instance()->setMiceEnabled(false, true);
    }
    model->queueTickable(std::make_unique<MusicFader>(false, 1.0f, true));
    if (tankSequence) model->queueMovie("eol_6_travel", &params);

    // A replayed last level unlocks nothing new.
    const bool unlock = place.lastLevel && !wasComplete;
    if (place.listed() && place.entry->hasCutscene()) {
        const Model::State next =
            unlock ? Model::STATE_WORLD : (wasComplete ? Model::STATE_ISLAND : Model::STATE_ISLAND_INACTIVE);
        queueCutscene(model, level, *place.entry, levelId, next);
    } else {
        // With the tank sequence, the travel movie before the map and the island movie after it
        // frame the change, so the map's own transition is turned off.
        showMapAfter(model, place, levelId, wasComplete, !tankSequence);
        if (tankSequence) model->queueMovie("eol_7_islandin", &params);
    }
    queueMouseButtons(model, true);
    // A level on no island has no marker to animate and no island to unlock.
    if (place.listed()) {
        if (unlock) {
            model->queueIslandUnlockAnim(levelId);
        } else {
            model->queueLevelCompleteAnim(levelId, skipped, nowOcd && !wasOcd);
        }
    }
    if (profile) {
        if (skipped) {
            profile->setLevelSkipped(levelId);
        } else if (!wasComplete) {
            profile->setLevelComplete(levelId);
        }
    }
    // Sent at once, after the profile has been marked, so a handler that reads the profile finds
    // the level's new state.
    if (place.listed() && !place.entry->getOnComplete().empty()) sendMessage(place.entry->getOnComplete());
    model->clearUndoStack();
    // Comes last so that the balls, stats and completion mark set above are all in what gets
    // saved.
    writeStore(profile);
}

void LevelController::doEndCriteriaMet(EndCriteria* criteria, const std::string& levelId, bool skipCutscene) {
    if (levelEnding) return;
    // Which goal it was changes nothing below; the line tells the level tools.
    RozAva::debugLog("goal met: %s\n", criteria ? criteria->getKind() : "none");
    LevelModel* level = currentLevel();
    // levelEnding is still false here on purpose: doEndOfLevel sets it itself, and would return
    // without doing anything if it were already true.
    if (level && level->getExit()) {
        endThroughTheTank(level, levelId);
        return;
    }
    levelEnding = true;
    Model* model = flowModel();
    model->clearQueue();
    hideTankGauge(level);
    const LevelResult result = LevelResult::of(level, model);
    RozAva::debugLog("finished level '%s': moves=%d, time=%0.0f (end criteria met)\n", levelId.c_str(),
                     result.getMoves(), result.getSeconds());
    Rez::instance()->setMiceEnabled(false, true);
    model->queueTickable(std::make_unique<MusicFader>(false, 1.0f, true));

    const IslandPlace place(levelId);
    PlayerProfile* profile = currentProfile(levelId);
    const bool wasComplete = profile && profile->isLevelComplete(levelId);
    // The listed test must stay first, since an unlisted level has no entry to ask about a
    // cutscene. skipCutscene leads straight to the map.
    if (!place.listed() || !place.entry->hasCutscene() || skipCutscene) {
        showMapAfter(model, place, levelId, wasComplete, false);
    } else {
        const Model::State next = place.lastLevel ? Model::STATE_WORLD
                                                  : (wasComplete ? Model::STATE_ISLAND : Model::STATE_ISLAND_INACTIVE);
        queueCutscene(model, level, *place.entry, levelId, next);
    }
    // Queued behind the map or cutscene, so the message goes out after them and not while the mice
    // are meant to be off.
    model->queueTickable(std::make_unique<MessageSender>("enablemouse"));

    const std::string entryId = place.entryId(levelId);
    const bool wasOcd = profile && profile->isOcdCriteriaMet(-1, entryId);
    if (profile) profile->updateLevelStats(levelId, result.getBalls(), result.getMoves(), result.getTime());
    // This path has no flush click to wait for, so the stats are sent directly; after a tank
    // sequence submitAndFlush does it.
    Rez::instance()->sendLevelStats(levelId, result.getBalls(), result.getMoves(), result.getTime());
    setFlushParams(level, result);
    const bool nowOcd =
        profile && profile->isOcdCriteriaMet(-1, entryId, result.getBalls(), result.getMoves(), result.getTime());
    if (place.listed()) {
        if (!place.lastLevel) {
            model->queueLevelCompleteAnim(entryId, false, nowOcd && !wasOcd);
        } else {
            model->queueIslandUnlockAnim(levelId);
        }
    }
    if (profile) profile->setLevelComplete(levelId);
    if (place.listed() && !place.entry->getOnComplete().empty()) sendMessage(place.entry->getOnComplete());
    model->clearUndoStack();
    writeStore(profile);
}

// A level whose exit fills the tank shows the player its end there however
// it is won: a goal met before the exit had its balls (the question
// machine's last answer) drops the continue button as the exit would, and the
// end goes on at once as after a press on it, the result carried to the flush.
void LevelController::endThroughTheTank(LevelModel* level, const std::string& levelId) {
    // The caller has checked that level is not null. The test keeps an exit that already has its
    // balls from reaching its goal twice.
    if (!level->exitGoalReached) level->reachExitGoal();
    level->stopAllWhistles();
    // submitAndFlush ignores its message until this is set, and the tank sequence would then wait
    // for a flush that never comes.
    level->setContinueButtonClicked(true);
    doEndOfLevel(levelId, false);
}

// The menu is closed, or else the controller resumed, before the level is tested, so this also
// happens when there is no level or it is already ending.
void LevelController::skipLevel(LevelModel* level, const std::string& levelId) {
    Model* model = flowModel();
    if (model->isGameMenuShowing()) {
        model->hideGameMenu();
    } else if (Controller* controller = Rez::instance()->getController()) {
        controller->resume();
    }
    model->hideStatusMessage();
    if (!level || levelEnding) return;
    level->setContinueButtonClicked(true);
    doEndOfLevel(levelId, true);
}

void LevelController::submitAndFlush(LevelModel* level, const std::string& levelId, RozAva::MessageSource* source,
                                     std::map<std::string, std::string>* params) {
    // A flush before the continue button was clicked does nothing.
    if (!level || !level->continueButtonClicked) return;
    // Disabled before anything is sent, so a second click cannot submit the same result again.
    if (auto* button = dynamic_cast<Dez::ButtonGizmo*>(source)) button->setEnabled(false);
    // Missing params or a missing key count as 0, so the stats are sent even when the button
    // carried no result.
    auto number = [params](const char* key) {
        if (!params) return 0;
        auto found = params->find(key);
        return found == params->end() ? 0 : DecimalText::toInt(found->second);
    };
    Rez::instance()->sendLevelStats(levelId, number("balls"), number("moves"), number("time"));
    // Releases the MessageWaiter queued by queueTankSequence, which lets the handle pull and the
    // emptying of the tank play.
    sendMessage("flush");
}
