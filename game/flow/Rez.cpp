/*
 * Holds the one game object and ties the platform's callbacks to the model, controller and
 * renderer. The constructor makes the model and controller, init() the factories and renderer,
 * load() fills them, and loadComplete() starts play; tearDown() takes it all apart in a set order.
 * While the game runs, update() advances the clocks before the controller acts, and draw() counts
 * frames for the rate report. Game time is derived from counted updates, apart from the
 * environment's clock used for measuring.
 */
#include "game/flow/Rez.h"
#include "game/flow/RezLevelHost.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Messenger.h"
#include "engine/core/PerfTimer.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Mouse.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Scene.h"
#include "game/animation/AnimationFactory.h"
#include "game/animation/MovieFactory.h"
#include "game/balls/BallFactory.h"
#include "game/balls/MubBall.h"
#include "game/content/SceneFactory.h"
#include "game/effects/EffectsFactory.h"
#include "game/flow/Controller.h"
#include "game/flow/CursorHider.h"
#include "game/flow/IslandFactory.h"
#include "game/flow/Model.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/level/MouseAccess.h"
#include "game/profile/PlayerProfileFactory.h"
#include "game/level/UndoEffect.h"
#include "game/render/RezRenderer.h"
#include "physics/MaterialFactory.h"

namespace {

// Accepts exactly two digits per byte and checks them all before writing, so rejected text leaves
// out untouched. The pair "1f" becomes 31.
bool parseHexKey(const char* text, unsigned char* out, size_t size) {
    if (!text || std::strlen(text) != size * 2) return false;
    for (size_t i = 0; i < size * 2; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    for (size_t i = 0; i < size; ++i) {
        // strtoul reads up to a terminator, so each pair is copied into a small string of its own.
        char byte[3] = {text[2 * i], text[2 * i + 1], 0};
        out[i] = static_cast<unsigned char>(std::strtoul(byte, nullptr, 16));
    }
    return true;
}

Dez::Environment* env() {
    return Dez::Environment::instance();
}

// Loaded on the loading thread so that no transition waits for its movie.
const char* const kPreloadedMovies[] = {
    "blank",
    "levelinfotransition_in",
    "levelinfotransition_main",
    "levelinfotransition_out",
    "mubTransition_in",
    "mubTransition_loop",
    "mubTransition_out",
    "levelFadeOut",
    "signpostDlg_in",
    "signpostDlg_loop",
    "signpostDlg_flipin",
    "signpostDlg_flipout",
    "signpostDlg_out",
    "signpostDlgIsh_in",
    "signpostDlgIsh_loop",
    "signpostDlgIsh_flipin",
    "signpostDlgIsh_flipout",
    "signpostDlgIsh_out",
    "eol_1_in",
    "eol_2_fillwait",
    "eol_2.5_statsin",
    "eol_3_handleup",
    "eol_4_waitclick",
    "eol_5_handlepull",
    "eol_6_travel",
    "eol_7_islandin",
    "viredozeLogo",
    "MomTextSwap_displayloop",
    "MomTextSwap_swap",
};

// exit() (the platform's way out of a fatal start-up error) runs the
// destructors of the statics in no fixed order across files, and what the game
// lets go of is held by such statics. A handler registered once the game
// exists runs before all of them, since every static outside a function is
// made before main: the game ends in its own order while they still live.
void destroyGameAtExit() {
    // The static registers the handler once per process, even if instance() makes a new game after
    // destroy(). With no game left, the handler finds nothing to do.
    static const bool registered = std::atexit(Rez::destroy) == 0;
    (void)registered;
}

}  // namespace

std::unique_ptr<Rez> Rez::gInstance;

const unsigned char Rez::k1[24] = {0x4b, 0x65, 0x7a, 0x6d, 0x69, 0x72, 0x65, 0x2d, 0x6d, 0x75, 0x62, 0x2d,
                                   0x73, 0x61, 0x76, 0x65, 0x2d, 0x6b, 0x65, 0x79, 0x2d, 0x30, 0x30, 0x31};

// Makes the game on first use. After destroy() the next call makes a fresh one, so late callers
// should not ask casually.
Rez* Rez::instance() {
    if (!gInstance) {
        gInstance.reset(new Rez());
        destroyGameAtExit();
    }
    return gInstance.get();
}

void Rez::destroy() {
    if (!gInstance) return;
    // Runs while gInstance is still set: code that calls instance() during the tear-down gets this
    // object instead of creating a second game.
    gInstance->tearDown();
    gInstance.reset();
}

void Rez::systemInit() {
    destroy();
    // destroy() returns early when there is no game, so the image pointer is cleared here for that
    // case too.
    UndoEffect::gImage = nullptr;
}

// Returns a static buffer that each call fills anew; the caller must not free it, and a later call
// overwrites it. The environment variable replaces the built-in key only when it parses in full,
// otherwise it is logged and ignored.
unsigned char* Rez::saveFileKey() {
    static unsigned char key[24];
    std::memcpy(key, k1, sizeof key);
    const char* setting = std::getenv("KEZMIRE_OLD_SAVE_KEY");
    if (setting && !parseHexKey(setting, key, sizeof key)) {
        env()->debugLog("KEZMIRE_OLD_SAVE_KEY ignored: it must be 48 hexadecimal digits\n");
        std::memcpy(key, k1, sizeof key);
    }
    return key;
}

Rez::Rez() {
    RozAva::Messenger::init();
    // The controller takes the raw model pointer, so the model has to exist first. Rez keeps
    // ownership; model is just a shortcut to it.
    ownedModel = std::make_unique<Model>();
    model = ownedModel.get();
    controller = std::make_unique<Controller>(model);
    levelHost = std::make_unique<RezLevelHost>(*this);
    version = "1.5linux";
    version += "64";
}

LevelHost* Rez::getLevelHost() const {
    return levelHost.get();
}

Rez::~Rez() = default;

void Rez::tearDown() {
    ownedModel.reset();
    // From here on, methods that test model, such as inRezCorp() and getCursorColor(), take their
    // path for no level instead of following a dead pointer.
    model = nullptr;
    stopListening();
    controller.reset();
    renderer.reset();
    // Scenes kept by load() go before the SceneFactory they came from.
    heldScenes.clear();
    // First: its last play-time accounting writes the save file.
    PlayerProfileFactory::destroy();
    RozAva::Messenger::destroy();
    LevelFactory::destroy();
    SceneFactory::destroy();
    BallFactory::destroy();
    MovieFactory::destroy();
    AnimationFactory::destroy();
    IslandFactory::destroy();
    MaterialFactory::destroy();
    EffectsFactory::destroy();
    // The flash's image belongs to this run's resources.
    UndoEffect::gImage = nullptr;
    levelHost.reset();
}

void Rez::preInitLoad() {
    // Full screen stays locked during loading; loadComplete() unlocks it.
    env()->disableFullScreenToggle();
    Dez::ResourceManager* resources = env()->getResourceManager();
    // The resource file names the groups, so it is parsed before either group is loaded.
    resources->parseResourceFile("properties/resources.xml", env()->getCryptoKey());
    resources->loadResourceGroup("bootstrap");
    resources->loadResourceGroup("init");
    for (int i = 0; i < env()->getMouseCount(); ++i) env()->getMouse(i)->setVisible(false);
    env()->showSystemMouse(false);
}

void Rez::preInitDraw(Dez::Graphics*) {}

// The game's factories in their fixed order: profiles, levels, scenes,
// animations, balls, movies, islands, materials, effects.
void Rez::init() {
    env()->sleep(500);
    PlayerProfileFactory::init();
    LevelFactory::init(levelHost.get());
    SceneFactory::init(this, model);
    AnimationFactory::init();
    BallFactory::init(tickClock);
    MovieFactory::init();
    IslandFactory::init();
    MaterialFactory::init("properties/materials.xml");
    EffectsFactory::init("properties/fx.xml", tickClock);
    // The game's own code asks for these by name.
    EffectsFactory::instance()->reportMissing(
        {"splash", "geomExplosionDust", "timebugFizz", "whistle", "unlockfuse", "unlockburst", "signpostAlert"});
    // There is no renderer until this point, which is why draw(), load() and others test for it.
    renderer = std::make_unique<RezRenderer>();
    if (Dez::Graphics* graphics = env()->getGraphics()) graphics->setClearZ(0.0f);
    recountTowers();
}

// A tower standing at exactly 200 balls is recounted from the level results,
// which may owe it more.
void Rez::recountTowers() {
    static const int kStaleTowerCount = 200;
    PlayerProfileFactory* profiles = PlayerProfileFactory::instance();
    // Without a factory the loop condition fails at once and no slot is read.
    for (int slot = 0; profiles && slot < PlayerProfileFactory::SLOT_COUNT; ++slot) {
        PlayerProfile* profile = profiles->getPlayerProfile(slot);
        if (profile && profile->getRezCorpBallCount() == kStaleTowerCount) profile->recalculateKEZCBalls();
    }
}

void Rez::loadAnimations() {
    static const char* const kInterfaceAnimations[] = {
        "level_name_popup", "closer",         "ball_counter",     "ball_counter_ocd",
        "discovery",        "island_name_in", "island_name_loop", "island_name_out"};
    for (const char* name : kInterfaceAnimations) {
        if (env()->isShuttingDown()) return;
        // An animation that fails is logged and the rest still load.
        if (!AnimationFactory::instance()->loadAnim(name, nullptr, true))
            env()->debugLog("animation '%s' did not load\n", name);
    }
}

// Shutdown is checked between the steps and inside the long loops, so quitting waits for the step
// in progress at most. After an early return the later steps have not run, and the world level or
// the held scene may be absent.
void Rez::load() {
    if (env()->isShuttingDown()) return;
    env()->debugLog("loading game (version %s)...\n", version.c_str());
    if (env()->isShuttingDown()) return;
    env()->getResourceManager()->loadResourceGroup("common");
    env()->debugLog("loading 'common' complete.\n");
    if (env()->isShuttingDown()) return;
    model->setWorldLevelModel(LevelFactory::instance()->loadLevel("MapWorldView", true));
    env()->debugLog("loading level complete.\n");
    // A startup level goes straight into play, so the movies are not loaded ahead for it.
    if (!startupLevel) {
        // The whole list is announced first, then the movies are loaded one by one.
        MovieFactory::instance()->readAhead({std::begin(kPreloadedMovies), std::end(kPreloadedMovies)});
        for (const char* movie : kPreloadedMovies) {
            if (env()->isShuttingDown()) return;
            MovieFactory::instance()->preloadMovie(movie);
        }
    }
    if (env()->isShuttingDown()) return;
    if (AnimationFactory::instance()) loadAnimations();
    if (env()->isShuttingDown()) return;
    // Made once and dropped, so that the type and its resources are cached.
    if (BallFactory* balls = BallFactory::instance()) balls->create("TimeBug");
    if (env()->isShuttingDown()) return;
    // Holding the scene in heldScenes keeps it alive until tearDown().
    heldScenes.push_back(SceneFactory::instance()->getScene("EOL", "res/scenes"));
    if (env()->isShuttingDown()) return;
    if (renderer) {
        // No more labels come from here on, so the loading screen can run out. The loop then polls
        // it with short sleeps, and a shutdown ends the wait.
        renderer->stopAddingLabels();
        while (!renderer->isLoadingScreenDone() && !env()->isShuttingDown()) env()->sleep(1);
    }
    if (env()->isShuttingDown()) return;
    env()->debugLog("loading game complete.\n");
}

void Rez::loadComplete() {
    startListening();
    // The model is initialised before either way into the game uses it.
    model->init();
    if (startupLevel) {
        model->playStartupLevel(startupLevel);
    } else {
        showWorld();
    }
    env()->enableFullScreenToggle();
}

// True if any of the pointers has this ball as its candidate; a null ball never matches, even
// though a pointer without a candidate may hold null.
bool Rez::isSelectionCandidate(MubBall* ball) {
    LevelModel* level = model ? model->getLevelModel() : nullptr;
    if (!level || !ball) return false;
    for (int j = 0; j < kPointerCount; ++j) {
        if (level->getSelectionCandidate(j) == ball) return true;
    }
    return false;
}

bool Rez::inRezCorp() const {
    LevelModel* level = model ? model->getLevelModel() : nullptr;
    LevelFactory* factory = LevelFactory::instance();
    if (!level || !factory) return false;
    const std::string id = factory->getId(level);
    // Three level ids count as the tower; any other level, or none, gives false.
    return id == "kezc" || id == "kezcd" || id == "kezc3d";
}

unsigned int Rez::getCursorColor(int mouse) const {
    LevelModel* level = model ? model->getLevelModel() : nullptr;
    // Opaque white stands in when there is no level to ask or the index is out of range.
    if (!level || mouse < 0 || mouse >= kPointerCount) return 0xFFFFFFFF;
    return level->getCursorColor(mouse);
}

void Rez::showWorld() {
    model->showWorld(false, false);
    // The two CursorHider steps enclose the movies in the queue, so the cursor's state changes
    // before the logo and changes back after the transition.
    model->queueTickable(std::make_unique<CursorHider>(true));
    model->queueMovie("viredozeLogo", nullptr, false, false, false);
    model->queueMovie("mubTransition_out", nullptr, false, false, false);
    model->queueTickable(std::make_unique<CursorHider>(false));
}

void Rez::update() {
    // The update is counted and the tick clock read before the controller runs, so everything it
    // triggers sees the time of this update, not of the previous one.
    countUpdate();
    tickClock.takeReading();
    controller->update();
    if (model->getState() == Model::STATE_STARTUP && renderer) renderer->update();
    updateRezCorpTimers();
    updatePerformanceBenchmark();
}

void Rez::countUpdate() {
    ++updatesSinceReport;
    ++updateCount;
    ticksSinceBase += 1.0f;
}

void Rez::updateFraction(float f) {
    controller->updateFraction(f);
}

void Rez::draw(Dez::Graphics* g) {
    g->pushDebug("Rez");
    // Measures from the start of one draw to the start of the next, so time spent in updates
    // between them counts too.
    longestFrameGap = std::max(longestFrameGap, getAppTime() - lastFrameTime);
    lastFrameTime = getAppTime();
    ++framesSinceReport;
    ++benchmarkFrames;
    if (LevelModel* level = model->getLevelModel()) {
        // The camera is corrected before the renderer draws, so this frame already shows the
        // corrected view.
        if (level->getScene()) level->getScene()->ensureCameraInBounds(false, false);
    }
    if (renderer) renderer->draw(g);
    g->popDebug();
}

void Rez::windowResized(int oldWidth, int oldHeight, int newWidth, int newHeight) {
    env()->debugLog("resized from %dx%d to %dx%d\n", oldWidth, oldHeight, newWidth, newHeight);
    // A resize to the same size is logged but lays nothing out again.
    if (oldWidth == newWidth && oldHeight == newHeight) return;
    model->windowResized(oldWidth, oldHeight, newWidth, newHeight);
    updateTankScene();
}

void Rez::fullscreenToggled(bool) {
    if (model) model->updateBaseZoom();
}

void Rez::preShutdown() {
    // Saves the tower's data while its level still exists; tearDown() destroys the model.
    if (inRezCorp()) persistRezCorpData();
}

void Rez::handleMouseAdded(int index) {
    const int primary = model->getPrimaryMouseId();
    // The lowest index becomes primary: with 2 as primary, adding 1 takes over and adding 3 does
    // not. -1 means there is none yet.
    if (primary == -1 || index < primary) model->setPrimaryMouseId(index);
}

void Rez::handleMouseRemoved(int index) {
    // The pointer is released whether or not it was the primary one.
    releasePointer(index);
    if (index != model->getPrimaryMouseId()) return;
    // Stays at -1 if no connected mouse is found. Otherwise the lowest one takes over: after
    // losing 0 with 1 and 3 connected, 1 is primary.
    model->setPrimaryMouseId(-1);
    for (int i = 0; i < kPointerCount; ++i) {
        Dez::Mouse* mouse = mouseOrNull(i);
        if (mouse && mouse->isConnected()) {
            model->setPrimaryMouseId(i);
            return;
        }
    }
}

void Rez::focusLost() {
    env()->setMute(true);
}

void Rez::focusGained() {
    env()->setMute(false);
}

// The environment's state is the one to flip: Alt+M, which the environment
// handles itself, toggles the same sound.
void Rez::toggleMute() {
    muted = !env()->isMute();
    env()->setMute(muted);
}

// The caller owns the level through out; the returned pointer is only borrowed. The new level is
// loaded before the one previously in out is destroyed, so both exist for a moment.
LevelModel* Rez::loadLevel(const std::string& id, std::unique_ptr<LevelModel>* out, bool skipCameraAnim) {
    *out = LevelFactory::instance()->loadLevel(id, skipCameraAnim);
    return out->get();
}

bool Rez::island4loaded() const {
    const std::vector<IslandLevelMarker*>& markers = model->getIslandModel().getMarkers();
    // The loaded island is recognised by its first marker, hence the check for an empty list.
    return !markers.empty() && markers.front()->getId() == "HelloWorld";
}

PlayerProfile* Rez::getCurrentProfile() const {
    PlayerProfileFactory* profiles = PlayerProfileFactory::instance();
    return profiles ? profiles->getMostRecentPlayerProfile() : nullptr;
}

void Rez::setOnlinePlayEnabled(bool enabled) {
    if (PlayerProfile* profile = getCurrentProfile()) profile->setOnlinePlayEnabled(enabled);
}

IslandLevelMarker* Rez::getIslandLevelMarker(const std::string& levelId) const {
    Island* island = getIslandOfLevel(levelId);
    return island ? island->getLevelMarker(levelId) : nullptr;
}

Island* Rez::getIslandOfLevel(const std::string& levelId) const {
    IslandFactory* islands = IslandFactory::instance();
    // Searches the islands in order and returns the first with a marker for the level; null if
    // none has one or there is no factory.
    for (int i = 0; islands && i < IslandFactory::ISLAND_COUNT; ++i) {
        Island* island = islands->getIsland(i);
        if (island && island->getLevelMarker(levelId)) return island;
    }
    return nullptr;
}

int Rez::getMostAdvancedChapter() {
    return model->updateIslandLockState(false) + 1;
}

void Rez::handleModelStateChange() {
    if (model->isGameMenuShowing()) model->hideGameMenu();
    if (model->isIslandMenuShowing()) model->hideIslandMenu();
    LevelModel* level = model->getLevelModel();
    // Selection is off by default and only the world and level states turn it back on, so a state
    // without a case here leaves it off.
    if (level) level->setBallSelectionEnabled(false);
    switch (model->getState()) {
        case Model::STATE_WORLD:
        case Model::STATE_LEVEL:
            if (level) level->setBallSelectionEnabled(true);
            break;
        case Model::STATE_ISLAND:
            model->showIslandMenu();
            if (level && !level->getMusicId().empty() && env()->getSoundPlayer()) {
                Dez::ResourceManager* resources = env()->getResourceManager();
                // A track that cannot be found leaves the island silent; the menu is shown either
                // way.
                Dez::Sound* music = resources ? resources->getSound(level->getMusicId()) : nullptr;
                if (music) env()->getSoundPlayer()->fadeIn(music, 1.0f, true);
            }
            break;
        default:
            break;
    }
    // The controller is told last, when menus and ball selection already match the new state.
    controller->handleModelStateChange();
}

// The height alone sets the scale, so a movie fills the screen from top to bottom. The width is
// centred: a wider screen gives a positive offsetX, a narrower one a negative offset that cuts
// both sides equally.
void Rez::getMovieTransform(float* scale, float* offsetX, float* offsetY) const {
    const float width = float(Dez::Environment::screenWidth());
    const float height = float(Dez::Environment::screenHeight());
    *scale = height / kMovieStageHeight;
    *offsetX = (width - kMovieStageWidth * *scale) * 0.5f;
    *offsetY = (height - kMovieStageHeight * *scale) * 0.5f;
}

void Rez::setMiceEnabled(bool enabled, bool buttonsOnly) {
    for (int i = 0; i < kPointerCount; ++i) {
        Dez::Mouse* mouse = mouseOrNull(i);
        if (!mouse) continue;
        // With buttonsOnly the mouse's own enabled state stays as it was, and only its buttons
        // change.
        if (!buttonsOnly) mouse->setEnabled(enabled);
        mouse->setButtonsEnabled(enabled);
    }
}

bool Rez::getMiceButtonsEnabled() const {
    // The first mouse speaks for all, as setMiceEnabled() sets them alike; without one the answer
    // is false.
    Dez::Mouse* first = mouseOrNull(0);
    return first && first->getButtonsEnabled();
}

int Rez::getPlayerCount() const {
    int count = 0;
    for (int i = 0; i < kPointerCount; ++i) {
        Dez::Mouse* mouse = mouseOrNull(i);
        if (mouse && mouse->isConnected()) ++count;
    }
    return count;
}

void Rez::setLevelRenderingEnabled(bool enabled) {
    if (renderer) renderer->setLevelRenderingEnabled(enabled);
}

void Rez::beginLevelPerformanceBenchmark() {
    // Starting at the largest float lets the first measured rate become the minimum, just as 0
    // does for the maximum.
    lowestFps = FLT_MAX;
    highestFps = 0.0f;
    benchmarkFrames = 0;
    longestFrameGap = 0.0f;
    benchmarkStartTime = getAppTime();
}

void Rez::endLevelPerformanceBenchmark() {
    const float elapsed = getAppTime() - benchmarkStartTime;
    LevelFactory* factory = LevelFactory::instance();
    const std::string id = factory ? factory->getId(model->getLevelModel()) : std::string("unknown");
    env()->debugLog("------ Level Performance Data (%s) ------\n", id.c_str());
    // Minimum and maximum come from the periodic reports, the average from the whole run: 600
    // frames in 10 seconds give 60.
    env()->debugLog("fps (min/max/avg): %0.0f/%0.0f/%0.0f\n", lowestFps, highestFps,
                    elapsed > 0.0f ? benchmarkFrames / elapsed : 0.0f);
    env()->debugLog("max time between frames: %f\n", longestFrameGap);
    env()->debugLog("------ End Level Performance Data ------\n");
}

void Rez::updatePerformanceBenchmark() {
    const float now = getAppTime();
    const float elapsed = now - rateReportTime;
    // Reports after more than a second and divides by the real span: 63 frames in 1.05 seconds
    // give 60. The extremes are therefore averages over a span; a single stall shows in
    // longestFrameGap instead.
    if (elapsed <= 1.0f) return;
    const float fps = framesSinceReport / elapsed;
    const float ups = updatesSinceReport / elapsed;
    lowestFps = std::min(lowestFps, fps);
    highestFps = std::max(highestFps, fps);
    env()->debugLog("%0.0f/%0.0f\n", fps, ups);
    rateReportTime = getAppTime();
    framesSinceReport = 0;
    updatesSinceReport = 0;
}

void Rez::dumpPerfData() {
    env()->debugLog("------ PERF TIMER DATA (CLOCKS_PER_SEC = %d) -------\n", 1000000);
    long sum = 0;
    // The total is needed before the first line can be printed, hence two passes. An entry of 250
    // in a sum of 1000 gets 25 percent; the guards below avoid dividing by zero.
    for (int i = 0; i < RozAva::PerfTimer::getEntryCount(); ++i) sum += RozAva::PerfTimer::getEntry(i)->total;
    for (int i = 0; i < RozAva::PerfTimer::getEntryCount(); ++i) {
        const RozAva::PerfTimerEntry* entry = RozAva::PerfTimer::getEntry(i);
        const double share = sum > 0 ? 100.0 * double(entry->total) / double(sum) : 0.0;
        const long average = entry->count > 0 ? entry->total / entry->count : 0;
        env()->debugLog("%-40s %0.1f%% [%d clocks | %d calls | %d avg | %d min | %d max]\n", entry->name.c_str(),
                        share, int(entry->total), entry->count, int(average), int(entry->minimum),
                        int(entry->maximum));
    }
    env()->debugLog("------------------------------------------------------\n");
}

int Rez::updatesIn(float seconds) {
    // Negative or NaN is no time; a span beyond an int's count of updates is
    // as long as an int can count. The product stays a float: 0.02 s at 50
    // updates a second rounds to exactly one update there, not just under.
    const float updates = float(env()->getUpdateRate()) * seconds;
    // Written as a negation because every comparison with NaN is false, so NaN ends up here as
    // well.
    if (!(updates > 0.0f)) return 0;
    // As a float INT_MAX rounds up to 2147483648, so any float below it fits an int. The cast
    // truncates: 2.5 updates become 2.
    return updates < float(INT_MAX) ? int(updates) : INT_MAX;
}

float Rez::getGameTime() const {
    // From a base of 10, 100 ticks at 50 updates a second and a factor of 0.5 give 11. The time
    // stands still between updates.
    return gameTimeBase + ticksSinceBase / float(env()->getUpdateRate()) * timeFactor;
}

float Rez::getAppTime() const {
    return env()->getTime();
}

void Rez::updateGameTime() {
    // Folds the ticks into the base. They must be read before they are zeroed, or the time since
    // the last fold would be lost.
    gameTimeBase = getGameTime();
    ticksSinceBase = 0.0f;
}

void Rez::setTimeFactor(float factor) {
    // Settles past ticks at the old factor first. Otherwise 100 ticks at 50 a second, worth 2
    // seconds at factor 1, would shrink to 1 on a change to 0.5, and time would jump back.
    updateGameTime();
    timeFactor = factor;
}

void Rez::pushGameTime() {
    // Without the fold the saved base would lack the ticks counted since it was last set.
    updateGameTime();
    savedGameTimes.push_back(gameTimeBase);
}

void Rez::popGameTime() {
    if (savedGameTimes.empty()) return;
    gameTimeBase = savedGameTimes.back();
    savedGameTimes.pop_back();
}

// Drops the newest saved time and lets the running time go on unchanged; an empty stack is fine.
void Rez::discardGameTime() {
    if (!savedGameTimes.empty()) savedGameTimes.pop_back();
}

void Rez::clearGameTimeStack() {
    savedGameTimes.clear();
}
