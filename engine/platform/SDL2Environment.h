#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Vector2.h"
#include "engine/platform/Environment.h"

union SDL_Event;

namespace Dez {

class ResourceLoader;
class SaveGuard;
class SDL2Graphics;
class SDL2KeyCharacters;

// The SDL2 implementation of the platform facade: start-up, configuration,
// the fixed-step main loop with its loading thread, the loop clock and the
// services it owns.
class SDL2Environment : public Environment {
public:
    enum FBOMode { FBO_NONE = 0, FBO_AUTO_DISPLAY = 1, FBO_FIXED = 2, FBO_AUTO_WINDOW = 3 };
    enum UIScaleMode { UISCALE_AUTO = 1, UISCALE_FIXED = 2 };

    SDL2Environment();
    ~SDL2Environment() override;

    void init(Game* game, int width, int height, const char* title, unsigned char* key) override;
    void destroy() override;
    void startMainLoop() override;
    void stopMainLoop() override;
    bool isShuttingDown() override;
    void setDebugEnabled(bool enabled) override;
    bool isDebugEnabled() override;
    float getTime() override;
    void pauseTime() override;
    void resumeTime() override;
    int getUpdateRate() override;
    void setUpdateRate(int rate) override;
    void sleep(int ms) override;
    Graphics* getGraphics() override;
    std::unique_ptr<TriStrip> createTriStrip(int vertexCount) override;
    int getMouseCount() override;
    Mouse* getMouse(int index) override;
    Mouse* getFirstMouse() override;
    int getKeyboardCount() override;
    Keyboard* getKeyboard(int index) override;
    int getWiimoteCount() override;
    Controller* getWiimote(int index) override;
    void showSystemMouse(bool show) override;
    ResourceManager* getResourceManager() override;
    PersistenceLayer* getPersistenceLayer() override;
    NetworkInterface* getNetworkInterface() override;
    SoundPlayer* getSoundPlayer() override;
    void setMute(bool mute) override;
    bool isMute() override;
    void showError(const std::string& message) override;
    std::string getHardwareId() override;
    unsigned char* getCryptoKey() override;
    bool isFullScreen() override;
    void toggleFullScreen() override;
    void enableFullScreenToggle() override;
    void disableFullScreenToggle() override;
    void debugLog(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void screenshot(const char* path) override;
    void dumpEnvironmentInfo(const char* path) override;
    void setLogFile(FILE* file) override;
    int sprintf(char* buffer, int size, const char* format, ...) override __attribute__((format(printf, 4, 5)));
    int stricmp(const char* a, const char* b) override;
    Storage* getStorage() override;
    int getSafeZoneInset() override;
    float getPanningAcceleration() override;
    float getPanningMargin() override;
    float getPanningMaxSpeed() override;

    virtual void setupPlatform();
    virtual void postLoadConfig();
    virtual void postGraphics();
    virtual std::string getPreferredLanguage();
    virtual void windowResized();

    // The folder "game" beside the executable, or "" when SDL cannot tell
    // where the executable is.
    static std::string gameDataFolder();

    // Before init, for a program that only shows things (a developer tool): it
    // reads the home folder's settings and save as the game does but writes
    // nothing there, so it takes no lock on the folder and runs beside a game
    // that plays on it; and it shows no error box (one beside a full-screen
    // game could never be clicked away), only telling on standard error.
    void keepSaveReadOnly();

    const std::string& getHomeFolder() const { return homeFolder; }
    const std::map<std::string, std::string>& getConfig() const { return config; }
    bool isFullScreenToggleLocked() const { return fullScreenToggleLock.load() > 0; }

protected:
    // The services the environment owns. They are declared in the reverse of
    // the shutdown order, so destroying the set takes them down in that order:
    // the persistence layer, the mice (deleting one tells no one, so their own
    // order does not matter), the resource manager, the keyboard, the resource
    // loader, the renderer, the sound player, the network interface and last
    // the storage that the others read and write through.
    struct Services {
        Services();
        ~Services();
        Services(const Services&) = delete;
        Services& operator=(const Services&) = delete;

        std::unique_ptr<Storage> storage;
        std::unique_ptr<NetworkInterface> networkInterface;
        std::unique_ptr<SoundPlayer> soundPlayer;
        std::unique_ptr<SDL2Graphics> renderer;
        std::unique_ptr<ResourceLoader> resourceLoader;
        std::unique_ptr<Keyboard> keyboard;
        std::unique_ptr<ResourceManager> resourceManager;
        std::array<std::unique_ptr<Mouse>, 4> mice;
        std::unique_ptr<PersistenceLayer> persistenceLayer;
    };

    // What the start-up display choice settles before the renderer opens.
    struct ScreenSetup {
        int width = 800;
        int height = 600;
        FBOMode fboMode = FBO_NONE;
        int fboWidth = -1;
        int fboHeight = -1;
        bool windowed = false;
        std::string language;
        std::string secondLanguage;
    };

    // Configuration and display setup (SDL2EnvironmentConfig.cpp).
    void loadConfig();
    void readDisplaySettings();
    ScreenSetup setupScreensize();
    // Event translation (SDL2EnvironmentInput.cpp).
    void pollInput();

    // Settings, display choices and event handling in detail.
public:
    bool getConfig(const std::string& name, std::string& value);
    bool getConfig(const std::string& name, int& value);
    bool getConfig(const std::string& name, float& value);

protected:
    void getDesiredScreenSize(int& width, int& height);
    void getFBOSetup(FBOMode& mode, int& width, int& height);
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void handleKeyEvent(const SDL_Event& event);
    void handleTextEvent(const SDL_Event& event);
    void handleMouseEvent(const SDL_Event& event);
    // Alt+V; virtual so that a test without a renderer sees it asked for.
    virtual void toggleVSync();
    // Mouse 0 to a point of the drawing surface, entering first when it was out.
    void moveMouse(const RozAva::Vector2& position);
    // Switches SDL's relative mouse mode (full screen with "relative_mouse").
    void setRelativeMouse(SDL2Graphics& renderer, bool on);
    // Mouse 0 to where the system's pointer stands, when that is in the window.
    void placeMouseAtPointer();

    // The main loop, one pass at a time. The tick source and the idle delay are
    // virtual so that tests can run passes on a clock of their own.
    virtual uint32_t getTicks();
    virtual void idleDelay();
    bool loopShouldEnd();
    void runPass();
    bool runUpdateSteps();
    void drawFrame();
    void logRatesIfDue();
    void startLoadingThread();
    void chooseGameDataFolder();
    void createInputDevices();
    // Creation, wiring and teardown of the owned services (SDL2EnvironmentServices.cpp).
    void createMice();
    void connectMouse(int index);
    void createKeyboard();
    // Creates the services in start-up order, each one that is not there yet,
    // reading the configuration after the storage is made and choosing the
    // display before the resource loader, the resource manager and the
    // renderer, which depend on that choice.
    void createServices();
    std::unique_ptr<PersistenceLayer> createPersistenceLayer();
    // What each save of the store asks first, where anything guards the home
    // folder (not owned); none here.
    virtual SaveGuard* saveGuard() { return nullptr; }
    // The window with its OpenGL context; environments without a window (the
    // tests') have none.
    virtual std::unique_ptr<SDL2Graphics> createRenderer(const ScreenSetup& screen);
    void destroyServices();
    static void openPhysics();
    static void closePhysics();
    void beginFrame();
    void endFrame();
    void tickSoundPlayer();
    static void runLoadingThreadSetup();
    static void runLoadingThreadTeardown();

    static int loadingProc(void* game);
    static std::atomic<bool> gLoadingActive;
    static std::atomic<int> gLoadingDone;

    // Never null: shutdown replaces the set with an empty one.
    std::unique_ptr<Services> services;
    std::string oldSavePath;
    std::map<std::string, std::string> config;
    bool systemMouseShown = false;
    float volumeBeforeMute = -1.0f;
    // What each key's events stand for (SDL2EnvironmentInput.cpp).
    std::unique_ptr<SDL2KeyCharacters> keyCharacters;
    std::atomic<bool> shuttingDown{false};
    std::string windowTitle;
    bool debugEnabled = false;
    std::atomic<int> fullScreenToggleLock{0};
    RozAva::Vector2 windowSize;
    std::atomic<uint32_t> loopClock{0};
    std::atomic<uint32_t> pauseStart{0};
    std::atomic<uint32_t> pausedSpan{0};
    std::atomic<int> pauseDepth{0};
    int updateRate = 50;
    int updatePeriod = 20;
    uint32_t updateIndex = 0;
    uint32_t lastDrawnUpdateIndex = 0;
    uint32_t lastUpdatePassTicks = UINT32_MAX;
    uint32_t framesCounted = 0;
    uint32_t updatesCounted = 0;
    uint32_t lastRateLog = 0;
    int safeZoneInset = 10;
    UIScaleMode uiScaleMode = UISCALE_AUTO;
    float uiScaleFactor = 1.0f;
    float relativeMouse = 0.0f;
    // Set when the window opened, changed size or moved: the next poll ends
    // with placeMouseAtPointer.
    bool mouseNeedsPlacing = false;
    bool use2xAssets = true;
    float panningAcceleration = 0.65f;
    float panningMargin = 0.2f;
    float panningMaxSpeed = 14.0f;
    std::string homeFolder;
    unsigned char* saveKey = nullptr;
    bool saveReadOnly = false;
};

}  // namespace Dez
