// The flow model's transitions: each operation only queues its script of
// one-shot actions, movies and states; the queue then runs it update by
// update.

#include <algorithm>

#include "engine/audio/SoundPlayer.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Mouse.h"
#include "engine/resources/ResourceManager.h"
#include "game/animation/MovieFactory.h"
#include "game/animation/MoviePlayer.h"
#include "game/flow/CursorHider.h"
#include "game/flow/Island.h"
#include "game/flow/IslandFactory.h"
#include "game/flow/IslandLevelMarker.h"
#include "game/flow/LevelButtonUpdater.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/LevelUnloader.h"
#include "game/flow/MessageSender.h"
#include "game/flow/Model.h"
#include "game/flow/PanningEnabler.h"
#include "game/flow/Pause.h"
#include "game/flow/Rez.h"
#include "game/flow/TickableCanceller.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/level/MouseAccess.h"
#include "game/profile/PlayerProfile.h"

namespace {

Dez::Environment* env() {
    return Dez::Environment::instance();
}

// Without a resource manager the result is an empty string, so a card built early shows blank text
// instead of failing.
Dez::UString textOf(const char* key) {
    Dez::ResourceManager* resources = env()->getResourceManager();
    return resources ? resources->getString(key) : Dez::UString();
}

// These three ids share one branch of levelInfoParams(), where the player's progress and not the
// id picks the card. playLevel() also uses the test to leave lastLevelId alone.
bool isCorporationLevel(const std::string& id) {
    return id == "kezc" || id == "kezcd" || id == "kezc3d";
}

// The last chapter's cutscene is never skipped: the credits follow it.
const char* const kLastChapterMovie = "Chapter5End";

}  // namespace

// Builds the three values the level info movies take: name, text and icon. The order of the cases
// matters: the start-up level is tested first, so a start-up level "kezc" gets the test card and
// not a corporation one.
Model::MovieParams Model::levelInfoParams(const std::string& id) {
    Rez* rez = Rez::instance();
    const char* startup = rez->getStartupLevel();
    MovieParams params;
    auto set = [&params](const Dez::UString& name, const Dez::UString& text, const char* icon) {
        params["LEVEL_NAME"] = name;
        params["LEVEL_TEXT"] = text;
        params["ISLAND_ICON"] = Dez::UString(icon);
    };
    if (startup && id == startup) {
        set(Dez::UString(id.c_str()), Dez::UString("(testing 1 2 3)"), "IMAGE_GLOBAL_ISLAND_1_ICON");
    } else if (isCorporationLevel(id)) {
        PlayerProfile* profile = rez->getCurrentProfile();
        // Chapter 4 outranks the destroyed flag, and the id plays no part here: "kezcd" with an
        // earlier chapter and an undestroyed corporation still gets the plain card.
        if (rez->getMostAdvancedChapter() == 4) {
            set(textOf("KEZMIRE_CORPORATION_3D_NAME"), textOf("KEZMIRE_CORPORATION_3D_TEXT"),
                "IMAGE_GLOBAL_KEZC_3D_ICON");
        } else if (profile && profile->isRezCorpDestroyed()) {
            set(textOf("KEZMIRE_CORPORATION_D_NAME"), textOf("KEZMIRE_CORPORATION_D_TEXT"),
                "IMAGE_GLOBAL_KEZC_D_ICON");
        } else {
            set(textOf("KEZMIRE_CORPORATION_NAME"), textOf("KEZMIRE_CORPORATION_TEXT"), "IMAGE_GLOBAL_KEZC_ICON");
        }
    } else if (id == "Route99") {
        set(Dez::UString(), Dez::UString(), "IMAGE_GLOBAL_ROUTE99_ICON");
    } else if (id == "MightyBlimp") {
        set(Dez::UString("     Mighty Blimp"), Dez::UString(), "IMAGE_GLOBAL_BLIMP_ICON");
    } else if (id == "cotmd") {
        set(textOf("CENTER_OF_MOON_D_NAME"), textOf("CENTER_OF_MOON_D_TEXT"), "IMAGE_SCENE_ISLAND6_COTMD_ICON");
    } else {
        // A level the shown island does not list has no texts to show.
        IslandLevelMarker* entry = islandModel.getLevel(id);
        // An unlisted level leaves name and text empty, but its icon still comes from the shown
        // island, or from the fixed "cotm" image.
        const Dez::UString name = entry ? entry->getName() : Dez::UString();
        const Dez::UString text = entry ? entry->getText() : Dez::UString();
        if (!entry) env()->debugLog("level '%s' is not on the shown island: its card has no texts\n", id.c_str());
        set(name, text, id == "cotm" ? "IMAGE_SCENE_ISLAND6_COTM_ICON" : islandModel.getIcon().c_str());
    }
    return params;
}

