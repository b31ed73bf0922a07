// Every button the built game shows, pressed as a player presses it: the
// mouse moved over the button where it is drawn and clicked, in the state
// where the game shows it. The walk finds what may be pressed itself (every
// button and sign post of every scene drawn in that state, but what waits
// behind a dialog) and fails on one that has no row in the table below, on
// one a click does not reach (off the screen, under something, disabled, deaf
// to the mouse) and on a press that does not keep what the button's words
// promise. Each walk also fails when a row it is meant to press never showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Camera.h"
#include "engine/scene/DroplistGizmo.h"
#include "engine/scene/Scene.h"
#include "game/animation/MoviePlayer.h"
#include "game/balls/MubBall.h"
#include "game/flow/Controller.h"
#include "game/flow/Island.h"
#include "game/flow/IslandFactory.h"
#include "game/flow/IslandLevelMarker.h"
#include "game/flow/MomGizmo.h"
#include "game/level/SignPost.h"
#include "game/profile/PlayerProfileFactory.h"
#include "game/ui/NukeGizmo.h"
#include "game/ui/PopupGizmo.h"
#include "game/ui/ProfileGizmo.h"
#include "physics/LinearForceField.h"
#include "physics/World.h"
#include "support/BuiltGameTest.h"

namespace {

using Dez::ButtonGizmo;
using Dez::Mouse;
using RozAva::Vector2;

class ButtonWalk;

// One press of the walk: what was pressed, and the game as it stood before.
struct WalkPress {
    std::string id;
    std::map<std::string, std::string> params;
    // The slot of a profile slot button, else -1.
    int slot = -1;
    std::string levelId;
    bool towerReturnsToIsland = false;
    int ballsBefore = 0;
    int strandsBefore = 0;
};

using WalkCheck = std::function<bool(ButtonWalk&, const WalkPress&)>;

// A row of the table: a button as the player finds it on a screen, and what a
// press on it does. Rows are found by screen, id and message; a button the
// game makes in code without an id has the empty id, and an id ending in "*"
// stands for every id that begins with what comes before it.
struct ButtonRow {
    // The walk that must press it; other walks may press it too.
    std::string walk;
    std::string screen;
    std::string id;
    std::string message;
    std::string promise;
    WalkCheck kept;
    // When it shows disabled (a locked island, a display); null for never.
    WalkCheck locked = nullptr;
};

// What the player sees and may press: a button, a sign post or a drop-down
// list (which its rows name by those words in place of an id).
struct Pressable {
    Dez::SceneObject* object = nullptr;
    ButtonGizmo* button = nullptr;
    std::string kind;
    std::string id;
    std::string message;
    // Tells it from the others of its row.
    std::string identity;
};

const std::vector<ButtonRow>& buttonRows();
bool popupShows(ButtonWalk& w, const char* id);

// The levels of the five islands, in the order of the island files.
const std::vector<std::vector<std::string>> kIslandLevels = {
    {"Foothold", "Stilts", "Ravine"},
    {"Switchback", "Kettle", "MOM", "Chimney"},
    {"Sluice", "EconomicDivide", "Hourglass", "Lighthouse"},
    {"HelloWorld", "BulletinBoardSystem", "Deliverance", "Foundry"},
    {"Beacon", "Route99", "cotm", "ObservatoryObservationStation"}};

std::vector<std::string> levelsOfIslands(int first, int last) {
    std::vector<std::string> ids;
    for (int i = first; i <= last; ++i) ids.insert(ids.end(), kIslandLevels[i - 1].begin(), kIslandLevels[i - 1].end());
    return ids;
}

class ButtonWalk : public BuiltGameTest {
public:
    // --- what the checks read ----------------------------------------------------------
    Model* flow() { return model; }
    Rez* game() { return rez; }
    BuiltGameEnvironment& environment() { return env; }
    LevelModel* level() { return model->getLevelModel(); }
    Dez::Scene* levelScene() { return level() ? level()->getScene() : nullptr; }
    std::string levelId() { return currentLevelId(); }
    // A log line since the press holds the text.
    bool loggedSince(const std::string& text) {
        const std::vector<std::string>& lines = log.lines();
        return std::any_of(lines.begin() + std::min(logAtPress, lines.size()), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    bool settled() {
        Mouse& m = env.mouse(0);
        return model->getMoviePlayerCount() == 0 && m.isEnabled() && m.getButtonsEnabled() &&
               !model->isUndoEffectInProgress() &&
               model->getState() != Model::STATE_TRANSITION && model->getState() != Model::STATE_STARTUP;
    }
    bool paused() { return rez->getController()->isPaused(); }
    // The level is played and takes the player's hand.
    bool playing(const std::string& id) {
        LevelModel* l = level();
        return model->getState() == Model::STATE_LEVEL && levelId() == id && settled() && l &&
               l->isPanningEnabled() && l->getLetterboxAmount() == 0.0f && !paused() &&
               (model->isGameMenuAllowed() || rez->inRezCorp());
    }
    bool onIslandMap(int island) {
        return model->getState() == Model::STATE_ISLAND && levelId() == "MapIsland" + std::to_string(island) &&
               settled() && model->isIslandMenuShowing() && !paused();
    }
    bool onAnIslandMap() {
        return model->getState() == Model::STATE_ISLAND && settled() && model->isIslandMenuShowing() && !paused();
    }
    bool onWorldMap() {
        return model->getState() == Model::STATE_WORLD && settled() && !model->getCreditsPlayer() &&
               !model->isAskingPlayerName() && !model->isSelectingProfile() && !paused();
    }
    // The level was played anew since the press.
    bool playedAgain(const std::string& id) { return loggedSince("playing level '" + id + "'") && playing(id); }
    bool playingMovie(const std::string& name) {
        for (int i = 0; i < model->getMoviePlayerCount(); ++i)
            if (model->getMoviePlayer(i)->getName() == name) return true;
        return false;
    }
    // A movie that loops until a click.
    bool waitingForAClick() {
        for (int i = 0; i < model->getMoviePlayerCount(); ++i) {
            const std::string& name = model->getMoviePlayer(i)->getName();
            if (name.size() >= 4 && name.compare(name.size() - 4, 4, "loop") == 0) return true;
        }
        return false;
    }
    PlayerProfile* profile(int slot) { return PlayerProfileFactory::instance()->getPlayerProfile(slot); }
    PlayerProfile* current() { return player(); }
    int currentSlot() { return PlayerProfileFactory::instance()->getPlayerProfileIndex(current()); }
    Dez::SceneObject* inLevel(const std::string& id) { return levelScene() ? levelScene()->getObjectById(id) : nullptr; }
    NukeGizmo* nuke() { return dynamic_cast<NukeGizmo*>(inLevel("nukegizmo")); }
    MomGizmo* machine() {
        MomGizmo* mom = model->getMomGizmo();
        return mom && levelScene() && levelScene()->containsObject(mom) ? mom : nullptr;
    }
    std::string typedName = "Walker";

protected:
    // --- the screens drawn now ------------------------------------------------------------
    // The scenes the renderer draws in this state, in the order it draws them.
    std::vector<Dez::Scene*> drawnScenes() {
        std::vector<Dez::Scene*> scenes;
        LevelModel* l = level();
        if (l && l->getScene()) scenes.push_back(l->getScene());
        if (model->getState() == Model::STATE_LEVEL && l && l->tankScene && !model->isShowingStatusMessage())
            scenes.push_back(l->tankScene.get());
        scenes.push_back(model->getOverlayScene());
        if (model->isGameMenuShowing()) scenes.push_back(model->getGameMenuScene());
        if (model->isIslandMenuShowing()) scenes.push_back(model->getIslandUiScene());
        return scenes;
    }

    static std::string kindOf(Dez::SceneObject* object) {
        if (dynamic_cast<ButtonGizmo*>(object)) return "button";
        if (dynamic_cast<SignPost*>(object)) return "sign post";
        if (dynamic_cast<Dez::DroplistGizmo*>(object)) return "drop-down list";
        return "";
    }
    static std::string describe(Dez::SceneObject* object) {
        if (!object) return "nothing";
        const std::string kind = kindOf(object);
        if (kind == "sign post" || kind == "drop-down list") return "a " + kind;
        auto* button = dynamic_cast<ButtonGizmo*>(object);
        return (object->getId().empty() ? std::string("an object without id") : "'" + object->getId() + "'") +
               (button ? " sending '" + button->fireMessage + "'" : std::string());
    }

    // The middle of what a click on the object hits, in surface pixels.
    Vector2 surfacePoint(Dez::SceneObject* object) {
        Vector2 p = object->getPosition();
        if (auto* area = dynamic_cast<RozAva::Rect*>(object->getBoundary()))
            p = p + Vector2((area->left + area->right) / 2, (area->top + area->bottom) / 2);
        Dez::Scene* scene = object->getScene();
        if (object->getContext() == Dez::SceneObject::CONTEXT_WORLD && scene && scene->getCamera())
            return scene->getCamera()->worldToScreen(p, object->getDepth());
        return p;
    }
    bool onSurface(const Vector2& p) {
        return p.x >= 0 && p.y >= 0 && p.x < float(env.recording().getWidth()) &&
               p.y < float(env.recording().getHeight());
    }
    // An object that takes every click on the surface: a dialog's backdrop,
    // a pop-up, the question machine. What it covers waits for the dialog.
    bool takesEveryClick(Dez::SceneObject* object) {
        if (!object->isVisible() || dynamic_cast<ButtonGizmo*>(object)) return false;
        const float w = float(env.recording().getWidth());
        const float h = float(env.recording().getHeight());
        for (const Vector2& corner : {Vector2(1, 1), Vector2(w - 1, 1), Vector2(1, h - 1), Vector2(w - 1, h - 1)}) {
            Vector2 p = corner;
            Dez::Scene* scene = object->getScene();
            if (object->getContext() == Dez::SceneObject::CONTEXT_WORLD && scene)
                p = scene->getCamera()->screenToWorld(corner, object->getDepth());
            if (!object->contains(p, 0.0f)) return false;
        }
        return true;
    }
    // The scenes a click searches, first searched first (the overlay scene
    // takes no clicks).
    std::vector<Dez::Scene*> clickedScenes() {
        std::vector<Dez::Scene*> scenes;
        if (model->isGameMenuShowing()) scenes.push_back(model->getGameMenuScene());
        if (model->isIslandMenuShowing()) scenes.push_back(model->getIslandUiScene());
        LevelModel* l = level();
        if (l && l->tankScene) scenes.push_back(l->tankScene.get());
        if (l && l->getScene()) scenes.push_back(l->getScene());
        return scenes;
    }
    // Whether a click on a point both hold reaches a before b: the order of
    // the scenes, then within a scene overlays first, then the greater depth,
    // then the one placed later.
    bool reachedBefore(Dez::SceneObject* a, Dez::SceneObject* b) {
        const std::vector<Dez::Scene*> scenes = clickedScenes();
        const auto rank = [&](Dez::SceneObject* o) {
            return std::find(scenes.begin(), scenes.end(), o->getScene()) - scenes.begin();
        };
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        if (a->overlay != b->overlay) return a->overlay;
        if (a->getDepth() != b->getDepth()) return a->getDepth() > b->getDepth();
        const std::vector<Dez::SceneObject*>& objects = a->getScene()->getObjects();
        return std::find(objects.begin(), objects.end(), a) > std::find(objects.begin(), objects.end(), b);
    }
    // Under a dialog: something that takes every click is reached first.
    bool behindADialog(Dez::SceneObject* object) {
        for (Dez::Scene* scene : clickedScenes()) {
            for (Dez::SceneObject* other : scene->getObjects()) {
                if (other != object && takesEveryClick(other) && reachedBefore(other, object)) return true;
            }
        }
        return false;
    }

    // Everything pressable drawn now, but what waits behind a dialog.
    std::vector<Pressable> shownPressables() {
        std::vector<Pressable> found;
        std::map<std::string, int> seen;
        for (Dez::Scene* scene : drawnScenes()) {
            for (Dez::SceneObject* object : scene->getObjects()) {
                const std::string kind = kindOf(object);
                if (kind.empty() || !object->isVisible() || behindADialog(object)) continue;
                // Off the screen, but where the player can scroll the level.
                if (!onSurface(surfacePoint(object)) &&
                    (object->getScene() != levelScene() || object->getContext() != Dez::SceneObject::CONTEXT_WORLD))
                    continue;
                // An open list shows its entries in its own place.
                auto* list = dynamic_cast<Dez::DroplistGizmo*>(object);
                if (list && list->isExtended()) continue;
                auto* button = dynamic_cast<ButtonGizmo*>(object);
                Pressable p{object, button, kind, object->getId(), button ? button->fireMessage : "", ""};
                std::string identity = kind;
                if (button) {
                    identity = p.id + "|" + p.message;
                    for (const auto& [key, value] : button->params) identity += "|" + key + "=" + value;
                    auto* slot = dynamic_cast<ProfileGizmo*>(button);
                    if (slot && p.id.empty()) identity += "|slot " + std::to_string(slot->getProfileIndex());
                }
                // Alike ones (sign posts) are told apart by their order.
                p.identity = identity + "#" + std::to_string(seen[identity]++);
                found.push_back(p);
            }
        }
        return found;
    }

    static bool idMatches(const std::string& rowId, const Pressable& p) {
        if (!p.button) return rowId == p.kind;
        if (!rowId.empty() && rowId.back() == '*') return p.id.compare(0, rowId.size() - 1, rowId, 0, rowId.size() - 1) == 0;
        return rowId == p.id;
    }
    // A button with an id is found by it, one without by its message: a
    // button that sends something else than its row says is still pressed,
    // and fails on what its press does.
    const ButtonRow* rowFor(const std::string& screen, const Pressable& p) {
        for (const ButtonRow& row : buttonRows()) {
            if (row.screen != screen || !idMatches(row.id, p)) continue;
            if (!row.id.empty() || row.message == p.message) return &row;
        }
        return nullptr;
    }

    // --- pressing -----------------------------------------------------------------------------
    Mouse& mouse() { return env.mouse(0); }
    void pointAt(const Vector2& p) {
        if (mouse().getPosition().x != p.x || mouse().getPosition().y != p.y || !mouse().isInBounds())
            mouse().fireMoveEvent(p.x, p.y);
    }
    void clickAt(const Vector2& p) {
        pointAt(p);
        mouse().fireDownEvent(Mouse::BUTTON_LEFT, 1);
        mouse().fireUpEvent(Mouse::BUTTON_LEFT);
        step();
    }
    // A world object out of the view is brought into it, as the player
    // would scroll there.
    void bringIntoView(Dez::SceneObject* object) {
        LevelModel* l = level();
        if (object->getContext() != Dez::SceneObject::CONTEXT_WORLD || !l || object->getScene() != l->getScene())
            return;
        if (onSurface(surfacePoint(object))) return;
        l->getScene()->getCamera()->setPosition(object->getPosition());
        l->getScene()->ensureCameraInBounds(false, true);
    }
    // A ball under the pointer takes a press before an object behind it
    // does, as a sign post is: the pointer looks for a spot of the object
    // that no ball stands in front of, waiting a while for balls that walk
    // by, as the player would. The press follows in the next update, before
    // the balls move again.
    Vector2 spotClearOfBalls(const Pressable& p) {
        const Vector2 centre = surfacePoint(p.object);
        const float r = 35.0f * level()->getScene()->getCamera()->getZoom();  // within the sign's 50 world units
        for (int wait = 0; wait < 20; ++wait) {
            for (float dx : {0.0f, -r, r}) {
                for (float dy : {0.0f, -r, r}) {
                    const Vector2 spot = centre + Vector2(dx, dy);
                    pointAt(spot);
                    step();
                    if (!level()->getSelectionCandidate(0) && model->getSceneObjectAt(spot) == p.object) return spot;
                }
            }
        }
        return centre;
    }
    // Points at the object, then clicks it there; tells what the pointer
    // found there when that is something else.
    std::string press(const Pressable& p) {
        bringIntoView(p.object);
        Vector2 at = surfacePoint(p.object);
        if (!onSurface(at)) return "it is off the screen, at " + point(at);
        if (p.kind == "sign post" && level()) {
            at = spotClearOfBalls(p);
        } else {
            pointAt(at);
            step();
            // It may move (a swinging chain, a magnifying group): the press
            // replays before the next update moves it again.
            at = surfacePoint(p.object);
        }
        Dez::SceneObject* under = model->getSceneObjectAt(at);
        const std::string note =
            under == p.object ? "" : "the pointer at " + point(at) + " finds " + describe(under) + ", not the button";
        clickAt(at);
        return note;
    }
    static std::string point(const Vector2& p) {
        char text[64];
        std::snprintf(text, sizeof text, "(%.0f, %.0f)", p.x, p.y);
        return text;
    }
    // A press on an object found by a predicate, as a step of getting somewhere.
    bool pressWhere(const std::function<bool(const Pressable&)>& which) {
        for (const Pressable& p : shownPressables()) {
            if (!which(p)) continue;
            return press(p).empty();
        }
        return false;
    }

    WalkPress before(const Pressable& p) {
        WalkPress press;
        press.id = p.id;
        if (p.button) press.params = p.button->params;
        if (auto* slot = dynamic_cast<ProfileGizmo*>(p.button)) press.slot = slot->getProfileIndex();
        press.levelId = levelId();
        press.towerReturnsToIsland = model->isKezcReturnsToIsland();
        press.ballsBefore = level() ? level()->getMubBallCount() : 0;
        press.strandsBefore = level() ? level()->getMubStrandCount() : 0;
        logAtPress = log.lines().size();
        return press;
    }
    // The game as a failure tells it.
    std::string situation() {
        std::string text = "state " + std::to_string(int(model->getState())) + " in '" + levelId() + "'";
        for (int i = 0; i < model->getMoviePlayerCount(); ++i) text += ", movie " + model->getMoviePlayer(i)->getName();
        if (paused()) text += ", paused";
        if (!mouse().isEnabled() || !mouse().getButtonsEnabled()) text += ", the mouse off";
        if (model->isGameMenuShowing()) text += ", the game menu up";
        if (model->isShowingStatusMessage()) text += ", a message up";
        if (model->isUndoEffectInProgress()) text += ", an undo running";
        return text;
    }
    // What a locked button's click must leave as it was.
    std::string outlook() {
        return std::to_string(int(model->getState())) + levelId() + std::to_string(log.count("playing level")) +
               std::to_string(model->isAskingPlayerName()) + std::to_string(model->isSelectingProfile()) +
               std::to_string(model->isShowingStatusMessage()) + std::to_string(model->isGameMenuShowing()) +
               std::to_string(model->getCreditsPlayer() != nullptr) + std::to_string(env.isShuttingDown());
    }

    // --- the walk -------------------------------------------------------------------------------
    // Reaches the screen, finds what it shows and presses each in turn, each
    // from the screen as reach() brings it back. after() runs after each
    // press, for the walk to go on from where the press led.
    void walk(const std::string& screen, const std::function<bool()>& reach,
              const std::function<void(const WalkPress&)>& after = {}) {
        SCOPED_TRACE("screen: " + screen + (levelId().empty() ? "" : ", in " + levelId()));
        ASSERT_TRUE(reach()) << "the walk does not reach the " << screen << "; the game: " << situation();
        const std::string where = levelId();
        std::vector<std::string> todo;
        for (const Pressable& p : shownPressables()) {
            if (rowFor(screen, p)) {
                todo.push_back(p.identity);
            } else {
                ADD_FAILURE() << "the " << screen << " in " << where << " shows " << describe(p.object)
                              << ", which has no row in the table";
            }
        }
        for (size_t i = 0; i < todo.size(); ++i) {
            if (i > 0) {
                ASSERT_TRUE(reach()) << "the walk does not come back to the " << screen << " in " << where
                                     << "; the game: " << situation();
            }
            const std::vector<Pressable> now = shownPressables();
            auto found = std::find_if(now.begin(), now.end(), [&](const Pressable& p) { return p.identity == todo[i]; });
            if (found == now.end()) {
                ADD_FAILURE() << todo[i] << " no longer shows on the " << screen << " in " << where;
                continue;
            }
            const ButtonRow* row = rowFor(screen, *found);
            SCOPED_TRACE("pressing " + describe(found->object) + " in " + where + ": " + row->promise);
            EXPECT_EQ(found->message, row->message) << describe(found->object) << " sends another message than its row";
            const WalkPress pressed = before(*found);
            ++pressCounts[row];
            const bool locked = row->locked && row->locked(*this, pressed);
            // Only a button has a look of its own for resting.
            const bool enabled = found->button ? found->button->isEnabled() : !locked;
            if (enabled == locked) {
                ADD_FAILURE() << describe(found->object) << (locked ? " is enabled" : " is disabled") << " on the "
                              << screen << " in " << where;
                continue;
            }
            const std::string outlookBefore = outlook();
            const std::string note = press(*found);
            if (locked) {
                for (int s = 0; s < 20; ++s) step();
                EXPECT_EQ(outlook(), outlookBefore) << "a click on the locked " << describe(found->object) << " acted";
            } else {
                EXPECT_TRUE(stepUntil([&] { return row->kept(*this, pressed); }, 6000))
                    << "pressed " << describe(found->object) << " on the " << screen << " in " << where
                    << ", and it did not keep its promise: " << row->promise << (note.empty() ? "" : "; ") << note
                    << "; the game: " << situation();
            }
            // A quit is taken back, for the walk to go on.
            env.takeBackQuit();
            if (after) after(pressed);
            if (HasFatalFailure()) return;
        }
    }

    // Every row of this walk was pressed at least once.
    void expectEveryRowPressed(const std::string& walkName) {
        for (const ButtonRow& row : buttonRows()) {
            if (row.walk == walkName && pressCounts[&row] == 0)
                ADD_FAILURE() << "the " << row.screen << " never showed '" << row.id << "' sending '" << row.message
                              << "' (" << row.promise << ")";
        }
    }

    // --- getting about ---------------------------------------------------------------------
    // The players of a walk, as records of the save: name, flags (2 the
    // tower open, 4 the tower lost, 8 the whistle, 16 the terms accepted),
    // play time, the levels complete and their results, the skipped levels,
    // the tower, the stats key and the new balls.
    static std::string record(const std::string& name, int flags, const std::vector<std::string>& complete) {
        std::string text = name + "," + std::to_string(flags) + ",0," + std::to_string(complete.size());
        for (const std::string& id : complete) text += "," + id + ",20,10,60";
        return text + ",0,_,_,0";
    }
    // The players of the walk, before it starts.
    void players(const std::vector<std::string>& records) {
        env.store().values().clear();
        for (size_t slot = 0; slot < records.size(); ++slot)
            env.store().values()["profile_" + std::to_string(slot)] = records[slot];
        env.store().values()["mrpp"] = "0";
        playerRecords = records;
    }
    // Puts the slot's player back as the walk began with it.
    void restorePlayer(int slot) {
        if (PlayerProfile* p = profile(slot)) p->fromString(playerRecords[size_t(slot)]);
    }
    // The player of the slot becomes the current one, chosen in the player
    // selection as a player chooses.
    bool choosePlayer(int slot) {
        if (!toWorldMap()) return false;
        model->askSelectProfile();
        step();
        const bool pressed = pressWhere([&](const Pressable& p) {
            auto* gizmo = dynamic_cast<ProfileGizmo*>(p.button);
            return gizmo && gizmo->getProfileIndex() == slot;
        });
        return pressed && stepUntil([&] { return currentSlot() == slot && onWorldMap(); }, 300);
    }
    // A tower of ten balls for the player, which the tower level builds.
    void giveTower() {
        for (int i = 0; i < 10; ++i) current()->addBallToRezCorp("Drained");
        current()->buildPerfectKEZCTower();
    }

    bool toWorldMap() {
        env.takeBackQuit();
        if (!stepUntil([&] { return settled(); }, 6000)) return false;
        if (model->getCreditsPlayer()) {
            model->cancelCredits();
            if (!stepUntil([&] { return !model->getCreditsPlayer() && settled(); }, 6000)) return false;
        }
        model->hideAskPlayerName();
        model->hideStatusMessage();
        // The selection has no way out but a choice: the player plays on.
        if (model->isSelectingProfile()) {
            const int slot = currentSlot();
            pressWhere([&](const Pressable& p) {
                auto* gizmo = dynamic_cast<ProfileGizmo*>(p.button);
                return gizmo && p.id.empty() && gizmo->getProfileIndex() == slot;
            });
            model->hideAskSelectProfile();
        }
        if (model->getState() == Model::STATE_LEVEL) {
            calmLevel();
            send("backtoisland");
            if (!stepUntil([&] { return onAnIslandMap(); }, 6000)) return false;
        }
        if (model->getState() == Model::STATE_ISLAND) send("zoomout");
        return stepUntil([&] { return onWorldMap(); }, 6000);
    }
    bool toIslandMap(int island) {
        if (onIslandMap(island)) return true;
        if (!toWorldMap()) return false;
        send(("island" + std::to_string(island)).c_str());
        return stepUntil([&] { return onIslandMap(island); }, 6000);
    }
    // Takes down what a press in a level put over it.
    void calmLevel() {
        // A sign's dialogue and the machine's answers wait for a click at
        // each page.
        for (int i = 0; i < 20 && model->getMoviePlayerCount() > 0; ++i) {
            if (!stepUntil([&] { return model->getMoviePlayerCount() == 0 || waitingForAClick(); }, 600)) break;
            if (model->getMoviePlayerCount() == 0) break;
            clickAt(Vector2(640, 360));
            stepUntil([&] { return !waitingForAClick(); }, 300);
        }
        if (model->isShowingStatusMessage()) {
            ButtonGizmo* cancel = model->getMessageCancelButton();
            (cancel && cancel->isVisible() ? cancel : model->getMessageOkButton())->fire();
        }
        if (model->isGameMenuShowing()) model->hideGameMenu();
        if (machine()) model->setMomVisible(false);
        for (const char* message : {"hidecomecloserpopup", "hidekezcpopup"}) send(message);
        if (nuke() && nuke()->getCoverProgress() > 0.0f) send("close_nuke_cover");
        step();
    }
    // Plays the level, from wherever the walk stands.
    bool toLevel(const std::string& id) {
        if (playing(id)) return true;
        if (model->getState() == Model::STATE_LEVEL && levelId() == id) {
            calmLevel();
            if (stepUntil([&] { return playing(id); }, 6000)) return true;
        }
        // From the level's own island, as the player comes to it.
        int island = 5;
        for (int i = 1; i <= 5; ++i) {
            const std::vector<std::string>& ids = kIslandLevels[i - 1];
            if (std::find(ids.begin(), ids.end(), id) != ids.end()) island = i;
        }
        if (!toIslandMap(island)) return false;
        model->playLevel(id, false);
        return stepUntil([&] { return playing(id); }, 6000);
    }

    bool toBlockedPopup() {
        if (popupShows(*this, "deliverancepopup")) return true;
        if (!toIslandMap(4)) return false;
        return pressWhere([](const Pressable& p) { return p.id == "lb_Deliverance"; }) &&
               stepUntil([&] { return popupShows(*this, "deliverancepopup"); }, 300);
    }
    void walkIslandMap(int island) {
        walk("island map", [&] { return toIslandMap(island); }, [&](const WalkPress&) {
            if (popupShows(*this, "deliverancepopup")) walk("blocked level pop-up", [&] { return toBlockedPopup(); });
        });
    }
    // The buttons under the nuke's cover, once the cover has been lifted,
    // walked once in each level.
    void walkUnderTheCover(const std::string& id, const std::function<bool()>& toThere) {
        if (!nuke() || nuke()->getCoverProgress() != 1.0f || !uncovered.insert(id).second) return;
        walk("level", [&] {
            if (!toThere()) return false;
            send("open_nuke_cover");
            return stepUntil([&] { return nuke() && nuke()->getCoverProgress() == 1.0f; }, 300);
        });
    }

    std::map<const ButtonRow*, int> pressCounts;
    size_t logAtPress = 0;
    std::vector<std::string> playerRecords;
    std::set<std::string> uncovered;
};

// --- what the rows check --------------------------------------------------------------------

bool islandOpenFor(ButtonWalk& w, int island) {
    PlayerProfile* p = w.current();
    Island* entry = IslandFactory::instance()->getIsland(island - 1);
    if (!p) return island == 1;
    return entry && entry->getLevelMarkerCount() > 0 && p->isLevelPlayable(entry->getLevelMarker(0));
}

// The tower level the world map's buttons play for this player.
std::string towerFor(ButtonWalk& w) {
    if (w.current()->isRezCorpDestroyed()) return "kezcd";
    return w.game()->getMostAdvancedChapter() == 4 ? "kezc3d" : "kezc";
}

bool popupShows(ButtonWalk& w, const char* id) {
    return dynamic_cast<PopupGizmo*>(w.inLevel(id)) != nullptr && w.settled();
}


ButtonRow islandRow(int n) {
    const std::string id = "island" + std::to_string(n);
    return {n == 1 ? "maps" : "towers", "world map", id, id,
            "opens the map of island " + std::to_string(n) + ", a new player named first",
            [n](ButtonWalk& w, const WalkPress&) { return w.current() ? w.onIslandMap(n) : w.flow()->isAskingPlayerName(); },
            [n](ButtonWalk& w, const WalkPress&) { return !islandOpenFor(w, n); }};
}

ButtonRow levelButtonRow(const std::string& id) {
    return {"islands", "island map", "lb_" + id, "pl_" + id,
            "plays the level, or tells a player who may not play it yet why not",
            [id](ButtonWalk& w, const WalkPress&) {
                PlayerProfile* p = w.current();
                if (id == "Deliverance" && !p->areTermsAndConditionsAccepted())
                    return popupShows(w, "deliverancepopup");
                return w.playing(id == "cotm" && p->isCotmDestroyed() ? "cotmd" : id);
            }};
}

bool quitting(ButtonWalk& w, const WalkPress&) { return w.environment().isShuttingDown(); }
// The level ends without being played through: the player is back on the
// map, the level kept as skipped (or as complete, when it was).
bool skippedToTheMap(ButtonWalk& w, const WalkPress& p) {
    PlayerProfile* player = w.current();
    return w.loggedSince("finished level '" + p.levelId + "'") && (w.onAnIslandMap() || w.onWorldMap()) &&
           (player->isLevelSkipped(p.levelId) || player->isLevelComplete(p.levelId));
}

const std::vector<ButtonRow>& buttonRows() {
    static const std::vector<ButtonRow> rows = [] {
        std::vector<ButtonRow> r;
        // The world map.
        for (int n = 1; n <= 5; ++n) r.push_back(islandRow(n));
        r.push_back({"maps", "world map", "changename", "showselectprofile", "opens the player selection",
                     [](ButtonWalk& w, const WalkPress&) { return w.flow()->isSelectingProfile(); }});
        r.push_back({"maps", "world map", "credits", "credits", "rolls the credits",
                     [](ButtonWalk& w, const WalkPress&) { return w.playingMovie("credits"); }});
        r.push_back({"maps", "world map", "quit", "quit", "ends the game", quitting});
        r.push_back({"maps", "world map", "profilegizmo", "", "shows who plays, and only shows it",
                     [](ButtonWalk&, const WalkPress&) { return false; },
                     [](ButtonWalk&, const WalkPress&) { return true; }});
        r.push_back({"towers", "world map", "kezcorp_intact", "kezcorp", "plays the corporation tower",
                     [](ButtonWalk& w, const WalkPress&) { return w.playing("kezc"); },
                     [](ButtonWalk& w, const WalkPress&) { return !w.current() || !w.current()->isRezCorpUnlocked(); }});
        r.push_back({"towers", "world map", "kezcorp_3d", "kezcorp", "plays the corporation tower",
                     [](ButtonWalk& w, const WalkPress&) { return w.playing(towerFor(w)); }});
        r.push_back({"towers", "world map", "kezcorp_destroyed", "kezcorp", "plays the ruin of the tower",
                     [](ButtonWalk& w, const WalkPress&) { return w.playing("kezcd"); }});

        // The world map's dialogs.
        r.push_back({"maps", "name dialog", "", "newplayerprofile", "makes a player of the typed name",
                     [](ButtonWalk& w, const WalkPress& p) {
                         PlayerProfile* made = w.profile(std::stoi(p.params.at("id")));
                         // A player asked for when choosing island 1 goes there.
                         return !w.flow()->isAskingPlayerName() && made &&
                                std::string(made->getName().toUtf8()) == w.typedName &&
                                (w.onWorldMap() || w.onIslandMap(1));
                     }});
        r.push_back({"maps", "name dialog", "", "cancelplayerprofile", "closes the dialog",
                     [](ButtonWalk& w, const WalkPress&) { return !w.flow()->isAskingPlayerName() && w.settled(); }});
        r.push_back({"maps", "player selection", "", "selectprofile",
                     "plays as the slot's player, or names a new player for an empty slot",
                     [](ButtonWalk& w, const WalkPress& p) {
                         if (!w.profile(p.slot)) return w.flow()->isAskingPlayerName();
                         return w.currentSlot() == p.slot && w.onWorldMap();
                     }});
        r.push_back({"maps", "player selection", "profdel*", "deleteprofile", "asks whether to delete the slot's player",
                     [](ButtonWalk& w, const WalkPress& p) {
                         ButtonGizmo* yes = w.flow()->getMessageOkButton();
                         return w.flow()->isShowingStatusMessage() && yes->fireMessage == "deleteprofileyes" &&
                                yes->params == p.params && w.profile(std::stoi(p.params.at("id")));
                     }});
        r.push_back({"maps", "delete question", "", "deleteprofileyes", "deletes the player",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return !w.profile(std::stoi(p.params.at("id"))) && w.flow()->isSelectingProfile() &&
                                !w.flow()->isShowingStatusMessage();
                     }});
        r.push_back({"maps", "delete question", "", "deleteprofileno", "keeps the player",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return w.profile(std::stoi(p.params.at("id"))) && w.flow()->isSelectingProfile() &&
                                !w.flow()->isShowingStatusMessage();
                     }});

        // The island maps and their menu.
        for (const std::string& id : levelsOfIslands(1, 5)) r.push_back(levelButtonRow(id));
        r.push_back({"islands", "island map", "zoomout", "zoomout", "goes back to the world map",
                     [](ButtonWalk& w, const WalkPress&) { return w.onWorldMap(); }});
        r.push_back({"islands", "island map", "gotoKezmireCorp", "kezcorp_from_island",
                     "plays the corporation tower, which leads back to this island",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.playing(towerFor(w)) && w.flow()->isKezcReturnsToIsland();
                     }});
        r.push_back({"towers", "blocked level pop-up", "popupbutton1", "hidedeliverancepopup",
                     "closes the pop-up, back to the island map",
                     [](ButtonWalk& w, const WalkPress&) {
                         return !w.inLevel("deliverancepopup") && w.onAnIslandMap();
                     }});

