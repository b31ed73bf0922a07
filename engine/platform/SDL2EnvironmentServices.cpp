// The services the environment owns: their creation at start-up, the calls
// that reach through to them, and their deletion at shutdown.
#include <ode/ode.h>
#include <unistd.h>

#include "engine/audio/SDL2SoundPlayer.h"
#include "engine/graphics/SDL2Graphics.h"
#include "engine/graphics/SDL2TriStrip.h"
#include "engine/net/NullNetworkInterface.h"
#include "engine/platform/ErrorBox.h"
#include "engine/platform/Game.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Md5.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/ReadOnlyPersistenceLayer.h"
#include "engine/platform/SDL2Environment.h"
#include "engine/platform/SDL2PersistenceLayer.h"
#include "engine/platform/SDL2Storage.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/SDL2ResourceLoader.h"

namespace Dez {

SDL2Environment::Services::Services() = default;

SDL2Environment::Services::~Services() = default;

void SDL2Environment::createMice() {
    for (int index = 0; index < 4; ++index) {
        services->mice[index] = std::make_unique<Mouse>(index);
        services->mice[index]->setConnected(false);
    }
}

void SDL2Environment::connectMouse(int index) {
    services->mice[index]->setConnected(true);
}

void SDL2Environment::createKeyboard() {
    services->keyboard = std::make_unique<Keyboard>();
    services->keyboard->setConnected(true);
}

void SDL2Environment::createServices() {
    Services& s = *services;
    if (!s.storage) s.storage = std::make_unique<SDL2Storage>();
    if (!s.persistenceLayer) s.persistenceLayer = createPersistenceLayer();
    if (!s.soundPlayer) s.soundPlayer = std::make_unique<SDL2SoundPlayer>(16, 1024);
    if (!s.networkInterface) s.networkInterface = std::make_unique<NullNetworkInterface>();

    loadConfig();
    postLoadConfig();
    readDisplaySettings();
    const ScreenSetup screen = setupScreensize();
    s.resourceLoader = std::make_unique<SDL2ResourceLoader>(screen.language, screen.secondLanguage, use2xAssets);
    s.resourceManager = std::make_unique<ResourceManager>(s.resourceLoader.get(), getCryptoKey(), screen.language,
                                                          screen.secondLanguage);
    s.renderer = createRenderer(screen);
}

std::unique_ptr<PersistenceLayer> SDL2Environment::createPersistenceLayer() {
    const UString home(homeFolder.c_str());
    const UString oldSave(oldSavePath.c_str());
    Storage* storage = services->storage.get();
    if (saveReadOnly) return std::make_unique<ReadOnlyPersistenceLayer>(saveKey, home, oldSave, storage);
    auto layer = std::make_unique<SDL2PersistenceLayer>(saveKey, home, oldSave, storage);
    layer->guardSavesWith(saveGuard());
    return layer;
}

// The box stands over the game's window and keeps its place there. A full
// screen holds the pointer inside the game's window, where no click could
// reach the box's button, so it lets go while the box shows.
void SDL2Environment::showError(const std::string& message) {
    SDL_Window* window = services->renderer ? services->renderer->getWindow() : nullptr;
    const bool grabbed = window && SDL_GetWindowGrab(window);
    if (grabbed) SDL_SetWindowGrab(window, SDL_FALSE);
    ErrorBox::show("Kezmire", message, window);
    if (grabbed) SDL_SetWindowGrab(window, SDL_TRUE);
}

std::unique_ptr<SDL2Graphics> SDL2Environment::createRenderer(const ScreenSetup& screen) {
    return std::make_unique<SDL2Graphics>(windowTitle, screen.width, screen.height, screen.fboMode, screen.fboWidth,
                                          screen.fboHeight, uiScaleMode, uiScaleFactor, screen.windowed);
}

// The old set is destroyed only once an empty one has taken its place, so a
// service that looks another one up while it goes finds it gone, never
// half-destroyed.
void SDL2Environment::destroyServices() {
    services = std::make_unique<Services>();
}

// The physics library must be set up before the loading thread builds the
// first world, and closed only once nothing of it is left.
void SDL2Environment::openPhysics() {
    dInitODE2(0);
}

void SDL2Environment::closePhysics() {
    dCloseODE();
}

void SDL2Environment::beginFrame() {
    if (services->renderer) services->renderer->beginScene();
}

void SDL2Environment::endFrame() {
    if (services->renderer) services->renderer->endScene();
}

void SDL2Environment::tickSoundPlayer() {
    services->soundPlayer->tick();
}

void SDL2Environment::runLoadingThreadSetup() {
    dAllocateODEDataForThread(dAllocateMaskAll);
}

void SDL2Environment::runLoadingThreadTeardown() {
    dCleanupODEAllDataForThread();
}

Graphics* SDL2Environment::getGraphics() {
    return services->renderer.get();
}

std::unique_ptr<TriStrip> SDL2Environment::createTriStrip(int vertexCount) {
    return std::make_unique<SDL2TriStrip>(vertexCount);
}

// Muting keeps the master volume to give back; an unmute with nothing worth
// giving back (never muted, or muted twice) comes back at full volume.
void SDL2Environment::setMute(bool mute) {
    SoundPlayer* soundPlayer = services->soundPlayer.get();
    if (!soundPlayer) return;
    debugLog(mute ? "sound muted\n" : "sound on\n");
    if (mute) {
        volumeBeforeMute = soundPlayer->getMasterVolume();
        soundPlayer->setMasterVolume(0.0f);
        return;
    }
    if (volumeBeforeMute <= 0.0f) volumeBeforeMute = 1.0f;
    soundPlayer->setMasterVolume(volumeBeforeMute);
}

bool SDL2Environment::isMute() {
    SoundPlayer* soundPlayer = services->soundPlayer.get();
    return soundPlayer && soundPlayer->getMasterVolume() == 0.0f;
}

// The machine's host id, digested, so the stats service can tell machines
// apart without being sent anything it could trace back.
std::string SDL2Environment::getHardwareId() {
    char text[128];
    sprintf(text, sizeof text, "%ld", gethostid());
    return md5Hex(text);
}

bool SDL2Environment::isFullScreen() {
    return services->renderer && !services->renderer->IsWindowedMode();
}

// While the game holds the toggle lock (it does through the whole start-up
// load) the window mode stays as it is: the loading thread is still making
// resources and the resize would reach a game that is not ready for it.
void SDL2Environment::toggleFullScreen() {
    if (fullScreenToggleLock > 0) {
        debugLog("full-screen toggle ignored while loading\n");
        return;
    }
    if (services->renderer) services->renderer->ToggleScreenMode();
}

}  // namespace Dez
