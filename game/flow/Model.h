#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MessageListener.h"
#include "engine/core/Tickable.h"
#include "engine/core/TickableQueue.h"
#include "engine/core/TickableSet.h"
#include "engine/core/UString.h"
#include "engine/core/Vector2.h"
#include "game/animation/MovieStage.h"
#include "game/content/SceneFactory.h"
#include "game/effects/EffectHost.h"
#include "game/flow/IslandModel.h"
#include "game/level/MouseAccess.h"

class LevelModel;
class MomGizmo;
class MoviePlayer;
class MubCursor;
class MubBall;
class TickableCanceller;
class ProfileGizmo;
class TimeBug;

namespace Dez {
class ButtonGizmo;
class Camera;
class InputFieldGizmo;
class LabelGizmo;
class Scene;
class SceneObject;
}  // namespace Dez

// The game-flow state machine. States change only when the series queue
// reaches a StateAdvancer, so a transition's movies and steps run in order
// around it. It holds the levels of the states, the series queue and the
// parallel set of one-shot actions, the playing movie players and the undo
// stack of level copies.
class Model : public RozAva::Tickable, public RozAva::MessageListener, public MovieStage, public EffectHost {
public:
    enum State {
        STATE_STARTUP = 0,
        STATE_WORLD = 1,
        STATE_TRANSITION = 2,
        STATE_LEVEL = 3,
        STATE_ISLAND = 4,
        STATE_ISLAND_INACTIVE = 5,
        STATE_CUTSCENE = 6,
    };
    using MovieParams = std::map<std::string, Dez::UString>;
    static constexpr int kMaxUndoPoints = 5;

    Model();
    ~Model() override;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // The flow tick, skipped while the game is paused.
    bool tick() override;
    // Runs every update, paused or not: the queues live here.
    virtual void unconditionalTick();
    // Cancels the series queue: every pending instant action applies at once.
    virtual void clearQueue();
    void handleMessage(const std::string& name, RozAva::MessageSource* source,
                       std::map<std::string, std::string>* params) override;
    // The camera of the current state's level scene, null when none.
    Dez::Camera* getCamera() override;
    // The scene object under a point in surface pixels: the menus first, then
    // the level's tank scene, then the level scene.
    virtual Dez::SceneObject* getSceneObjectAt(const RozAva::Vector2& p);

    // Takes the menu scenes; called once loading is complete.
    void init();

    State getState() const { return state; }
    // The level of the current state: the world map, the level being played
    // or the island map; null in the other states.
    LevelModel* getLevelModel();
    // Called on the loading thread while the main thread may read the world.
    void setWorldLevelModel(std::unique_ptr<LevelModel> level);
    LevelModel* getWorldLevelModel() const { return worldLevelModel.load(); }
    // Slots that the transition steps load levels into and unload them from.
    std::unique_ptr<LevelModel>* getPendingLevelSlot() { return &pendingLevelModel; }
    std::unique_ptr<LevelModel>* getCurrentLevelSlot() { return &currentLevelModel; }
    std::unique_ptr<LevelModel>* getIslandLevelSlot() { return &islandLevelModel; }
    // The island whose map is shown, or was shown last.
    IslandModel& getIslandModel() { return islandModel; }
    const IslandModel& getIslandModel() const { return islandModel; }

    void queueState(State s, const char* movieBefore = nullptr, MovieParams* paramsBefore = nullptr,
                    const char* movieAfter = nullptr, MovieParams* paramsAfter = nullptr);
    void nextState();

    // The queue and the parallel set own what they are handed.
    void queueTickable(std::unique_ptr<RozAva::Tickable> t) { queue.add(std::move(t)); }
    void addTickable(std::unique_ptr<RozAva::Tickable> t) { parallelSet.add(std::move(t)); }
    MoviePlayer* queueMovie(const char* name, MovieParams* params, bool appClock, bool lazy, bool skippable);
    MoviePlayer* queueMovie(const char* name, MovieParams* params);
    void queueMovieParallel(const char* name, MovieParams* params, bool loop, std::unique_ptr<RozAva::Tickable> t,
                            bool appClock);

