/*
 * Carries the program from start-up to shutdown on SDL. init settles folders and SDL before it
 * creates the services, startMainLoop loads the game on a second thread while passes run on the
 * calling one, and destroy takes it all down. A pass polls input, runs fixed-length updates until
 * they catch up with loopClock, draws if any update ran, and then adds its own duration to the
 * clock. Quit requests only raise flags, and the loop leaves once loading has finished too.
 */
#include "engine/platform/SDL2Environment.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/ErrorBox.h"
#include "engine/platform/Game.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/SDL2KeyCharacters.h"

namespace Dez {

// True from the start of loading until runPass is about to call loadComplete, which makes that
// call happen at most once per load.
std::atomic<bool> SDL2Environment::gLoadingActive{false};
std::atomic<int> SDL2Environment::gLoadingDone{0};

// Connected at construction, which for the program's own environment is static
// initialisation: the core and physics log from the first line on, whichever
// environment is current.
SDL2Environment::SDL2Environment()
    : services(std::make_unique<Services>()), keyCharacters(std::make_unique<SDL2KeyCharacters>()) {
    RozAva::setLogSink(&Environment::writeCoreLogLine);
}

// Defined here because deleting keyCharacters needs the complete SDL2KeyCharacters type, which the
// header only declares.
SDL2Environment::~SDL2Environment() = default;

void SDL2Environment::init(Game* attachedGame, int width, int height, const char* title, unsigned char* key) {
    chooseGameDataFolder();
    Environment::init(attachedGame, width, height, title, key);
    windowTitle = title ? title : "";
    InitTinyXML();
    // Only the pointer is kept, so the caller's key bytes must outlive their use.
    saveKey = key;
    createInputDevices();

    // Comes before SDL_Init because SDL installs its own quit handlers only for signals that still
    // have the default one.
    QuitSignals::install();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) {
        debugLog("SDL_Init() failed: %s\n", SDL_GetError());
        abort();
    }
    SDL_DisableScreenSaver();
    // SDL sends SDL_TEXTINPUT, which handleTextEvent relies on, only while text input is active.
    if (!SDL_IsTextInputActive()) SDL_StartTextInput();

    // An override may set homeFolder here; SDL's preference folder is only the fallback for an
    // empty one.
    setupPlatform();
    if (homeFolder.empty()) {
        if (char* pref = SDL_GetPrefPath("Viredoze", "Kezmire")) {
            homeFolder = pref;
            SDL_free(pref);
        }
    }
    openPhysics();
    createServices();
    postGraphics();
    const int windowWidth = static_cast<int>(windowSize.x);
    const int windowHeight = static_cast<int>(windowSize.y);
    // No earlier size exists yet, so the first notice gives the same size as old and new.
    if (game) game->windowResized(windowWidth, windowHeight, windowWidth, windowHeight);
    windowResized();
    mouseNeedsPlacing = true;
}

void SDL2Environment::keepSaveReadOnly() {
    // loadConfig reads this flag when it opens the settings file, so setting it after that has no
    // effect on the file.
    saveReadOnly = true;
    ErrorBox::keepToStandardError();
}

std::string SDL2Environment::gameDataFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return std::string();
    std::string path = base;
    SDL_free(base);
    // SDL ends the base path with a separator: "/opt/dez/" becomes "/opt/dez" and the result
    // "/opt/dez/game".
    if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path + "/game";
}

void SDL2Environment::chooseGameDataFolder() {
    std::string path = gameDataFolder();
    // A missing base path means we cannot tell where the data lives: the same
    // fatal message as a missing folder, rather than a crash.
    if (path.empty() || access(path.c_str(), F_OK) != 0 || chdir(path.c_str()) != 0) {
        RozAva::tellPlayer("could not find the game data%s%s", path.empty() ? "" : " in ", path.c_str());
        ErrorBox::show("Could not find game data", "Could not find game data");
        exit(1);
    }
}

void SDL2Environment::createInputDevices() {
    createMice();
    showSystemMouse(true);
    // Only mouse 0 is connected, as the event handlers feed no other.
    connectMouse(0);
    createKeyboard();
}

void SDL2Environment::destroy() {
    Environment::destroy();
    // Goes before SDL_Quit, since the renderer's window and OpenGL context belong to SDL.
    destroyServices();
    closePhysics();
    config.clear();
    SDL_Quit();
}

void SDL2Environment::startMainLoop() {
    game->preInitLoad();
    beginFrame();
    game->preInitDraw(getGraphics());
    endFrame();
    game->init();

    startLoadingThread();
    // Starting from zero here keeps the time spent in init from counting as updates to catch up
    // on.
    loopClock = 0;
    lastRateLog = getTicks();
    while (!loopShouldEnd()) runPass();
    game->preShutdown();
}