        // The corporation tower.
        r.push_back({"towers", "level", "zoomout", "zoomout",
                     "leaves the level for the world map (a tower entered from an island, for that island)",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return p.towerReturnsToIsland ? w.onAnIslandMap() : w.onWorldMap();
                     }});
        r.push_back({"towers", "level", "", "open_nuke_cover",
                     "lifts the cover off the nuke, when there is a tower of more than two balls to blow away",
                     [](ButtonWalk& w, const WalkPress& p) {
                         if (p.ballsBefore <= 2) return w.nuke() && w.nuke()->getCoverProgress() == 0.0f;
                         return w.nuke() && w.nuke()->getCoverProgress() == 1.0f &&
                                w.nuke()->getNukeButton()->isVisible() && w.nuke()->getCoverDownButton()->isVisible();
                     }});
        r.push_back({"towers", "level", "", "close_nuke_cover", "puts the cover back over the nuke",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.nuke() && w.nuke()->getCoverProgress() == 0.0f &&
                                !w.nuke()->getNukeButton()->isVisible() && w.nuke()->getCoverUpButton()->isVisible();
                     }});
        r.push_back({"towers", "level", "", "nuke_kezc_tower", "blows the tower away, down to its three-ball seed",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return p.strandsBefore > 3 && w.level()->getMubStrandCount() == 3 && w.level()->isQuaking() &&
                                w.nuke()->getCoverProgress() == 0.0f;
                     }});
        r.push_back({"towers", "level", "newmail", "showtermsandconditions", "shows the mail: the machine's terms",
                     [](ButtonWalk& w, const WalkPress&) { return popupShows(w, "termsandconditionspopup"); }});
        r.push_back({"towers", "terms pop-up", "popupbutton1", "accepttermsandconditions", "accepts the terms",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.current()->areTermsAndConditionsAccepted() &&
                                !w.inLevel("termsandconditionspopup") && !w.paused();
                     }});
        r.push_back({"towers", "terms pop-up", "popupbutton2", "hidekezcpopup", "closes the pop-up",
                     [](ButtonWalk& w, const WalkPress&) {
                         return !w.inLevel("termsandconditionspopup") && !w.paused() &&
                                !w.current()->areTermsAndConditionsAccepted();
                     }});

        // A level and what it opens.
        r.push_back({"levels", "level", "retryButton", "restartlevel", "asks whether to try the level again",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.flow()->isShowingStatusMessage() &&
                                w.flow()->getMessageOkButton()->fireMessage == "restartlevelyes" && w.paused();
                     }});
        r.push_back({"levels", "level", "menuButton", "toggle_game_menu", "opens the game menu",
                     [](ButtonWalk& w, const WalkPress&) { return w.flow()->isGameMenuShowing() && w.paused(); }});
        r.push_back({"levels", "level", "sign post", "", "reads the sign's words out, page by page",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.paused() && (w.playingMovie("signpostDlg_in") || w.playingMovie("signpostDlgIsh_in") ||
                                               w.playingMovie("signpostDlg_loop") || w.playingMovie("signpostDlgIsh_loop"));
                     }});
        r.push_back({"route99", "level", "exit", "exit", "leaves the level for the world map",
                     [](ButtonWalk& w, const WalkPress&) { return w.onWorldMap(); }});
        r.push_back({"deliverance", "level", "antigravlever", "deliverance_antigrav",
                     "turns the field round, so that it lifts the balls",
                     [](ButtonWalk& w, const WalkPress&) {
                         auto* field = dynamic_cast<ZezuZod::LinearForceField*>(
                             w.levelScene()->getSimulation()->getForceFieldById("reversalfield"));
                         return field && field->getForce().x == 0.0f && field->getForce().y == 4.0f;
                     }});
        r.push_back({"machine", "level", "pterminalbutton", "showmom",
                     "calls the machine, or tells the player why it does not come",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.machine() || popupShows(w, "comecloserpopup") ||
                                popupShows(w, "momkezcdestroyedpopup");
                     }});
        // The level waits behind the game menu: its bars cover the retry and
        // menu buttons, which rest, and a sign does not open.
        const std::vector<std::pair<std::string, std::string>> resting = {
            {"retryButton", "restartlevel"}, {"menuButton", "toggle_game_menu"}, {"sign post", ""},
            {"pterminalbutton", "showmom"}, {"antigravlever", "deliverance_antigrav"}};
        for (const auto& [id, message] : resting) {
            const std::string walkName = id == "pterminalbutton" ? "machine" : id == "antigravlever" ? "deliverance" : "levels";
            r.push_back({walkName, "game menu", id, message,
                         "rests while the menu is up", [](ButtonWalk&, const WalkPress&) { return false; },
                         [](ButtonWalk&, const WalkPress&) { return true; }});
        }
        r.push_back({"levels", "game menu", "resumegame", "resumegame", "closes the menu, back to the level",
                     [](ButtonWalk& w, const WalkPress& p) { return !w.flow()->isGameMenuShowing() && w.playing(p.levelId); }});
        r.push_back({"levels", "game menu", "backtoisland", "backtoisland", "leaves the level for its island's map",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return w.loggedSince("aborting level '" + p.levelId + "'") && w.onAnIslandMap();
                     }});
        r.push_back({"levels", "game menu", "restartlevel", "restartlevelrightnow", "plays the level again from its start",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return w.loggedSince("restarting level '" + p.levelId + "'") && w.playedAgain(p.levelId);
                     }});
        r.push_back({"levels", "game menu", "skip", "skiplevel", "skips the level, back to the map", skippedToTheMap});
        r.push_back({"levels", "game menu", "quit", "quit", "ends the game", quitting});
        r.push_back({"levels", "retry question", "", "restartlevelyes", "plays the level again from its start",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return w.loggedSince("restarting level '" + p.levelId + "'") && w.playedAgain(p.levelId);
                     }});
        r.push_back({"levels", "retry question", "", "restartlevelno", "closes the question, back to the level",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return !w.flow()->isShowingStatusMessage() && w.playing(p.levelId);
                     }});
        r.push_back({"levels", "retry question", "", "skiplevel", "skips the level, back to the map", skippedToTheMap});
        r.push_back({"machine", "question machine", "xbutton", "hidemom", "sends the machine away",
                     [](ButtonWalk& w, const WalkPress& p) { return !w.machine() && w.playing(p.levelId); }});
        r.push_back({"machine", "question machine", "askbutton", "askmom", "asks: opens the questions to choose one from",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.machine() && w.machine()->getQuestionList()->isExtended();
                     }});
        r.push_back({"machine", "question machine", "drop-down list", "", "opens the questions to choose one from",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.machine() && w.machine()->getQuestionList()->isExtended();
                     }});
        r.push_back({"machine", "question machine", "MOM_*", "", "asks the question: the machine thinks, then answers",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.machine() && w.machine()->getMomState() >= MomGizmo::STATE_THINKING;
                     }});
        // A pop-up holds the level: its retry and menu buttons rest meanwhile.
        for (const char* screen : {"come-closer pop-up", "tower-lost pop-up"}) {
            r.push_back({"machine", screen, "retryButton", "restartlevel", "rests while the pop-up is up",
                         [](ButtonWalk&, const WalkPress&) { return false; },
                         [](ButtonWalk&, const WalkPress&) { return true; }});
            r.push_back({"machine", screen, "menuButton", "toggle_game_menu", "rests while the pop-up is up",
                         [](ButtonWalk&, const WalkPress&) { return false; },
                         [](ButtonWalk&, const WalkPress&) { return true; }});
        }
        r.push_back({"machine", "come-closer pop-up", "popupbutton1", "hidecomecloserpopup", "closes the pop-up",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return !w.inLevel("comecloserpopup") && w.playing(p.levelId);
                     }});
        r.push_back({"machine", "tower-lost pop-up", "popupbutton1", "hidemomkezcdestroyedpopup",
                     "closes the pop-up, and with it the level, which ends in its tank",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return w.loggedSince("finished level '" + p.levelId + "'") &&
                                w.playingMovie("eol_4_waitclick");
                     }});
        r.push_back({"deliverance", "undelete question", "", "undeletenow",
                     "brings the deleted back: the level's ending plays, and the tower is lost",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return !w.flow()->isShowingConfirmUndelete() && w.current()->isRezCorpDestroyed() &&
                                w.loggedSince("finished level '" + p.levelId + "'") &&
                                (w.onAnIslandMap() || w.onWorldMap());
                     }});
        // The end of a level.
        r.push_back({"tank", "level", "continue_button", "continue", "ends the level: its results are counted",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return w.loggedSince("---> continue button clicked") &&
                                w.loggedSince("finished level '" + p.levelId + "'");
                     }});
        r.push_back({"tank", "end of level", "button_flush", "submit_and_flush",
                     "pulls the handle: the results go off and the tank is flushed",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.playingMovie("eol_5_handlepull") || w.playingMovie("eol_6_travel");
                     }});
        // A sign does not open while the level ends.
        r.push_back({"tank", "end of level", "sign post", "", "rests while the level ends",
                     [](ButtonWalk&, const WalkPress&) { return false; },
                     [](ButtonWalk&, const WalkPress&) { return true; }});
        return r;
    }();
    return rows;
}