// Queues the way into a level: info card in, old level unloaded, new one loaded, level state
// entered with the card's closing movie. The calls on rez and the change to lastLevelId take
// effect at once, before any of these steps has run.
void Model::playLevel(const std::string& requestedId, bool skipCameraAnim) {
    Rez* rez = Rez::instance();
    PlayerProfile* profile = rez->getCurrentProfile();
    // The swap comes first so that the card, the loader and lastLevelId all agree: "cotm" becomes
    // "cotmd" once the profile has it destroyed, and without a profile it stays "cotm".
    const std::string id = requestedId == "cotm" && profile && profile->isCotmDestroyed() ? "cotmd" : requestedId;
    rez->setMiceEnabled(false, false);
    queue.add(std::make_unique<CursorHider>(true));
    MovieParams params = levelInfoParams(id);
    queueState(STATE_TRANSITION, "levelinfotransition_in", &params);
    // Unloading is queued ahead of loading, and the two steps work on different members,
    // currentLevelModel and pendingLevelModel.
    queue.add(std::make_unique<LevelUnloader>(&currentLevelModel));
    queue.add(std::make_unique<LevelLoader>(*this, id, &pendingLevelModel, "levelinfotransition_main", &params,
                                            skipCameraAnim));
    queueState(STATE_LEVEL, nullptr, nullptr, "levelinfotransition_out", &params);
    const char* startup = rez->getStartupLevel();
    const bool isStartup = startup && id == startup;
    // Levels outside the island rows must not replace lastLevelId: after "Route99" it still names
    // the island level played before. "cotmd" does count as an island level.
    const bool islandRow = !isStartup && !isCorporationLevel(id) && id != "Route99" && id != "MightyBlimp";
    if (islandRow) lastLevelId = id;
    // The start-up level shows the mice again on entering the level state.
    if (!isStartup) queue.add(std::make_unique<CursorHider>(false));
    queue.add(std::make_unique<MessageSender>("enablemouse"));
}

// The island's map is loaded first, behind the loading screen, with its
// buttons set for the player as the map shows them, so that the level's ways
// back to its island, its skip and its end find the map there. A level no
// island lists has no map: its ways out lead to the world map.
void Model::playStartupLevel(const std::string& id) {
    if (Island* island = Rez::instance()->getIslandOfLevel(id)) {
        islandModel.set(*island);
        // Set here because playLevel() leaves lastLevelId untouched for the start-up level.
        lastLevelId = id;
        queue.add(std::make_unique<LevelLoader>(*this, island->getMap(), &islandLevelModel, "mubTransition_loop",
                                                nullptr, false));
        // Has to follow the loader in the queue, since the buttons belong to the map that step
        // loads.
        queue.add(std::make_unique<LevelButtonUpdater>(&islandLevelModel));
    } else {
        env()->debugLog("level '%s' is on no island: its ways out lead to the world map\n", id.c_str());
    }
    playLevel(id, false);
}