void SDL2Environment::startLoadingThread() {
    // Both flags are set before the thread exists; a reset afterwards could wipe out the mark of a
    // loader that finished quickly, and the loop would never end.
    gLoadingActive = true;
    gLoadingDone = 0;
    SDL_Thread* thread = SDL_CreateThread(&SDL2Environment::loadingProc, "loading thread", game);
    if (thread) {
        SDL_DetachThread(thread);
        return;
    }
    // Without a second thread the program must still be able to end.
    debugLog("could not start the loading thread (%s); loading on the main thread\n", SDL_GetError());
    loadingProc(game);
}

int SDL2Environment::loadingProc(void* gamePointer) {
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
    runLoadingThreadSetup();
    static_cast<Game*>(gamePointer)->load();
    runLoadingThreadTeardown();
    // Set last, after teardown: from here on the main loop may end and the services may be
    // destroyed.
    gLoadingDone = 1;
    return 0;
}

bool SDL2Environment::loopShouldEnd() {
    return isShuttingDown() && gLoadingDone != 0;
}

void SDL2Environment::runPass() {
    // A quit that came while loading ends the program without loadComplete,
    // even if the loading thread finished just after this pass's exit test.
    if (gLoadingActive && gLoadingDone && !isShuttingDown()) {
        gLoadingActive = false;
        game->loadComplete();
    }
    // Taken after loadComplete, so the time that call needs is not added to the clock.
    uint32_t passStart = getTicks();
    pollInput();
    if (pauseDepth == 0 && runUpdateSteps()) {
        // A termination signal ends the program at the next exit test: a frame
        // would only hold the end up.
        if (!QuitSignals::received()) drawFrame();
    } else {
        idleDelay();
    }
    logRatesIfDue();

    // The clock runs on during a pause and the whole span comes off after the resume: paused at
    // 1000, it reaches 1500 after 500 ms and drops back to 1000. The exchange takes each span
    // exactly once, and the clamp keeps the unsigned difference from wrapping.
    uint32_t clock = loopClock + (getTicks() - passStart);
    uint32_t span = pausedSpan.exchange(0);
    if (span != 0) clock = span > clock ? 0 : clock - span;
    loopClock = clock;
}

bool SDL2Environment::runUpdateSteps() {
    bool stepped = false;
    for (;;) {
        // Ticked before each update and also when none is due, so a long catch-up does not starve
        // the sound.
        if (services->soundPlayer) tickSoundPlayer();
        // With a period of 20 and updateIndex 4, the next update is due once the clock reaches
        // 100.
        if (uint32_t(updatePeriod) * (updateIndex + 1) > loopClock || QuitSignals::received()) break;
        game->update();
        ++updatesCounted;
        ++updateIndex;
        stepped = true;
        // After 15 updates without a frame the remaining backlog is dropped. With the last frame
        // at index 10, a period of 20 and the clock at 1000, updates run to index 25, then the
        // index jumps to 50 and a frame can be drawn.
        if (updateIndex >= lastDrawnUpdateIndex + 15) {
            updateIndex = loopClock / uint32_t(updatePeriod);
            break;
        }
    }
    if (!stepped) return false;
    uint32_t now = getTicks();
    // Measures real time since the last pass that updated, in periods: 40 ms at a period of 20
    // gives 2.0, so the value can exceed 1.
    game->updateFraction(float(now - lastUpdatePassTicks) / float(updatePeriod));
    lastUpdatePassTicks = now;
    return true;
}

void SDL2Environment::drawFrame() {
    beginFrame();
    game->draw(getGraphics());
    endFrame();
    ++framesCounted;
    // Restarts the allowance of 15 updates without a frame.
    lastDrawnUpdateIndex = updateIndex;
}

void SDL2Environment::logRatesIfDue() {
    uint32_t elapsed = getTicks() - lastRateLog;
    if (elapsed <= 1000) return;
    float fps = float(framesCounted) * 1000.0f / float(elapsed);
    float ups = float(updatesCounted) * 1000.0f / float(elapsed);
    lastRateLog = getTicks();
    framesCounted = 0;
    updatesCounted = 0;
    // The signed result can be negative, as when a pause has just been taken off the clock.
    int behind = int(loopClock - uint32_t(updatePeriod) * updateIndex);
    debugLog("fps=%3.0f ups=%3.0f (%dms behind)\n", fps, ups, behind);
}

uint32_t SDL2Environment::getTicks() {
    return SDL_GetTicks();
}

void SDL2Environment::idleDelay() {
    SDL_Delay(1);
}

void SDL2Environment::stopMainLoop() {
    // Ends nothing by itself: the current pass finishes, and passes go on until loading is done.
    shuttingDown = true;
}