// --- the world map and its dialogs -------------------------------------------------------------

class ButtonWalkMapsTest : public ButtonWalk {
protected:
    bool toNameDialog() {
        if (!toWorldMap()) return false;
        int slot = 0;
        while (slot < PlayerProfileFactory::SLOT_COUNT - 1 && profile(slot)) ++slot;
        model->askPlayerName(slot);
        step();
        for (char c : typedName) env.keys().fireKeyDownEvent(wchar_t(c), Dez::Keyboard::KEY_CHARACTER, 0);
        step();
        return model->isAskingPlayerName();
    }
    bool toPlayerSelection() {
        if (!toWorldMap()) return false;
        model->askSelectProfile();
        step();
        return model->isSelectingProfile();
    }
    // The question about the player of the last slot, asked as a player asks it.
    bool toDeleteQuestion() {
        const int last = PlayerProfileFactory::SLOT_COUNT - 1;
        if (!profile(last)) PlayerProfileFactory::instance()->createPlayerProfile(last, "Spare");
        if (!toPlayerSelection()) return false;
        const std::string id = "profdel" + std::to_string(last);
        return pressWhere([&](const Pressable& p) { return p.id == id; }) && model->isShowingStatusMessage();
    }
};

TEST_F(ButtonWalkMapsTest, TheWorldMapAndItsDialogsFromTheFirstStartOn) {
    start();
    walk("world map", [&] { return toWorldMap(); });
    walk("name dialog", [&] { return toNameDialog(); });
    // A second player puts the profile button on the map.
    PlayerProfileFactory::instance()->createPlayerProfile(1, "Second");
    model->updateProfileGizmo();
    walk("world map", [&] { return toWorldMap(); });
    walk("player selection", [&] { return toPlayerSelection(); });
    walk("delete question", [&] { return toDeleteQuestion(); });
    expectEveryRowPressed("maps");
}