    void addMoviePlayer(MoviePlayer* player) override { moviePlayers.push_back(player); }
    void removeMoviePlayer(MoviePlayer* player) override;
    void setLevelRenderingEnabled(bool enabled) override;
    int getMoviePlayerCount() const { return int(moviePlayers.size()); }
    MoviePlayer* getMoviePlayer(int i) const { return moviePlayers[i]; }
    void cancelMovies();

    void captureUndoPoint(int mouse);
    void keepUndoPoint(int mouse, MubBall* ball);
    void discardUndoPoint(int mouse);
    bool canUndo();
    void undo(TimeBug* timeBug);
    void clearUndoStack();
    void dumpUndoStack() {}
    int getUndoPointCount() const { return int(undoStack.size()); }
    bool hasPendingUndoPoint() const { return pendingUndoPoint != nullptr; }
    void handleUndoEffectStarted() override;
    void handleUndoEffectEnded() override;
    void shakeLevel(float strength, float seconds) override;
    Dez::Scene* getLevelScene() override;
    bool isUndoEffectInProgress() const { return mUndoEffectCounter != 0; }

    int getPrimaryMouseId() const override { return primaryMouseId; }
    void setPrimaryMouseId(int id) { primaryMouseId = id; }

    void updateBaseZoom();
    void updateBaseZoom(LevelModel* level);
    float getBaseZoom() const { return baseZoom.load(); }
    void windowResized(int oldWidth, int oldHeight, int newWidth, int newHeight);
    // Builds the current profile's tower into the pending level model.
    void reconstitudeRezCorp();

    void setKezcReturnsToIsland(bool value) { kezcReturnsToIsland = value; }
    bool isKezcReturnsToIsland() const { return kezcReturnsToIsland; }

    static bool showMouseInState(State s) { return s != STATE_STARTUP && s != STATE_TRANSITION; }
    static void showMouse(bool show);

    // Map presentation: the world map, island maps and menus brought in line
    // with the player's progress (ModelMapPresentation.cpp).
    // Returns the index of the last island whose first level is playable.
    int updateIslandLockState(bool updateButtons);
    void setButtonGroupsEnabled(bool enabled);
    void disableIslandButtons();
    void setAchievementsButtonVisible(bool visible);
    void updateProfileGizmo();
    void updateNewBallsLabel();
    void updateKezcButton();
    void autoPositionCamera();
    void updateIslandMenuScene();
    void showIslandName(const std::string& nameKey, const std::string& descriptionKey);
    void showIslandName(int index);
    void hideIslandName();
    bool isIslandNameRunning() const { return islandNameQueue != nullptr; }
    // The island map's button "lb_" + level id, or null.
    Dez::ButtonGizmo* getLevelButton(const std::string& levelId);
    void showLevelName(const std::string& levelId);
    void hideLevelName(const std::string& levelId);
    void hideAllLevelNames();
    void setGameMenuAllowed(bool allowed);
    bool isGameMenuAllowed() const { return gameMenuAllowed; }
    void showGameMenu();
    void hideGameMenu();
    bool isGameMenuShowing() const { return gameMenuShowing; }
    bool isIslandMenuShowing() const { return islandMenuShowing; }
    void showIslandMenu();
    void hideIslandMenu();
    // Built, not queued; the flag argument has no effect.
    std::unique_ptr<RozAva::TickableQueue> createFuseQueue(const std::string& fromLevelId, const std::string& toLevelId,
                                                           float depth, bool flag, bool withSounds);
    void queueLevelCompleteAnim(const std::string& levelId, bool skipped, bool newOcd);
    void queueIslandUnlockAnim(const std::string& levelId);
    void setFocusLevelId(const std::string& id) { focusLevelId = id; }
    const std::string& getFocusLevelId() const { return focusLevelId; }
    void setLastLevelId(const std::string& id) { lastLevelId = id; }

