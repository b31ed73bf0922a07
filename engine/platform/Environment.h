#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace Dez {

class Controller;
class Game;
class Graphics;
class Image;
class Keyboard;
class Mouse;
class NetworkInterface;
class PersistenceLayer;
class ResourceManager;
class Sound;
class SoundPlayer;
class Storage;
class TriStrip;

// The process-wide platform facade. Exactly one object exists (the Linux
// implementation, built by static initialisation); tests may point gInstance at
// a stand-in of their own.
class Environment {
public:
    static Environment* gInstance;
    static Environment* instance() { return gInstance; }

    virtual void init(Game* game, int width, int height, const char* title, unsigned char* key);
    virtual void destroy();
    virtual void startMainLoop() = 0;
    virtual void stopMainLoop() = 0;
    virtual bool isShuttingDown() = 0;
    virtual void setDebugEnabled(bool enabled) = 0;
    virtual bool isDebugEnabled() = 0;
    virtual float getTime() = 0;
    virtual void pauseTime() = 0;
    virtual void resumeTime() = 0;
    virtual int getUpdateRate() = 0;
    virtual void setUpdateRate(int rate) = 0;
    virtual void sleep(int ms) = 0;
    virtual Graphics* getGraphics() = 0;
    virtual std::unique_ptr<TriStrip> createTriStrip(int vertexCount) = 0;
    virtual int getMouseCount() = 0;
    virtual Mouse* getMouse(int index) = 0;
    virtual Mouse* getFirstMouse() = 0;
    virtual int getKeyboardCount() = 0;
    virtual Keyboard* getKeyboard(int index) = 0;
    virtual int getWiimoteCount() = 0;
    virtual Controller* getWiimote(int index) = 0;
    virtual void showSystemMouse(bool show) = 0;
    virtual ResourceManager* getResourceManager() = 0;
    virtual PersistenceLayer* getPersistenceLayer() = 0;
    virtual NetworkInterface* getNetworkInterface() = 0;
    virtual SoundPlayer* getSoundPlayer() = 0;
    virtual void setMute(bool mute) = 0;
    virtual bool isMute() = 0;
    virtual void showError(const std::string& message) = 0;
    virtual std::string getHardwareId() = 0;
    virtual unsigned char* getCryptoKey() = 0;
    virtual bool isFullScreen() = 0;
    virtual void toggleFullScreen() = 0;
    virtual void enableFullScreenToggle() = 0;
    virtual void disableFullScreenToggle() = 0;
    virtual void debugLog(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void screenshot(const char* path) = 0;
    virtual void dumpEnvironmentInfo(const char* path) = 0;
    virtual void setLogFile(FILE* file) = 0;
    virtual int sprintf(char* buffer, int size, const char* format, ...) __attribute__((format(printf, 4, 5))) = 0;
    virtual int stricmp(const char* a, const char* b) = 0;
    virtual Storage* getStorage() = 0;
    virtual int getSafeZoneInset() = 0;
    virtual float getPanningAcceleration() { return 0.5f; }
    virtual float getPanningMargin() { return 0.2f; }
    virtual float getPanningMaxSpeed() { return 10.0f; }
    virtual ~Environment() = default;

    static void playSound(const char* id, bool loop, float volume);
    static void playSound(Sound* sound, bool loop, float volume);
    static void stopSound(const char* id);
    static void stopSound(Sound* sound);
    static Image* getImage(const std::string& id);
    static Image* getImage(const char* id, Image* fallback);
    static Image* getImage(const std::string& id, Image* fallback);
    static int screenWidth();
    static int screenHeight();
    float getUIScaleFactor();
    void fireMouseAdded(int index);
    void fireMouseRemoved(int index);
    static void InitTinyXML();
    // Hands a line of the core log (RozAva::debugLog) to the current
    // environment's debug log.
    static void writeCoreLogLine(const char* line);

protected:
    Game* game = nullptr;
};

}  // namespace Dez