// --- the islands, their maps and the corporation tower ------------------------------------------

// Three players further and further along.
class ButtonWalkPlayers : public ButtonWalk {
protected:
    ButtonWalkPlayers() {
        const std::vector<std::string> toThird = levelsOfIslands(1, 2);
        std::vector<std::string> toFourth = levelsOfIslands(1, 3);
        toFourth.insert(toFourth.end(), {"HelloWorld", "BulletinBoardSystem"});
        players({// The tower open, the third island the last one open.
                 record("Ada", 2 | 8, toThird),
                 // The fourth island open, the machine met, its terms not accepted.
                 record("Bea", 2 | 8, toFourth),
                 // Everything played, the terms accepted, the tower lost.
                 record("Cy", 2 | 4 | 8 | 16, levelsOfIslands(1, 5))});
    }

    bool toTower(const std::string& id) {
        if (playing(id) && !paused()) {
            if (nuke() && nuke()->getCoverProgress() > 0.0f) {
                send("close_nuke_cover");
                if (!stepUntil([&] { return nuke()->getCoverProgress() == 0.0f; }, 300)) return false;
            }
            return true;
        }
        if (model->getState() == Model::STATE_LEVEL && levelId() == id) {
            calmLevel();
            if (stepUntil([&] { return playing(id); }, 300)) return true;
        }
        if (!toWorldMap()) return false;
        send("kezcorp");
        return stepUntil([&] { return playing(id); }, 6000);
    }
    bool toTermsPopup() {
        if (current()->areTermsAndConditionsAccepted()) restorePlayer(currentSlot());
        if (!toTower("kezc3d")) return false;
        send("showtermsandconditions");
        return stepUntil([&] { return popupShows(*this, "termsandconditionspopup"); }, 300);
    }
    // Each tower level's own screens, once.
    void afterWorldMapPress(const WalkPress&) {
        if (model->getState() != Model::STATE_LEVEL || !rez->inRezCorp()) return;
        const std::string id = levelId();
        if (!towersWalked.insert(id).second) return;
        walk("level", [&] { return toTower(id); }, [&](const WalkPress&) {
            if (popupShows(*this, "termsandconditionspopup")) walk("terms pop-up", [&] { return toTermsPopup(); });
            walkUnderTheCover(id, [&] { return toTower(id); });
        });
    }