    // Overlay dialogs, built in code on first use and kept until the model
    // goes (ModelOverlayDialogs.cpp). A dialog shows while its first
    // object is in a scene.
    void askPlayerName(int slot);
    void hideAskPlayerName();
    bool isAskingPlayerName() const;
    Dez::UString getPlayerNameFieldValue() const;
    // As a click on OK: the Return key of the name dialog.
    void clickPlayerNameOkButton();
    void askSelectProfile();
    void updateProfileButtons();
    void hideAskSelectProfile();
    bool isSelectingProfile() const;
    // params may be null.
    void showStatusMessage(const Dez::UString& title, const Dez::UString& body, bool showOk,
                           const std::string& okMessage, bool showCancel, const std::string& cancelMessage,
                           bool showSkip, const std::string& skipMessage, std::map<std::string, std::string>* params);
    void hideStatusMessage();
    bool isShowingStatusMessage() const;
    void showConfirmUndelete();
    void hideConfirmUndelete();
    bool isShowingConfirmUndelete() const;
    // Takes the dialog objects out of a scene that is about to go, which
    // would delete them with itself.
    void releaseDialogsFrom(Dez::Scene* scene);
    Dez::InputFieldGizmo* getPlayerNameField() const { return playerNameField.get(); }
    Dez::ButtonGizmo* getPlayerNameOkButton() const { return playerNameOkButton.get(); }
    Dez::ButtonGizmo* getProfileDeleteButton(int slot) const { return profileDeleteButtons[slot].get(); }
    ProfileGizmo* getProfileSlotButton(int slot) const { return profileSlotButtons[slot].get(); }
    Dez::LabelGizmo* getMessageTitle() const { return messageTitle.get(); }
    Dez::LabelGizmo* getMessageBody() const { return messageBody.get(); }
    Dez::ButtonGizmo* getMessageOkButton() const { return messageOkButton.get(); }
    Dez::ButtonGizmo* getMessageCancelButton() const { return messageCancelButton.get(); }
    Dez::ButtonGizmo* getMessageSkipButton() const { return messageSkipButton.get(); }
    Dez::ButtonGizmo* getUndeleteOkButton() const { return undeleteOkButton.get(); }
    Dez::ButtonGizmo* getUndeleteYesButton() const { return undeleteYesButton.get(); }

    // Pointer i's cursor, null before init().
    MubCursor* getCursor(int i) const { return i >= 0 && i < kPointerCount ? cursors[i].get() : nullptr; }
    // Transitions between the maps, the levels, the cutscenes and the
    // credits, as queued scripts (game/flow/ModelTransitions.cpp).
    void playLevel(const std::string& id, bool skipCameraAnim);
    // The level named on the command line, played as one chosen on its
    // island's map.
    void playStartupLevel(const std::string& id);
    // The texts and icon of a level's transition card.
    MovieParams levelInfoParams(const std::string& id);
    void showWorld(bool transitionIn, bool transitionOut);
    void showIslandMap(bool transition);
    void showIslandMap(const std::string& levelId, bool transition);
    // Island 0 to 4; any other index is logged and ignored.
    void showIslandMap(int island, bool transitionIn, bool transitionOut, bool showSeason);
    void queueCutscene(const std::string& inMovie, const std::string& cutscene, const std::string& outMovie,
                       State next, bool withCredits);
    void showCredits();
    void cancelCredits();
    void creditsOver();
    MoviePlayer* getCreditsPlayer() const { return creditsPlayer.get(); }
    const std::string& getLastLevelId() const { return lastLevelId; }

    // The question character (game/flow/ModelMom.cpp): shown in the scene of
    // the current state's level, made once and kept between showings.
    void setMomVisible(bool visible);
    MomGizmo* getMomGizmo() const { return momGizmo.get(); }
    // Takes the character out of the level's scene before that scene goes,
    // since the scene would delete what it holds.
    void takeMomGizmoOutOf(LevelModel* level);

    Dez::Scene* getOverlayScene() const { return overlayScene.get(); }
    Dez::Scene* getGameMenuScene() const { return gameMenuScene.get(); }
    Dez::Scene* getIslandUiScene() const { return islandUiScene.get(); }

    // Moves made in the level being played; the level raises it.
    int moveCount = 0;

private:
    void feedCursors();
    void setState(State s);
    void enterWorld();
    void enterLevel();
    void enterIsland(State oldState);
    void dropPendingUndoPoint();
    void dropCredits();
    bool inCorporationLevel(LevelModel* level) const;
    void placeCameraAtStart(LevelModel* level);
    void pulse(Dez::Scene* scene, float mailScale);
    void updateTermsMail();
    Dez::Scene* worldScene() const;
    Dez::Scene* islandMapScene() const;
    std::unique_ptr<RozAva::TickableSet> titleStage(const char* animation, const Dez::UString& title,
                                                    const Dez::UString& subtitle, float titleY, float subtitleY,
                                                    bool loop);

