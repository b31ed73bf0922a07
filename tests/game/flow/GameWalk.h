#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/platform/Mouse.h"
#include "support/BuiltGameTest.h"
#include "support/SurfaceBox.h"

class MomGizmo;
class NukeGizmo;

namespace Dez {
class ButtonGizmo;
class Scene;
class SceneObject;
}  // namespace Dez

// What the player sees and may press: a button, a sign post or a drop-down
// list.
struct Pressable {
    Dez::SceneObject* object = nullptr;
    Dez::ButtonGizmo* button = nullptr;
    std::string kind;
    std::string id;
    std::string message;
    // Tells it from the others alike on the screen.
    std::string identity;
};

// The levels of island n (1 to 5), in the order of the island files.
const std::vector<std::string>& levelsOfIsland(int n);
std::vector<std::string> levelsOfIslands(int first, int last);
// The island (1 to 5) that lists the level, 0 for none.
int islandOfLevel(const std::string& id);

// The built game played as a player plays it, for the walks through its
// screens: where the game stands, what the screen shows and where a click
// lands, the way to each screen, and the players a walk starts with. Every
// screen a walk reaches has its faces checked (checkFaces).
class GameWalk : public BuiltGameTest {
public:
    // --- what the checks read ------------------------------------------------------------
    Model* flow() { return model; }
    Rez* game() { return rez; }
    BuiltGameEnvironment& environment() { return env; }
    LevelModel* level() { return model ? model->getLevelModel() : nullptr; }
    Dez::Scene* levelScene();
    // Empty before the game has started.
    std::string levelId() { return model ? currentLevelId() : std::string(); }
    // From now on loggedSince looks at the lines that follow.
    void markLog() { logMark = log.lines().size(); }
    // A log line since the mark holds the text.
    bool loggedSince(const std::string& text);
    bool settled();
    bool paused();
    // The level is played and takes the player's hand.
    bool playing(const std::string& id);
    bool onIslandMap(int island);
    bool onAnIslandMap();
    bool onWorldMap();
    // The level was played anew since the mark.
    bool playedAgain(const std::string& id) { return loggedSince("playing level '" + id + "'") && playing(id); }
    bool playingMovie(const std::string& name);
    // A movie that loops until a click.
    bool waitingForAClick();
    bool popupShows(const char* id);
    PlayerProfile* profile(int slot);
    PlayerProfile* current() { return player(); }
    int currentSlot();
    Dez::SceneObject* inLevel(const std::string& id);
    NukeGizmo* nuke();
    MomGizmo* machine();
    std::string typedName = "Walker";

protected:
    // --- the screen drawn now -------------------------------------------------------------
    // The scenes the renderer draws in this state, in the order it draws them.
    std::vector<Dez::Scene*> drawnScenes();
    static std::string kindOf(Dez::SceneObject* object);
    static std::string describe(Dez::SceneObject* object);
    // The middle of what a click on the object hits, in surface pixels.
    RozAva::Vector2 surfacePoint(Dez::SceneObject* object);
    bool onSurface(const RozAva::Vector2& p);
    // An object that takes every click on the surface: a dialog's backdrop,
    // a pop-up, the question machine. What it covers waits for the dialog.
    bool takesEveryClick(Dez::SceneObject* object);
    // The scenes a click searches, first searched first.
    std::vector<Dez::Scene*> clickedScenes();
    // Whether a click on a point both hold reaches a before b.
    bool reachedBefore(Dez::SceneObject* a, Dez::SceneObject* b);
    // Under a dialog: something that takes every click is reached first.
    bool behindADialog(Dez::SceneObject* object);
    // Everything pressable drawn now, but what waits behind a dialog.
    std::vector<Pressable> shownPressables();
    // The game as a failure tells it.
    std::string situation();
    // What must stay as it was where nothing is to happen.
    std::string outlook();