    std::set<std::string> towersWalked;
};

class ButtonWalkTowersTest : public ButtonWalkPlayers {};

// The world map's island and tower buttons of each player, the tower levels
// they lead to, and the fourth island's level that the player who owes the
// terms may not play yet.
TEST_F(ButtonWalkTowersTest, TheWorldMapAndTheTowersForPlayersFarAlong) {
    start();
    for (int slot = 0; slot < PlayerProfileFactory::SLOT_COUNT; ++slot) {
        SCOPED_TRACE("player in slot " + std::to_string(slot));
        ASSERT_TRUE(choosePlayer(slot));
        giveTower();
        walk("world map", [&] { return toWorldMap(); }, [&](const WalkPress& p) { afterWorldMapPress(p); });
    }
    ASSERT_TRUE(choosePlayer(1));
    walkIslandMap(4);
    expectEveryRowPressed("towers");
}

class ButtonWalkIslandMapsTest : public ButtonWalkPlayers {};

// Every island's map for a player who has played everything.
TEST_F(ButtonWalkIslandMapsTest, EveryIslandMapForAPlayerWhoPlayedEverything) {
    start();
    ASSERT_TRUE(choosePlayer(2));
    for (int island = 1; island <= 5; ++island) walkIslandMap(island);
    expectEveryRowPressed("islands");
}