    State state = STATE_STARTUP;
    std::deque<State> stateQueue;
    IslandModel islandModel;
    std::unique_ptr<LevelModel> islandLevelModel;
    std::unique_ptr<Dez::Scene> overlayScene;
    SceneFactory::SceneHandle gameMenuScene;
    SceneFactory::SceneHandle islandUiScene;
    // The world map, read through the atomic, which the loading thread sets
    // while the main thread may read it. worldLevelOwner owns it: written by
    // the thread that sets the world, let go of only once loading is over.
    std::atomic<LevelModel*> worldLevelModel{nullptr};
    std::unique_ptr<LevelModel> worldLevelOwner;
    std::unique_ptr<LevelModel> currentLevelModel;
    std::unique_ptr<LevelModel> pendingLevelModel;
    std::string lastLevelId;
    RozAva::TickableQueue queue;
    RozAva::TickableSet parallelSet;
    std::vector<MoviePlayer*> moviePlayers;
    std::vector<std::string> playedCutscenes;
    std::deque<std::unique_ptr<LevelModel>> undoStack;
    int mUndoEffectCounter = 0;
    std::unique_ptr<LevelModel> pendingUndoPoint;
    int pendingUndoMouse = -1;
    std::string focusLevelId;
    bool kezcReturnsToIsland = false;
    std::atomic<float> baseZoom{1.0f};
    RozAva::Vector2 lastCursorPositions[kPointerCount];
    std::unique_ptr<MubCursor> cursors[kPointerCount];
    int primaryMouseId = -1;
    bool gameMenuShowing = false;
    bool gameMenuAllowed = true;
    bool islandMenuShowing = false;
    // The looping stage of the running island title and the whole title
    // sequence (run in the parallel set), null when none runs.
    RozAva::TickableSet* islandNameLoop = nullptr;
    RozAva::TickableQueue* islandNameQueue = nullptr;
    // The credits player and its click canceller, owned here while the
    // credits run.
    std::unique_ptr<MoviePlayer> creditsPlayer;
    std::unique_ptr<TickableCanceller> creditsCanceller;

    std::unique_ptr<MomGizmo> momGizmo;

    // The overlay dialogs' objects; null until each dialog is first built.
    void buildPlayerNameDialog();
    void buildProfileSelection();
    void buildStatusMessage();
    void buildConfirmUndelete();
    // Takes every dialog object out of its scene, which would delete it.
    void detachDialogs();
    std::unique_ptr<Dez::SceneObject> playerNameBackdrop;
    std::unique_ptr<Dez::LabelGizmo> playerNamePrompt;
    std::unique_ptr<Dez::InputFieldGizmo> playerNameField;
    std::unique_ptr<Dez::ButtonGizmo> playerNameOkButton;
    std::unique_ptr<Dez::ButtonGizmo> playerNameCancelButton;
    std::unique_ptr<Dez::SceneObject> profileBackdrop;
    std::unique_ptr<Dez::LabelGizmo> profileTitle;
    std::unique_ptr<ProfileGizmo> profileSlotButtons[3];
    std::unique_ptr<Dez::ButtonGizmo> profileDeleteButtons[3];
    std::unique_ptr<Dez::SceneObject> messageBackdrop;
    std::unique_ptr<Dez::LabelGizmo> messageTitle;
    std::unique_ptr<Dez::LabelGizmo> messageBody;
    std::unique_ptr<Dez::ButtonGizmo> messageOkButton;
    std::unique_ptr<Dez::ButtonGizmo> messageCancelButton;
    std::unique_ptr<Dez::ButtonGizmo> messageSkipButton;
    std::unique_ptr<Dez::SceneObject> undeletePanel;
    std::unique_ptr<Dez::LabelGizmo> undeleteTitle;
    std::unique_ptr<Dez::LabelGizmo> undeleteBody;
    std::unique_ptr<Dez::ButtonGizmo> undeleteOkButton;
    std::unique_ptr<Dez::ButtonGizmo> undeleteYesButton;
    // Set while the model is destroyed: clearing the queues then must not
    // enter the states still queued.
    bool tearingDown = false;
};