// The menu scene is updated during the call itself, ahead of the queued steps. The cursor stays
// hidden from before the opening movie until after the closing one.
void Model::showWorld(bool transitionIn, bool transitionOut) {
    updateIslandMenuScene();
    queue.add(std::make_unique<CursorHider>(true));
    if (transitionIn) queueMovie("mubTransition_in", nullptr);
    queueState(STATE_WORLD);
    if (transitionOut) queueMovie("mubTransition_out", nullptr);
    queue.add(std::make_unique<CursorHider>(false));
}

// Queues no loader, so it suits a return to an island whose map is already there; the overload
// taking an index loads one when needed.
void Model::showIslandMap(bool transition) {
    queue.add(std::make_unique<CursorHider>(true));
    if (transition) queueMovie("mubTransition_in", nullptr);
    queueState(STATE_ISLAND);
    // Entering the island state turns panning on again behind the closing movie.
    queue.add(std::make_unique<PanningEnabler>(false));
    if (transition) queueMovie("mubTransition_out", nullptr);
    queue.add(std::make_unique<CursorHider>(false));
}

void Model::showIslandMap(const std::string& levelId, bool transition) {
    focusLevelId = levelId;
    showIslandMap(transition);
}

// Shows the island with this index, replacing the loaded map only if it belongs to another island.
// A bad index returns before anything is queued, so the cursor and the current state stay as they
// were.
void Model::showIslandMap(int index, bool transitionIn, bool transitionOut, bool showSeason) {
    IslandFactory* islands = IslandFactory::instance();
    Island* island = islands && index >= 0 && index < IslandFactory::ISLAND_COUNT ? islands->getIsland(index) : nullptr;
    if (!island) {
        env()->debugLog("there is no island %d to show\n", index);
        return;
    }
    queue.add(std::make_unique<CursorHider>(true));
    if (transitionIn) queueMovie("mubTransition_in", nullptr);
    if (showSeason) {
        static const char* const kSeasonKeys[] = {"CHAPTER_1_SEASON", "CHAPTER_2_SEASON", "CHAPTER_3_SEASON",
                                                  "CHAPTER_4_SEASON", "CHAPTER_5_SEASON"};
        MovieParams params{{"SEASON_TEXT", textOf(kSeasonKeys[index])}};
        queueMovieParallel("seasonDisplay", &params, true, std::make_unique<Pause>(1.0f), true);
    }
    const bool hadIslandMap = islandLevelModel != nullptr;
    LevelFactory* levels = LevelFactory::instance();
    // Compares the loaded map's id with the one this island wants. With no level factory the
    // answer is false, which costs a reload but never shows the wrong map.
    const bool loaded = hadIslandMap && levels && levels->getId(islandLevelModel.get()) == island->getMap();
    if (!loaded) {
        islandModel.set(*island);
        if (hadIslandMap) queue.add(std::make_unique<LevelUnloader>(&islandLevelModel));
        queueState(STATE_TRANSITION);
        queue.add(std::make_unique<LevelLoader>(*this, island->getMap(), &islandLevelModel, "mubTransition_loop",
                                                nullptr, false));
    }
    queueState(STATE_ISLAND);
    // Depends on whether a map existed at the time of the call, so the first map ever loaded does
    // not get this step.
    if (hadIslandMap) queue.add(std::make_unique<PanningEnabler>(false));
    queue.add(std::make_unique<LevelButtonUpdater>(true, true, true, ""));
    if (transitionOut) queueMovie("mubTransition_out", nullptr);
    queue.add(std::make_unique<CursorHider>(false));
}