// --- the levels -----------------------------------------------------------------------------------

// Each level's own screen, its game menu and its retry question, for a
// player who has played everything.
class ButtonWalkLevels : public ButtonWalk {
protected:
    ButtonWalkLevels() { players({record("Dee", 2 | 8, levelsOfIslands(1, 5))}); }

    bool toGameMenu(const std::string& id) {
        if (model->isGameMenuShowing() && levelId() == id && settled()) return true;
        if (!toLevel(id)) return false;
        send("toggle_game_menu");
        return stepUntil([&] { return model->isGameMenuShowing() && settled(); }, 300);
    }
    bool retryAsked() {
        return model->isShowingStatusMessage() && model->getMessageOkButton()->fireMessage == "restartlevelyes";
    }
    bool toRetryQuestion(const std::string& id) {
        if (retryAsked() && levelId() == id && settled()) return true;
        if (!toLevel(id)) return false;
        send("restartlevel");
        return stepUntil([&] { return retryAsked() && settled(); }, 300);
    }
    // The screens a press on the level's own screen opens, each walked once.
    virtual void afterLevelPress(const std::string& id) {
        if (model->isGameMenuShowing() && opened.insert(id + " game menu").second)
            walk("game menu", [&] {
                restorePlayer(0);
                return toGameMenu(id);
            });
        if (retryAsked() && opened.insert(id + " retry question").second)
            walk("retry question", [&] {
                restorePlayer(0);
                return toRetryQuestion(id);
            });
        walkUnderTheCover(id, [&] { return toLevel(id); });
        if (machine() && opened.insert("question machine").second) {
            walk("question machine", [&] { return toMachine(); }, [&](const WalkPress&) {
                if (machine() && machine()->getQuestionList()->isExtended() && opened.insert("question list").second)
                    walk("question machine", [&] { return toQuestionList(); });
            });
        }
    }
    bool toMachine() {
        if (machine() && machine()->getMomState() == MomGizmo::STATE_CHOOSING && settled()) {
            machine()->getQuestionList()->setExtended(false);
            return true;
        }
        if (!toLevel("MOM")) return false;
        model->setMomVisible(true);
        return stepUntil([&] { return machine() && machine()->getMomState() == MomGizmo::STATE_CHOOSING && settled(); },
                         600);
    }
    bool toQuestionList() {
        if (!toMachine()) return false;
        Dez::DroplistGizmo* list = machine()->getQuestionList();
        list->setExtended(true);
        return stepUntil([&] { return list->selectionAllowed(); }, 300);
    }
    // Every ball the player could bring to the machine walks off, far
    // from it.
    bool toComeCloser() {
        if (popupShows(*this, "comecloserpopup")) return true;
        if (!toLevel("MOM")) return false;
        for (int i = 0; i < level()->getMubBallCount(); ++i) {
            MubBall* ball = level()->getMubBall(i);
            if (!ball->isAttached() && ball->isDraggable()) ball->setPosition(RozAva::Vector2(300.0f, 20.0f));
        }
        send("showmom");
        return stepUntil([&] { return popupShows(*this, "comecloserpopup"); }, 300);
    }
    bool toUndeleteQuestion() {
        if (model->isShowingConfirmUndelete()) return true;
        if (!toLevel("Deliverance")) return false;
        send("undeleteconfirm");
        return stepUntil([&] { return model->isShowingConfirmUndelete() && settled(); }, 300);
    }
    bool toTowerLost() {
        if (popupShows(*this, "momkezcdestroyedpopup")) return true;
        if (!toLevel("MOM")) return false;
        current()->destroyRezCorp();
        send("showmom");
        return stepUntil([&] { return popupShows(*this, "momkezcdestroyedpopup"); }, 300);
    }
    // A skip keeps the level as skipped and may send what its completion
    // sends (the moon's turns it hollow): the walk goes back to the level
    // with the player it began with.
    bool toLevelAsBefore(const std::string& id) {
        restorePlayer(0);
        return toLevel(id);
    }
    void walkLevel(const std::string& id) {
        walk("level", [&] { return toLevelAsBefore(id); }, [&](const WalkPress&) { afterLevelPress(id); });
    }
    void walkLevels(const std::vector<std::string>& ids) {
        for (const std::string& id : ids) {
            walkLevel(id);
            if (HasFatalFailure()) return;
        }
    }

