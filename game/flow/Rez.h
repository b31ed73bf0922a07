#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameClock.h"
#include "engine/core/TickClock.h"
#include "engine/net/HttpResponseHandler.h"
#include "engine/platform/Game.h"
#include "game/content/SceneFactory.h"

class TiXmlElement;

namespace Dez {
class Scene;
}

class Island;
class IslandLevelMarker;

class Controller;
class LevelModel;
class Model;
class MubBall;
class PlayerProfile;
class RezRenderer;
class LevelHost;
class RezLevelHost;

// The game object: the one Dez::Game the environment drives. It owns the flow
// model and the renderer, creates and destroys the game's factories, loads the
// game on the loading thread behind the loading screen, and keeps the two
// clocks of the game: game time (counted in updates and scaled by the time
// factor, with a stack of saved bases for undo) and application time.
class Rez : public Dez::Game, public Dez::HttpResponseHandler, public RozAva::GameClock {
public:
    // Makes the game object on first use. destroy() tears it down, and so does
    // the process's exit, before any static is destroyed.
    static Rez* instance();
    static void destroy();
    // Start-up, before the first instance(): no game object and no image of
    // the time flash are held yet.
    static void systemInit();
    // The game object when there is one, without making it.
    static Rez* existing() { return gInstance.get(); }

    // The built-in default of the key that decrypts the old save file.
    static const unsigned char k1[24];
    // That key as set: KEZMIRE_OLD_SAVE_KEY (48 hexadecimal digits), else k1.
    static unsigned char* saveFileKey();

    // Movies are authored on a stage of this size.
    static constexpr float kMovieStageWidth = 1095.0f;  // units of the movies' own coordinates
    static constexpr float kMovieStageHeight = 600.0f;  // units of the movies' own coordinates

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

    float getGameTime() const override;
    float getAppTime() const override;
    void updateGameTime();
    // Moves the game clock on by one update (the first thing update() does).
    void countUpdate();
    void setTimeFactor(float factor);
    float getTimeFactor() const override { return timeFactor; }
    void pushGameTime();
    void popGameTime();
    void discardGameTime();
    void clearGameTimeStack();
    // A span of seconds in whole updates, truncated; 0 for no time or less.
    static int updatesIn(float seconds);

    // The ball is the selection candidate of one of the four pointers of the
    // current level.
    bool isSelectionCandidate(MubBall* ball);
    void showWorld();
    LevelModel* loadLevel(const std::string& id, std::unique_ptr<LevelModel>* out, bool skipCameraAnim);
    void handleModelStateChange();
    // The exit has collected what the level requires: the continue button
    // drops into the level's tank scene.
    void dropContinueButton();
    // Lays the level's end-of-level tank out for the drawing surface's size
    // (game/flow/RezTank.cpp).
    void updateTankScene();

    // The shown island is the one whose first level is "HelloWorld".
    bool island4loaded() const;

    // The most recently used profile, or null.
    PlayerProfile* getCurrentProfile() const;
    // Sets the current profile's online switch, when there is a current profile.
    void setOnlinePlayEnabled(bool enabled);
    // The first entry with the level id over islands 1 to 5 in order, or its
    // island; null when no island lists the level.
    IslandLevelMarker* getIslandLevelMarker(const std::string& levelId) const;
    Island* getIslandOfLevel(const std::string& levelId) const;

    // One more than the index of the last island open to the current profile.
    int getMostAdvancedChapter();
    // Puts the seed tower into the corporation level in place of a tower
    // that has no strands.
    static void resetKezcStructure(LevelModel* level);

    // The level played is one of the corporation levels.
    bool inRezCorp() const;
    // The current level's cursor colour of the pointer.
    unsigned int getCursorColor(int mouse) const;
    // Input glue (RezInput.cpp).
    bool isControllerPaused() const;
    // The level being played has begun to end.
    bool isLevelEnding() const;
    void handleEscapeKey();

    // --- the corporation tower (RezCorp.cpp) ---------------------------------
    // Over the current level: balls and attached balls (a strand holding a
    // ball counts one for each), the highest attached ball and the widest
    // span between two attached balls.
    void getStructureStats(int& balls, int& attached, float& height, float& width);
    // The same as the tower's clouds and labels show them: the height in
    // metres with one decimal, the ball count and the attached count.
    struct StructureStatTexts {
        std::string height, balls, attached;
    };
    StructureStatTexts getStructureStatTexts();
    // Refreshes the corporation level's labels, button and own cloud.
    void updateRezCorp();
    void nukeKezcTower();
    // Stores the level's tower in the current profile and writes the store.
    void persistRezCorpData();

