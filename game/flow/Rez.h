#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "engine/platform/Game.h"

// The game object: the one Dez::Game the environment drives. It keeps the two
// clocks of the game: game time (counted in updates and scaled by the time
// factor, with a stack of saved bases for undo) and application time.
class Rez : public Dez::Game {
public:
    static Rez* instance();
    static void destroy();

    // The built-in default of the key that decrypts the old save file.
    static const unsigned char k1[24];
    // That key as set: KEZMIRE_OLD_SAVE_KEY (48 hexadecimal digits), else k1.
    static unsigned char* saveFileKey();

    void preInitLoad() override;
    void preInitDraw(Dez::Graphics* g) override;
    void init() override;
    void load() override;
    void loadComplete() override;
    void update() override;
    void updateFraction(float f) override;
    void draw(Dez::Graphics* g) override;
    void windowResized(int oldWidth, int oldHeight, int newWidth, int newHeight) override;
    void fullscreenToggled(bool fullScreen) override;
    void preShutdown() override;
    void handleMouseAdded(int index) override;
    void handleMouseRemoved(int index) override;
    void focusLost() override;
    void focusGained() override;

    float getGameTime() const;
    float getAppTime() const;
    void updateGameTime();
    // Moves the game clock on by one update (the first thing update() does).
    void countUpdate();
    void setTimeFactor(float factor);
    float getTimeFactor() const { return timeFactor; }
    void pushGameTime();
    void popGameTime();
    void discardGameTime();
    void clearGameTimeStack();

    void setStartupLevel(const char* name) { startupLevel = name; }
    const char* getStartupLevel() const { return startupLevel; }
    const std::string& getVersion() const { return version; }
    int getUpdateCount() const { return updateCount; }
    int getPrimaryMouseId() const { return primaryMouseId; }
    void toggleMute();

private:
    Rez();
    ~Rez() override;
    void loadAnimations();

    static Rez* gInstance;

    float gameTimeBase = 0.0f;
    std::vector<float> savedGameTimes;
    float timeFactor = 1.0f;
    float ticksSinceBase = 0.0f;
    int updateCount = 0;
    bool muted = false;
    const char* startupLevel = nullptr;
    std::string version;
    int primaryMouseId = -1;
};