    std::set<std::string> opened;
};

class ButtonWalkIsland1LevelsTest : public ButtonWalkLevels {};

TEST_F(ButtonWalkIsland1LevelsTest, TheLevelsOfTheFirstIsland) {
    start();
    walkLevels(levelsOfIslands(1, 1));
    expectEveryRowPressed("levels");
}

class ButtonWalkIsland2LevelsTest : public ButtonWalkLevels {};

TEST_F(ButtonWalkIsland2LevelsTest, TheLevelsOfTheSecondIslandAndTheQuestionMachine) {
    start();
    walkLevels(levelsOfIslands(2, 2));
    walk("come-closer pop-up", [&] { return toComeCloser(); });
    walk("tower-lost pop-up", [&] { return toTowerLost(); });
    expectEveryRowPressed("levels");
    expectEveryRowPressed("machine");
}

class ButtonWalkIsland3LevelsTest : public ButtonWalkLevels {};

TEST_F(ButtonWalkIsland3LevelsTest, TheLevelsOfTheThirdIsland) {
    start();
    walkLevels(levelsOfIslands(3, 3));
    expectEveryRowPressed("levels");
}

class ButtonWalkIsland4LevelsTest : public ButtonWalkLevels {};

TEST_F(ButtonWalkIsland4LevelsTest, TheLevelsOfTheFourthIslandAndTheUndeleteQuestion) {
    start();
    walkLevels(levelsOfIslands(4, 4));
    walk("undelete question", [&] { return toUndeleteQuestion(); });
    expectEveryRowPressed("levels");
    expectEveryRowPressed("deliverance");
}