    // --- the online stats client (RezStats.cpp) ------------------------------
    bool isOnlinePlayEnabled() const;
    bool isConnectionEstablished() const;
    void establishConnection();
    void doKezcConnect();
    void sendGetPlayerKey();
    void sendGetKezcStats();
    void sendSetKezcStat(bool force);
    void sendLevelStats(const std::string& levelId, int balls, int moves, int time);
    void handleHttpResponse(const Dez::HttpRequest* request, const Dez::HttpResponse* response) override;
    void handleGetPlayerKey(TiXmlElement* root, const Dez::HttpRequest* request);
    void handleGetStats(TiXmlElement* root);
    void handleSetStat(TiXmlElement* root);
    std::string getCountryCode() const;
    void setCountryCode(const std::string& code);
    void pruneClouds();
    bool needMoreClouds();
    bool isConnecting() const { return connecting; }
    // The stats server: the setting "stats_host" when it is a plain host
    // name, else a name under ".invalid" that reaches no one.
    static std::string getStatsHost();

    void setStartupLevel(const char* name) { startupLevel = name; }
    const char* getStartupLevel() const { return startupLevel; }
    void setStartupMovie(const char* name) { startupMovie = name ? name : ""; }
    const std::string& getStartupMovie() const { return startupMovie; }
    const std::string& getVersion() const { return version; }
    int getUpdateCount() const override { return updateCount; }
    void toggleMute();

    void getMovieTransform(float* scale, float* offsetX, float* offsetY) const;
    void setMiceEnabled(bool enabled, bool buttonsOnly);
    bool getMiceButtonsEnabled() const;
    int getPlayerCount() const;
    void setLevelRenderingEnabled(bool enabled);
    RezRenderer* getRenderer() const { return renderer.get(); }
    Controller* getController() const { return controller.get(); }
    // What the levels this game makes reach it through.
    LevelHost* getLevelHost() const;
    // The game clock as this update read it: balls and particles run on it.
    // update() takes the reading after counting the update.
    RozAva::TickClock& getTickClock() { return tickClock; }

    void beginLevelPerformanceBenchmark();
    void endLevelPerformanceBenchmark();
    void updatePerformanceBenchmark();
    void dumpPerfData();

    // The flow model, owned by ownedModel. A plain pointer as well on purpose:
    // while the model is destroyed, the actions its queues cancel still reach
    // it through here.
    Model* model = nullptr;
    // Above 0 while the level's file asks for the debug view.
    int visualDebug = 0;

private:
    friend std::default_delete<Rez>;

    Rez();
    ~Rez() override;
    // Lets go of the model, the renderer and the game's factories. It runs
    // before the game object leaves its slot, since what it destroys still
    // reaches the game through instance().
    void tearDown();
    void loadAnimations();
    void recountTowers();
    // Refreshes the tower figures each second and asks for clouds every 30
    // seconds while the corporation level runs.
    void updateRezCorpTimers();
    // The controller hears mice 0 to 3 and keyboard 0 from loadComplete on.
    void startListening();
    void stopListening();
    // A removed mouse lets go of its ball and stops its whistle.
    void releasePointer(int index);

    static std::unique_ptr<Rez> gInstance;

    float gameTimeBase = 0.0f;
    std::vector<float> savedGameTimes;
    float timeFactor = 1.0f;
    float ticksSinceBase = 0.0f;
    float rateReportTime = 0.0f;
    int updatesSinceReport = 0;
    int framesSinceReport = 0;
    int updateCount = 0;
    RozAva::TickClock tickClock{*this};
    std::unique_ptr<Model> ownedModel;
    std::unique_ptr<Controller> controller;
    std::unique_ptr<RezLevelHost> levelHost;
    std::unique_ptr<RezRenderer> renderer;
    bool muted = false;
    const char* startupLevel = nullptr;
    std::string startupMovie;
    std::string version;
    // Scenes kept for the whole game.
    std::vector<SceneFactory::SceneHandle> heldScenes;

    float lowestFps = 0.0f;
    float highestFps = 0.0f;
    int benchmarkFrames = 0;
    float longestFrameGap = 0.0f;
    float benchmarkStartTime = 0.0f;
    float lastFrameTime = 0.0f;

    float lastStatSendTime = 0.0f;
    float lastSentHeight = 0.0f;
    bool connecting = false;
    float lastRezCorpUpdateTime = 0.0f;
    float lastGetStatsTime = 0.0f;
    // The corporation level's scene objects found missing and logged, so that
    // each is told once per scene, not at every refresh; kept by the game, so
    // that a new game tells them again.
    struct MissingObjectsTold {
        const Dez::Scene* scene = nullptr;
        std::set<std::string> ids;
    };
    MissingObjectsTold corpObjectsTold;
};