    // --- faces -------------------------------------------------------------------------------
    // Every button shown keeps its words on its face, and the words of every
    // pop-up and plate lie on it, also what shows while the pointer rests on
    // a button; a failure names the screen.
    void checkFaces(const std::string& screen);
    // The pop-ups and plated words drawn now.
    void checkPanels(const std::string& where);
    std::string faceWhere(const std::string& screen);
    SurfaceBox surfaceBox();
    // Long enough for a title or a label to have come in whole.
    static constexpr int kPopInUpdates = 60;
    // A button that rests (a press on it does nothing there) looks it:
    // dimmed, hidden or covered, not drawn as it is drawn live.
    void checkLooksResting(const Pressable& p, const std::string& screen);
    // Every button a dialog holds the game behind looks resting.
    void checkRestingBehindDialogs(const std::string& screen);
    // Whether the last frame hides the face it would draw there.
    bool hiddenInFrame(Dez::ButtonGizmo* button, const SurfaceBox& face);

    // --- pressing ----------------------------------------------------------------------------
    Dez::Mouse& mouse() { return env.mouse(0); }
    void pointAt(const RozAva::Vector2& p);
    void clickAt(const RozAva::Vector2& p);
    // A world object out of the view is brought into it, as the player
    // would scroll there.
    void bringIntoView(Dez::SceneObject* object);
    // A spot of a sign post that no ball stands in front of.
    RozAva::Vector2 spotClearOfBalls(const Pressable& p);
    // Points at the object, then clicks it there; tells what the pointer
    // found there when that is something else.
    std::string press(const Pressable& p);
    static std::string point(const RozAva::Vector2& p);
    // A press on an object found by a predicate, as a step of getting somewhere.
    bool pressWhere(const std::function<bool(const Pressable&)>& which);

    // --- the players --------------------------------------------------------------------------
    // A player as a record of the save: name, flags (2 the tower open, 4 the
    // tower lost, 8 the whistle, 16 the terms accepted), the levels complete.
    static std::string record(const std::string& name, int flags, const std::vector<std::string>& complete);
    // The players of the walk, before it starts.
    void players(const std::vector<std::string>& records);
    // Puts the slot's player back as the walk began with it.
    void restorePlayer(int slot);
    // The player of the slot becomes the current one, chosen in the player
    // selection as a player chooses.
    bool choosePlayer(int slot);
    // A tower of ten balls for the player, which the tower level builds.
    void giveTower();

    // --- getting about ------------------------------------------------------------------------
    bool toWorldMap();
    bool toIslandMap(int island);
    // Takes down what a press in a level put over it.
    void calmLevel();
    // Plays the level, from wherever the walk stands.
    bool toLevel(const std::string& id);
    // The player of slot 0 as the walk began with it, in the level.
    bool toLevelAsBefore(const std::string& id);
    bool toNameDialog();
    bool toPlayerSelection();
    // The question about the player of the last slot, asked as a player asks it.
    bool toDeleteQuestion();
    bool toBlockedPopup();
    bool toTower(const std::string& id);
    bool toTermsPopup();
    bool toGameMenu(const std::string& id);
    bool retryAsked();
    bool toRetryQuestion(const std::string& id);
    bool toMachine();
    bool toQuestionList();
    // Every ball the player could bring to the machine walks off, far from it.
    bool toComeCloser();
    bool toUndeleteQuestion();
    bool toTowerLost();
    // The exit has what the level requires: the continue button drops.
    bool toContinueButton(const std::string& id);
    // The end sequence waits for the handle to be pulled.
    bool toHandle(const std::string& id);
    // The cover lifted off the nuke of a tower level.
    bool toUncoveredNuke(const std::function<bool()>& toThere);

    // --- started from the command line -----------------------------------------------------
    // A game of its own started as `kezmire <id>` starts it, on the same
    // players, playing the level (a game already standing in the level as
    // so started, nothing pressed yet, is kept).
    bool toStartedLevel(const std::string& id);
    // The game started afresh, as the program starts it, with or without a
    // level named on the command line.
    void restart(const char* startupLevel);

    size_t logMark = 0;
    std::vector<std::string> playerRecords;
    // The game was started from the command line and nothing was pressed since.
    bool untouchedStart = false;

private:
    std::string startupLevelName;
};