void Model::queueCutscene(const std::string& inMovie, const std::string& cutscene, const std::string& outMovie,
                          State next, bool withCredits) {
    Rez::instance()->setMiceEnabled(false, true);
    queue.add(std::make_unique<MoviePlayer>(*this, inMovie, nullptr, true, false, false));
    queueState(STATE_CUTSCENE);
    // Looked up before the cutscene is recorded below, so its first showing passes false and later
    // ones true. "Chapter5End" passes false every time. The record is made on queueing, not once
    // the movie has ended, and holds each name once.
    const bool seen = std::find(playedCutscenes.begin(), playedCutscenes.end(), cutscene) != playedCutscenes.end();
    queue.add(
        std::make_unique<MoviePlayer>(*this, cutscene, nullptr, true, seen && cutscene != kLastChapterMovie, false));
    if (!seen) playedCutscenes.push_back(cutscene);
    // The queue owns this player. creditsPlayer and creditsCanceller are not set on this path, so
    // cancelCredits() does not reach these credits.
    if (withCredits) queue.add(std::make_unique<MoviePlayer>(*this, "credits", nullptr, true, false, false));
    queueState(next, nullptr, nullptr, outMovie.c_str(), nullptr);
    queue.add(std::make_unique<MessageSender>("enablemouse"));
}

// creditsPlayer doubles as the running flag: it stays set until dropCredits(), and a second call
// before then changes nothing.
void Model::showCredits() {
    if (creditsPlayer) {
        env()->debugLog("the credits are running already\n");
        return;
    }
    if (Dez::SoundPlayer* sounds = env()->getSoundPlayer()) sounds->stopAllSounds();
    setButtonGroupsEnabled(false);
    Rez::instance()->setMiceEnabled(false, false);
    queueMovie("mubTransition_in", nullptr);
    // Kept by the model, not the queue: the canceller may still reach it.
    creditsPlayer = std::make_unique<MoviePlayer>(*this, "credits", nullptr, false, false, true);
    // The queue holds only a reference, so creditsPlayer must outlive this step. The "creditsover"
    // message is therefore queued behind it.
    queue.addUnowned(*creditsPlayer);
    queueMovie("mubTransition_out", nullptr);
    queue.add(std::make_unique<MessageSender>("enablemouse"));
    queue.add(std::make_unique<MessageSender>("creditsover"));
    creditsCanceller = std::make_unique<TickableCanceller>(creditsPlayer.get(), false);
    // Only the first mouse gets the listener. With no mouse the canceller still exists for
    // cancelCredits().
    if (Dez::Mouse* first = mouseOrNull(0)) first->addLowLevelListener(creditsCanceller.get());
}

// Does nothing unless showCredits() has set up a canceller. The player is not deleted here; that
// waits for creditsOver().
void Model::cancelCredits() {
    if (creditsCanceller) creditsCanceller->cancel();
}

// Has three outcomes: a player not yet cancelled is left alone and everything stays in place; a
// cancelled one is dropped and the buttons come back; with no player only the movie's reference is
// released.
void Model::creditsOver() {
    if (creditsPlayer && !creditsPlayer->isCancelled()) {
        // Still in the queue: deleting it now would leave the queue a dangling step.
        env()->debugLog("the credits are still running; they end first\n");
        return;
    }
    if (creditsPlayer) {
        dropCredits();
        setButtonGroupsEnabled(true);
        // showCredits() stopped all sounds, so the world map has to start its music again,
        // provided its level is present and names some.
        if (state == STATE_WORLD) {
            if (Dez::SoundPlayer* sounds = env()->getSoundPlayer()) sounds->stopAllSounds();
            LevelModel* world = worldLevelModel.load();
            if (world && !world->getMusicId().empty()) Dez::Environment::playSound(world->getMusicId().c_str(), true, 1.0f);
        }
    }
    if (MovieFactory* movies = MovieFactory::instance()) movies->decrementRefCounter(kLastChapterMovie);
}

// The order prevents dangling pointers: the mouse lets go of the canceller before it is destroyed,
// and the canceller, which holds a raw pointer to the player, goes before the player. Calling it
// with nothing set is harmless.
void Model::dropCredits() {
    if (creditsCanceller) {
        if (Dez::Mouse* first = mouseOrNull(0)) first->removeLowLevelListener(creditsCanceller.get());
        creditsCanceller.reset();
    }
    creditsPlayer.reset();
}