class ButtonWalkIsland5LevelsTest : public ButtonWalkLevels {};

TEST_F(ButtonWalkIsland5LevelsTest, TheLevelsOfTheFifthIslandAndTheHollowMoon) {
    start();
    std::vector<std::string> ids = levelsOfIslands(5, 5);
    ids.push_back("cotmd");
    walkLevels(ids);
    expectEveryRowPressed("levels");
    expectEveryRowPressed("route99");
}

// --- other shapes of the screen ------------------------------------------------------------

// The world map, an island's map and a level with its menus, at the other
// shapes of the screen the game is played at, the window resized to each.
class ButtonWalkShapesTest : public ButtonWalkLevels {};

TEST_F(ButtonWalkShapesTest, TheMapsAndALevelAt4To3AndAtFullHd) {
    start();
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{1024, 768}, {1920, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        resize(width, height);
        pressCounts.clear();
        opened.clear();
        walk("world map", [&] { return toWorldMap(); });
        walkIslandMap(1);
        walkLevel("Foothold");
        expectEveryRowPressed("levels");
    }
}

// --- the end of a level -----------------------------------------------------------------------------

class ButtonWalkTankTest : public ButtonWalkLevels {
protected:
    // The exit has what the level requires: the continue button drops.
    bool toContinueButton(const std::string& id) {
        if (!toLevelAsBefore(id)) return false;
        LevelModel* l = level();
        if (!l->exitGoalReached) {
            l->ballsCollected = l->getBallsRequired();
            l->checkEndOfLevel();
        }
        // It swings down from above the screen.
        auto* button = dynamic_cast<ButtonGizmo*>(l->tankScene->getObjectById("continue_button"));
        return button && stepUntil([&] { return onSurface(surfacePoint(button)); }, 600);
    }
    // The end sequence waits for the handle to be pulled.
    bool toHandle(const std::string& id) {
        if (playingMovie("eol_4_waitclick")) return true;
        if (!toContinueButton(id)) return false;
        return pressWhere([](const Pressable& p) { return p.id == "continue_button"; }) &&
               stepUntil([&] { return playingMovie("eol_4_waitclick"); }, 6000);
    }
};

TEST_F(ButtonWalkTankTest, TheContinueButtonAndTheHandle) {
    start();
    // A level with the whole end sequence, and one that goes straight to the map.
    for (const char* id : {"Foothold", "EconomicDivide"}) {
        walk("level", [&] { return toContinueButton(id); }, [&](const WalkPress& p) {
            if (p.id != "continue_button") return;
            // The sequence shows the handle, or goes straight to the map.
            ASSERT_TRUE(stepUntil([&] { return playingMovie("eol_4_waitclick") || onAnIslandMap(); }, 6000));
            if (playingMovie("eol_4_waitclick")) walk("end of level", [&] { return toHandle(id); });
        });
    }
    expectEveryRowPressed("tank");
}

}  // namespace