// A termination signal is a quit as well, seen at once by the loading thread
// and by a long step of the main thread.
bool SDL2Environment::isShuttingDown() {
    return shuttingDown || QuitSignals::received();
}

void SDL2Environment::setDebugEnabled(bool enabled) {
    debugEnabled = enabled;
}

bool SDL2Environment::isDebugEnabled() {
    return debugEnabled;
}

float SDL2Environment::getTime() {
    // loopClock moves only at the end of a pass, so calls within one pass get the same time.
    return float(loopClock.load()) / 1000.0f;
}

void SDL2Environment::pauseTime() {
    // Pauses nest, and only the outermost one records the start.
    if (pauseDepth == 0) pauseStart = getTicks();
    ++pauseDepth;
}

void SDL2Environment::resumeTime() {
    // The span is handed to runPass instead of being taken off loopClock here, which leaves the
    // running clock a single writer. Calls must pair up: an extra resume makes the depth -1, and
    // runPass updates only at 0.
    if (--pauseDepth == 0) pausedSpan += getTicks() - pauseStart;
}

int SDL2Environment::getUpdateRate() {
    return updateRate;
}

void SDL2Environment::setUpdateRate(int rate) {
    updateRate = rate;
    // Truncates to whole milliseconds: 60 gives 16, so updates come at about 62 a second. Rates
    // from 1 to 1000 keep the period at 1 or more, as the division in runUpdateSteps needs.
    updatePeriod = int(1000.0f / float(rate));
}

void SDL2Environment::sleep(int ms) {
    SDL_Delay(ms);
}

int SDL2Environment::getMouseCount() {
    return 4;
}

Mouse* SDL2Environment::getMouse(int index) {
    // The index is not checked and must be from 0 to 3.
    return services->mice[index].get();
}

Mouse* SDL2Environment::getFirstMouse() {
    return services->mice[0].get();
}

int SDL2Environment::getKeyboardCount() {
    return 1;
}

Keyboard* SDL2Environment::getKeyboard(int) {
    return services->keyboard.get();
}

int SDL2Environment::getWiimoteCount() {
    return 0;
}

Controller* SDL2Environment::getWiimote(int) {
    return nullptr;
}

void SDL2Environment::showSystemMouse(bool show) {
    systemMouseShown = show;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

ResourceManager* SDL2Environment::getResourceManager() {
    return services->resourceManager.get();
}

PersistenceLayer* SDL2Environment::getPersistenceLayer() {
    return services->persistenceLayer.get();
}

NetworkInterface* SDL2Environment::getNetworkInterface() {
    return services->networkInterface.get();
}

SoundPlayer* SDL2Environment::getSoundPlayer() {
    return services->soundPlayer.get();
}

Storage* SDL2Environment::getStorage() {
    return services->storage.get();
}

unsigned char* SDL2Environment::getCryptoKey() {
    return nullptr;
}

void SDL2Environment::enableFullScreenToggle() {
    // The lock is a count, and the toggle is locked while it is above zero, so two disables need
    // two enables.
    --fullScreenToggleLock;
}

void SDL2Environment::disableFullScreenToggle() {
    ++fullScreenToggleLock;
}

void SDL2Environment::debugLog(const char* format, ...) {
    // Images are decoded on several threads at once, and a log output function
    // (a test's capture among them) need not be safe to enter twice.
    static std::mutex logMutex;
    // The mutex is not recursive, so a log output function must not call debugLog itself.
    std::lock_guard<std::mutex> hold(logMutex);
    va_list args;
    va_start(args, format);
    SDL_LogMessageV(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG, format, args);
    va_end(args);
}

void SDL2Environment::screenshot(const char*) {}

void SDL2Environment::dumpEnvironmentInfo(const char*) {}

void SDL2Environment::setLogFile(FILE*) {}

int SDL2Environment::sprintf(char* buffer, int size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // A result of size or more means the text was cut to fit the buffer.
    int result = SDL_vsnprintf(buffer, size_t(size), format, args);
    va_end(args);
    return result;
}

int SDL2Environment::stricmp(const char* a, const char* b) {
    return SDL_strcasecmp(a, b);
}

int SDL2Environment::getSafeZoneInset() {
    return safeZoneInset;
}

float SDL2Environment::getPanningAcceleration() {
    return panningAcceleration;
}

float SDL2Environment::getPanningMargin() {
    return panningMargin;
}

float SDL2Environment::getPanningMaxSpeed() {
    return panningMaxSpeed;
}

void SDL2Environment::setupPlatform() {}

void SDL2Environment::postGraphics() {}

std::string SDL2Environment::getPreferredLanguage() {
    return "en";
}

// Called at the end of init and again whenever the renderer has taken on a new window size.
void SDL2Environment::windowResized() {}

}  // namespace Dez
