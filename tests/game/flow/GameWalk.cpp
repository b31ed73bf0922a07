/*
 * Drives the running game as a player would and brings it to a wanted screen, then checks how that
 * screen looks. Predicates such as settled and playing read the model's state. The to... methods
 * send messages or press buttons and wait with stepUntil until a predicate holds, returning false
 * when it does not. Longer routes build on shorter ones, mostly through toWorldMap, which clears
 * away whatever is open. The face checks compare drawing calls, either from one object drawn alone
 * or from the recorded frame. playerRecords, logMark, startupLevelName and untouchedStart carry
 * state between calls.
 */
#include "game/flow/GameWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>

#include "engine/core/Rect.h"
#include "engine/graphics/Font.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Camera.h"
#include "engine/scene/DroplistGizmo.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "game/animation/LabelGizmo.h"
#include "game/animation/MoviePlayer.h"
#include "game/balls/MubBall.h"
#include "game/flow/Controller.h"
#include "game/flow/MomGizmo.h"
#include "game/level/SignPost.h"
#include "game/profile/PlayerProfileFactory.h"
#include "game/ui/NukeGizmo.h"
#include "game/ui/PopupGizmo.h"
#include "game/ui/ProfileGizmo.h"
#include "support/RecordingGraphics.h"
#include "support/SurfaceBox.h"

using Dez::ButtonGizmo;
using Dez::Mouse;
using RozAva::Vector2;

namespace {

// The outer index is the island number less one, so "Ravine" in the first row belongs to island 1
// and "Beacon" in the fifth to island 5. islandOfLevel searches these rows, and toLevel picks the
// map to start from by its answer, so a level in the wrong row is approached from the wrong
// island.
const std::vector<std::vector<std::string>> kIslandLevels = {
    {"Foothold", "Stilts", "Ravine"},
    {"Switchback", "Kettle", "MOM", "Chimney"},
    {"Sluice", "EconomicDivide", "Hourglass", "Lighthouse"},
    {"HelloWorld", "BulletinBoardSystem", "Deliverance", "Foundry"},
    {"Beacon", "Route99", "cotm", "ObservatoryObservationStation"}};

using Calls = std::vector<RecordingGraphics::Call>;

// What the object draws on its own, as a frame of that size draws it.
Calls drawnAlone(Dez::SceneObject* object, int width, int height) {
    // The scratch recorder takes the calls instead of the frame's own recording, which
    // hiddenInFrame still needs unchanged. The scene's camera is passed on so that world objects
    // land where the frame puts them.
    RecordingGraphics scratch(width, height);
    Dez::Scene* scene = object->getScene();
    object->draw(&scratch, scene ? scene->getCamera() : nullptr);
    return scratch.calls;
}

// Where the calls draw the image.
SurfaceBox boxOf(const Calls& calls, const Dez::Image* image) {
    // Stays empty when the image is null or was not drawn. Callers test empty() before they judge
    // the box, so an object without a face or without words is passed over.
    SurfaceBox box;
    for (const RecordingGraphics::Call& call : calls) {
        if (image && call.name == "drawImage" && call.image == image) box.take(SurfaceBox::landing(call));
    }
    return box;
}

// Glyphs are drawn from the font's one image, so the calls that draw that image give the extent of
// the text.
SurfaceBox wordsOf(const Calls& calls, Dez::Font* font) {
    return boxOf(calls, font ? font->getImage() : nullptr);
}

// The arguments are x, y, width and height. For 10, 20, 30, 40 the corners (10, 20) and (40, 60)
// are each carried through the call's own transform, so a scaled or shifted fill still gives
// surface pixels.
SurfaceBox rectangleOf(const RecordingGraphics::Call& call) {
    SurfaceBox box;
    const float x = float(call.args[0]), y = float(call.args[1]);
    box.take(call.toSurface(x, y));
    box.take(call.toSurface(x + float(call.args[2]), y + float(call.args[3])));
    return box;
}

// A pixel of slack for rounding.
bool inside(const SurfaceBox& inner, const SurfaceBox& outer) {
    constexpr float kSlack = 1.0f;
    return inner.left >= outer.left - kSlack && inner.right <= outer.right + kSlack && inner.top >= outer.top - kSlack &&
           inner.bottom <= outer.bottom + kSlack;
}

// Tighter than the slack of inside, since it has to recognise the same drawing in two recordings
// and not merely one box within another.
bool sameBox(const SurfaceBox& a, const SurfaceBox& b) {
    constexpr float kSlack = 0.5f;
    return std::abs(a.left - b.left) <= kSlack && std::abs(a.right - b.right) <= kSlack &&
           std::abs(a.top - b.top) <= kSlack && std::abs(a.bottom - b.bottom) <= kSlack;
}

std::string text(const SurfaceBox& box) {
    char line[96];
    std::snprintf(line, sizeof line, "[%.0f, %.0f to %.0f, %.0f]", box.left, box.top, box.right, box.bottom);
    return line;
}

// What tells a look from another: the images drawn and the colour they are
// drawn in.
std::vector<std::string> looks(const Calls& calls) {
    // Image, colour and landing box go into each entry, in drawing order. An uncoloured call
    // counts as opaque white, so it equals one coloured with 0xFFFFFFFF. The box is rounded to
    // whole pixels by text, so a shift too small to change the rounded numbers makes no new look.
    std::vector<std::string> seen;
    for (const RecordingGraphics::Call& call : calls) {
        if (call.name != "drawImage" && call.name != "fillRect") continue;
        seen.push_back(call.name + " " + std::to_string(reinterpret_cast<uintptr_t>(call.image)) + " " +
                       std::to_string(call.colorization ? call.color : 0xFFFFFFFFu) + " " +
                       text(call.name == "fillRect" ? rectangleOf(call) : SurfaceBox::landing(call)));
    }
    return seen;
}

// The panel drawn whole on the screen, its words and its buttons on it.
void checkPopupFace(PopupGizmo& popup, const SurfaceBox& surface, const std::string& where) {
    // The surface box starts at 0, 0, so its right and bottom edges are the width and height.
    const int w = int(surface.right);
    const int h = int(surface.bottom);
    SurfaceBox panel;
    // The panel is the union of all the images the pop-up draws itself. Fills are left out,
    // because a backdrop spanning the screen would make the panel as large as the screen and the
    // checks below would prove nothing.
    for (const RecordingGraphics::Call& call : drawnAlone(&popup, w, h))
        if (call.name == "drawImage" && call.image) panel.take(SurfaceBox::landing(call));
    if (panel.empty()) return;
    const std::string name = "the pop-up '" + popup.getId() + "'";
    EXPECT_TRUE(inside(panel, surface)) << name << " runs off the screen on " << where << ": " << text(panel);
    // Each label is drawn alone, so words from the other label cannot widen the box under test. A
    // null or hidden label is passed over, as is one whose text draws no glyphs.
    for (Dez::LabelGizmo* label : {popup.getTitleLabel(), popup.getBodyLabel()}) {
        if (!label || !label->isVisible()) continue;
        const SurfaceBox words = wordsOf(drawnAlone(label, w, h), label->getFont());
        EXPECT_TRUE(words.empty() || inside(words, panel))
            << "the words '" << label->getText().toUtf8() << "' of " << name << " run off it on " << where
            << ": words " << text(words) << ", panel " << text(panel);
    }
    for (Dez::ButtonGizmo* button : {popup.getButton1(), popup.getButton2()}) {
        if (!button || !button->isVisible()) continue;
        const SurfaceBox face = boxOf(drawnAlone(button, w, h), button->getImage());
        EXPECT_TRUE(face.empty() || inside(face, panel)) << "the button '" << button->getId() << "' of " << name
                                                         << " runs off it on " << where << ": button " << text(face)
                                                         << ", panel " << text(panel);
    }
}

}  // namespace

const std::vector<std::string>& levelsOfIsland(int n) {
    // Islands count from 1. Zero, a negative number or one past the last row makes at() throw
    // instead of reading outside the table.
    return kIslandLevels.at(size_t(n - 1));
}

std::vector<std::string> levelsOfIslands(int first, int last) {
    std::vector<std::string> ids;
    // The two calls may supply one range because levelsOfIsland returns a reference to the same
    // stored row. If it returned a copy, begin and end would belong to different vectors. A first
    // greater than last gives an empty list.
    for (int i = first; i <= last; ++i) ids.insert(ids.end(), levelsOfIsland(i).begin(), levelsOfIsland(i).end());
    return ids;
}

// Zero means that no island lists the level. toLevel relies on that to choose a map of its own for
// such ids.
int islandOfLevel(const std::string& id) {
    for (int n = 1; n <= int(kIslandLevels.size()); ++n) {
        const std::vector<std::string>& ids = levelsOfIsland(n);
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) return n;
    }
    return 0;
}

// --- what the checks read --------------------------------------------------------------------

Dez::Scene* GameWalk::levelScene() {
    return level() ? level()->getScene() : nullptr;
}

bool GameWalk::loggedSince(const std::string& text) {
    // The mark is a count of lines taken earlier. Capping it at the present size keeps the start
    // within the vector if the log has been cleared since, in which case nothing is found until
    // new lines come.
    const std::vector<std::string>& lines = log.lines();
    return std::any_of(lines.begin() + std::min(logMark, lines.size()), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The common ground of the screen predicates below: no movie, no undo effect, no change of state
// under way, and a mouse that takes both moves and buttons. A press made before this holds could
// be swallowed.
bool GameWalk::settled() {
    Mouse& m = env.mouse(0);
    return model->getMoviePlayerCount() == 0 && m.isEnabled() && m.getButtonsEnabled() &&
           !model->isUndoEffectInProgress() && model->getState() != Model::STATE_TRANSITION &&
           model->getState() != Model::STATE_STARTUP;
}

bool GameWalk::paused() {
    return rez->getController()->isPaused();
}

// Stricter than being in the level's state: the opening flight and the bands must be over too,
// hence the tests for panning and for a letterbox of exactly 0. The game menu must be allowed as
// well, except in the tower, where that is not asked for.
bool GameWalk::playing(const std::string& id) {
    LevelModel* l = level();
    return model->getState() == Model::STATE_LEVEL && levelId() == id && settled() && l && l->isPanningEnabled() &&
           l->getLetterboxAmount() == 0.0f && !paused() && (model->isGameMenuAllowed() || rez->inRezCorp());
}

// The map is itself a level with an id, "MapIsland3" for island 3, so both the state and the id
// are compared.
bool GameWalk::onIslandMap(int island) {
    return model->getState() == Model::STATE_ISLAND && levelId() == "MapIsland" + std::to_string(island) &&
           settled() && model->isIslandMenuShowing() && !paused();
}

bool GameWalk::onAnIslandMap() {
    return model->getState() == Model::STATE_ISLAND && settled() && model->isIslandMenuShowing() && !paused();
}

// The credits, the name dialog and the player selection can all be up in the world state, so each
// is ruled out by itself. toWorldMap closes these same three before it waits for this.
bool GameWalk::onWorldMap() {
    return model->getState() == Model::STATE_WORLD && settled() && !model->getCreditsPlayer() &&
           !model->isAskingPlayerName() && !model->isSelectingProfile() && !paused();
}

bool GameWalk::playingMovie(const std::string& name) {
    for (int i = 0; i < model->getMoviePlayerCount(); ++i)
        if (model->getMoviePlayer(i)->getName() == name) return true;
    return false;
}

// Goes by the movie's name alone: one of at least four characters that ends in "loop" is taken to
// be holding for a click. The length is tested first because size() - 4 would wrap round for a
// shorter name. "eol_4_waitclick" does not match, and toHandle asks for it by name.
bool GameWalk::waitingForAClick() {
    for (int i = 0; i < model->getMoviePlayerCount(); ++i) {
        const std::string& name = model->getMoviePlayer(i)->getName();
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, "loop") == 0) return true;
    }
    return false;
}

// The cast gives null both for an absent id and for an object of another type, so either reads as
// not shown. The test for settled keeps a pop-up from counting while the mouse is still off.
bool GameWalk::popupShows(const char* id) {
    return dynamic_cast<PopupGizmo*>(inLevel(id)) != nullptr && settled();
}

PlayerProfile* GameWalk::profile(int slot) {
    return PlayerProfileFactory::instance()->getPlayerProfile(slot);
}

int GameWalk::currentSlot() {
    return PlayerProfileFactory::instance()->getPlayerProfileIndex(current());
}

// Null without a level or a scene. The casts built on it in popupShows and nuke turn that null
// into null again, so they can be asked on any screen.
Dez::SceneObject* GameWalk::inLevel(const std::string& id) {
    return levelScene() ? levelScene()->getObjectById(id) : nullptr;
}

NukeGizmo* GameWalk::nuke() {
    return dynamic_cast<NukeGizmo*>(inLevel("nukegizmo"));
}

// The model can hold the gizmo while it is not on show, so it counts only when the level's scene
// contains it.
MomGizmo* GameWalk::machine() {
    MomGizmo* mom = model->getMomGizmo();
    return mom && levelScene() && levelScene()->containsObject(mom) ? mom : nullptr;
}

// --- the screen drawn now ----------------------------------------------------------------------

std::vector<Dez::Scene*> GameWalk::drawnScenes() {
    // Runs from back to front. shownPressables follows this order, so it also decides which of
    // several matching buttons pressWhere takes and how alike ones are numbered. The tank scene is
    // left out while a status message is up.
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

// An empty string marks an object that is not for pressing, and shownPressables drops it on that
// ground. Types derived from ButtonGizmo, such as ProfileGizmo, count as buttons.
std::string GameWalk::kindOf(Dez::SceneObject* object) {
    if (dynamic_cast<ButtonGizmo*>(object)) return "button";
    if (dynamic_cast<SignPost*>(object)) return "sign post";
    if (dynamic_cast<Dez::DroplistGizmo*>(object)) return "drop-down list";
    return "";
}

// Accepts null, since the pointer may find no object at all and press still has to name what it
// found.
std::string GameWalk::describe(Dez::SceneObject* object) {
    if (!object) return "nothing";
    const std::string kind = kindOf(object);
    if (kind == "sign post" || kind == "drop-down list") return "a " + kind;
    auto* button = dynamic_cast<ButtonGizmo*>(object);
    return (object->getId().empty() ? std::string("an object without id") : "'" + object->getId() + "'") +
           (button ? " sending '" + button->fireMessage + "'" : std::string());
}

// Where the boundary is a rectangle, its centre is added to the position: one from 0, 0 to 100, 40
// moves the point by 50, 20. Other boundaries leave the position itself. World objects then go
// through the camera with their depth, while the rest are in surface pixels already.
Vector2 GameWalk::surfacePoint(Dez::SceneObject* object) {
    Vector2 p = object->getPosition();
    if (auto* area = dynamic_cast<RozAva::Rect*>(object->getBoundary()))
        p = p + Vector2((area->left + area->right) / 2, (area->top + area->bottom) / 2);
    Dez::Scene* scene = object->getScene();
    if (object->getContext() == Dez::SceneObject::CONTEXT_WORLD && scene && scene->getCamera())
        return scene->getCamera()->worldToScreen(p, object->getDepth());
    return p;
}

// The far edges are outside: on a surface 1280 wide, x = 1279 is on it and x = 1280 is not.
bool GameWalk::onSurface(const Vector2& p) {
    return p.x >= 0 && p.y >= 0 && p.x < float(env.recording().getWidth()) && p.y < float(env.recording().getHeight());
}

// Recognises a dialog by its effect and not by its type: an object that contains points one pixel
// in from all four corners is taken to cover the whole surface. Buttons are excluded, and hidden
// objects too. For a world object the corners are first turned into world points at its depth,
// because contains works in the object's own space.
bool GameWalk::takesEveryClick(Dez::SceneObject* object) {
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

// The overlay scene takes no clicks.
std::vector<Dez::Scene*> GameWalk::clickedScenes() {
    // Runs from front to back, against the direction of drawnScenes, since reachedBefore gives the
    // earlier scene the click. The tank scene is here even under a status message, when it is not
    // drawn.
    std::vector<Dez::Scene*> scenes;
    if (model->isGameMenuShowing()) scenes.push_back(model->getGameMenuScene());
    if (model->isIslandMenuShowing()) scenes.push_back(model->getIslandUiScene());
    LevelModel* l = level();
    if (l && l->tankScene) scenes.push_back(l->tankScene.get());
    if (l && l->getScene()) scenes.push_back(l->getScene());
    return scenes;
}

// The order of the scenes, then within a scene overlays first, then the
// greater depth, then the one placed later.
bool GameWalk::reachedBefore(Dez::SceneObject* a, Dez::SceneObject* b) {
    // A scene not in the list ranks after all the listed ones, because find then returns the end.
    // Objects of the overlay scene are therefore behind any dialog.
    const std::vector<Dez::Scene*> scenes = clickedScenes();
    const auto rank = [&](Dez::SceneObject* o) {
        return std::find(scenes.begin(), scenes.end(), o->getScene()) - scenes.begin();
    };
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    if (a->overlay != b->overlay) return a->overlay;
    if (a->getDepth() != b->getDepth()) return a->getDepth() > b->getDepth();
    // The depths are equal here and both objects share one scene, so the places in its list can be
    // compared: the later one has the greater iterator and wins.
    const std::vector<Dez::SceneObject*>& objects = a->getScene()->getObjects();
    return std::find(objects.begin(), objects.end(), a) > std::find(objects.begin(), objects.end(), b);
}

// The object itself is skipped, so something that covers the screen is not taken to be behind
// itself.
bool GameWalk::behindADialog(Dez::SceneObject* object) {
    for (Dez::Scene* scene : clickedScenes()) {
        for (Dez::SceneObject* other : scene->getObjects()) {
            if (other != object && takesEveryClick(other) && reachedBefore(other, object)) return true;
        }
    }
    return false;
}

std::vector<Pressable> GameWalk::shownPressables() {
    std::vector<Pressable> found;
    // Counts how often each identity has come up in this pass. Two sign posts become "sign post#0"
    // and "sign post#1", so an identity can be found again in a later pass as long as alike
    // objects keep their order.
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
            // While the list is open, a press on its place would choose an entry instead of
            // opening it.
            if (list && list->isExtended()) continue;
            auto* button = dynamic_cast<ButtonGizmo*>(object);
            Pressable p{object, button, kind, object->getId(), button ? button->fireMessage : "", ""};
            std::string identity = kind;
            if (button) {
                // The pointer is no use as an identity, since the object may be rebuilt when a
                // screen is entered again. Id, message and parameters together tell apart buttons
                // that send the same message with different values.
                identity = p.id + "|" + p.message;
                for (const auto& [key, value] : button->params) identity += "|" + key + "=" + value;
                // Profile buttons without an id would otherwise be told apart by order alone, so
                // the slot goes in.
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

// Words for a failed wait: it names the conditions that keep settled, playing and the other
// predicates from holding, so the message shows what the walk is stuck on.
std::string GameWalk::situation() {
    std::string text = "state " + std::to_string(int(model->getState())) + " in '" + levelId() + "'";
    for (int i = 0; i < model->getMoviePlayerCount(); ++i) text += ", movie " + model->getMoviePlayer(i)->getName();
    if (paused()) text += ", paused";
    if (!mouse().isEnabled() || !mouse().getButtonsEnabled()) text += ", the mouse off";
    if (model->isGameMenuShowing()) text += ", the game menu up";
    if (model->isShowingStatusMessage()) text += ", a message up";
    if (model->isUndoEffectInProgress()) text += ", an undo running";
    // The level's own conditions are read in the level state only. On a map they would say nothing
    // about why a wait failed.
    if (LevelModel* l = model->getState() == Model::STATE_LEVEL ? level() : nullptr) {
        if (!l->isPanningEnabled()) text += ", no panning";
        if (l->getLetterboxAmount() > 0.0f) text += ", letterboxed";
        if (!model->isGameMenuAllowed()) text += ", no game menu allowed";
    }
    return text;
}

// Meant for comparing before and after a press: a different string means that something happened.
// The count of "playing level" lines is in it because starting the same level again leaves the
// state and the id as they were.
std::string GameWalk::outlook() {
    return std::to_string(int(model->getState())) + levelId() + std::to_string(log.count("playing level")) +
           std::to_string(model->getMoviePlayerCount()) + std::to_string(paused()) +
           std::to_string(model->isAskingPlayerName()) + std::to_string(model->isSelectingProfile()) +
           std::to_string(model->isShowingStatusMessage()) + std::to_string(model->isGameMenuShowing()) +
           std::to_string(model->getCreditsPlayer() != nullptr) + std::to_string(env.isShuttingDown());
}

// --- faces -------------------------------------------------------------------------------------

std::string GameWalk::faceWhere(const std::string& screen) {
    return "the " + screen + (levelId().empty() ? "" : " in " + levelId()) + " at " +
           std::to_string(env.recording().getWidth()) + "x" + std::to_string(env.recording().getHeight());
}

SurfaceBox GameWalk::surfaceBox() {
    SurfaceBox surface;
    // SurfaceBox grows to hold the points it takes, so two opposite corners are enough.
    surface.take(Vector2(0.0f, 0.0f));
    surface.take(Vector2(float(env.recording().getWidth()), float(env.recording().getHeight())));
    return surface;
}

void GameWalk::checkFaces(const std::string& screen) {
    const std::string where = faceWhere(screen);
    const int w = env.recording().getWidth();
    const int h = env.recording().getHeight();
    // Taken once, before any pointer is moved. The second loop runs updates, and what shows up
    // through hovering must not join the list it walks.
    const std::vector<Pressable> shown = shownPressables();
    for (const Pressable& p : shown) {
        if (!p.button) continue;
        const Calls calls = drawnAlone(p.button, w, h);
        const SurfaceBox face = boxOf(calls, p.button->getImage());
        const SurfaceBox words = wordsOf(calls, p.button->getFont());
        // A button without a face image or without text has nothing to compare.
        if (face.empty() || words.empty()) continue;
        EXPECT_TRUE(inside(words, face)) << "the words of " << describe(p.object) << " run off its face on " << where
                                         << ": words " << text(words) << ", face " << text(face);
    }
    checkPanels(where);
    // What a button shows while the pointer rests on it (an island's title
    // on its plate), once it has come in.
    for (const Pressable& p : shown) {
        // Only buttons with an enter message can bring something up on hovering. The updates that
        // follow let it come in fully, since a plate still on its way could lie partly off the
        // screen.
        if (!p.button || p.button->enterMessage.empty()) continue;
        pointAt(surfacePoint(p.object));
        for (int i = 0; i < kPopInUpdates; ++i) step();
        checkPanels(where + ", the pointer on " + describe(p.object));
    }
}

void GameWalk::checkPanels(const std::string& where) {
    const int w = env.recording().getWidth();
    const int h = env.recording().getHeight();
    const SurfaceBox surface = surfaceBox();
    for (Dez::Scene* scene : drawnScenes()) {
        for (Dez::SceneObject* object : scene->getObjects()) {
            if (!object->isVisible()) continue;
            // A pop-up is checked with its labels and buttons as one panel, so it does not go on
            // to the plate check.
            if (auto* popup = dynamic_cast<PopupGizmo*>(object)) {
                checkPopupFace(*popup, surface, where);
                continue;
            }
            // The unqualified name is the game's own label, which can have a plate, and not the
            // Dez::LabelGizmo used for the words of a pop-up.
            auto* label = dynamic_cast<LabelGizmo*>(object);
            if (!label || !label->getPlate()) continue;
            const Calls calls = drawnAlone(label, w, h);
            const SurfaceBox plate = boxOf(calls, label->getPlate());
            const SurfaceBox words = wordsOf(calls, label->getFont());
            if (plate.empty()) continue;
            EXPECT_TRUE(inside(plate, surface)) << "the plate of '" << label->getText().toUtf8()
                                                << "' runs off the screen on " << where << ": " << text(plate);
            EXPECT_TRUE(words.empty() || inside(words, plate))
                << "the words '" << label->getText().toUtf8() << "' run off their plate on " << where << ": words "
                << text(words) << ", plate " << text(plate);
        }
    }
}

// Hidden where the frame draws its face: outside the clip of the level's
// bands, or under something drawn over the whole face after it (a band, a
// backdrop that darkens the screen, a panel). A face the frame does not draw
// at all is hidden too.
bool GameWalk::hiddenInFrame(Dez::ButtonGizmo* button, const SurfaceBox& face) {
    // Walks the recorded frame in drawing order, with the clip that is in force at each call. Only
    // calls after the face can cover it, so fills and images before it are ignored. The frame must
    // be the one that shows the state under test.
    const Calls& frame = env.recording().calls;
    const Vector2 centre((face.left + face.right) / 2.0f, (face.top + face.bottom) / 2.0f);
    SurfaceBox clip;
    clip.take(Vector2(0.0f, 0.0f));
    clip.take(Vector2(float(env.recording().getWidth()), float(env.recording().getHeight())));
    bool drawn = false;
    for (const RecordingGraphics::Call& call : frame) {
        if (call.name == "setClipRect") {
            // Started anew because take only ever widens a box: without this the new clip would be
            // joined to the old one and could never get smaller.
            clip = SurfaceBox();
            clip.take(Vector2(float(call.args[0]), float(call.args[1])));
            clip.take(Vector2(float(call.args[0] + call.args[2]), float(call.args[1] + call.args[3])));
        } else if (!drawn && call.name == "drawImage" && call.image == button->getImage() &&
                   sameBox(SurfaceBox::landing(call), face)) {
            // The centre decides, so a face that is cut only at its rim still counts as visible.
            if (centre.x < clip.left || centre.x > clip.right || centre.y < clip.top || centre.y > clip.bottom)
                return true;
            drawn = true;
        } else if (drawn && call.name == "fillRect" && inside(face, rectangleOf(call))) {
            return true;
        } else if (drawn && call.name == "drawImage" && call.image && inside(face, SurfaceBox::landing(call))) {
            return true;
        }
    }
    return !drawn;
}

// Compares the button as it stands with the same button made live for one drawing. Equal looks
// mean that the player cannot see that it is resting. A button the frame hides is passed over,
// since its look misleads nobody.
void GameWalk::checkLooksResting(const Pressable& p, const std::string& screen) {
    ButtonGizmo* button = p.button;
    if (!button) return;
    const int w = env.recording().getWidth();
    const int h = env.recording().getHeight();
    const Calls resting = drawnAlone(button, w, h);
    if (hiddenInFrame(button, boxOf(resting, button->getImage()))) return;
    // Live: enabled, and let go of by every dialog that holds it.
    const bool wasEnabled = button->isEnabled();
    // A copy, because releasing the keys changes the button's own list while the loop runs and the
    // same keys are needed again to put the holds back.
    const std::vector<unsigned> holds = button->getHolds();
    button->setEnabled(true);
    for (unsigned key : holds) button->release(key);
    const Calls live = drawnAlone(button, w, h);
    // Both changes are undone before the expectation and without an update in between, so the game
    // does not run with the button live.
    for (unsigned key : holds) button->hold(key);
    button->setEnabled(wasEnabled);
    EXPECT_NE(looks(resting), looks(live)) << describe(p.object) << " rests on the " << screen
                                           << (levelId().empty() ? "" : " in " + levelId())
                                           << " but is drawn as it is drawn live";
}

void GameWalk::checkRestingBehindDialogs(const std::string& screen) {
    for (Dez::Scene* scene : drawnScenes()) {
        for (Dez::SceneObject* object : scene->getObjects()) {
            auto* button = dynamic_cast<ButtonGizmo*>(object);
            if (!button || !button->isVisible() || !onSurface(surfacePoint(object)) || !behindADialog(object)) continue;
            // Only the object and the button are filled in, as checkLooksResting reads no other
            // field.
            Pressable p;
            p.object = object;
            p.button = button;
            checkLooksResting(p, screen + ", behind its dialog");
        }
    }
}

// --- pressing ------------------------------------------------------------------------------------

void GameWalk::pointAt(const Vector2& p) {
    // A move to the spot where the pointer already rests is left out, unless the mouse is out of
    // bounds, when the event is needed to bring it back in.
    if (mouse().getPosition().x != p.x || mouse().getPosition().y != p.y || !mouse().isInBounds())
        mouse().fireMoveEvent(p.x, p.y);
}

// Press and release come in the same update, so nothing can move from under the pointer between
// them. The one step afterwards lets the game act on the click.
void GameWalk::clickAt(const Vector2& p) {
    pointAt(p);
    mouse().fireDownEvent(Mouse::BUTTON_LEFT, 1);
    mouse().fireUpEvent(Mouse::BUTTON_LEFT);
    step();
}

// Only world objects of the current level's scene can be scrolled to. Keeping the camera in bounds
// may pull it back from the object, so press tests the surface point again afterwards.
void GameWalk::bringIntoView(Dez::SceneObject* object) {
    LevelModel* l = level();
    if (object->getContext() != Dez::SceneObject::CONTEXT_WORLD || !l || object->getScene() != l->getScene()) return;
    if (onSurface(surfacePoint(object))) return;
    l->getScene()->getCamera()->setPosition(object->getPosition());
    l->getScene()->ensureCameraInBounds(false, true);
}

// A ball under the pointer takes a press before an object behind it does,
// as a sign post is: the pointer looks for a spot of the object that no ball
// stands in front of, waiting a while for balls that walk by, as the player
// would. The press follows in the next update, before the balls move again.
Vector2 GameWalk::spotClearOfBalls(const Pressable& p) {
    const Vector2 centre = surfacePoint(p.object);
    // The diagonal spots are the farthest, 35 times the square root of 2, or about 49.5 world
    // units, which is still under 50. Multiplying by the zoom gives surface pixels: at a zoom of
    // 0.5 the offset is 17.5.
    const float r = 35.0f * level()->getScene()->getCamera()->getZoom();  // within the sign's 50 world units
    for (int wait = 0; wait < 20; ++wait) {
        for (float dx : {0.0f, -r, r}) {
            for (float dy : {0.0f, -r, r}) {
                const Vector2 spot = centre + Vector2(dx, dy);
                pointAt(spot);
                // The update is what refreshes the selection candidate for the new pointer
                // position. Each round tries nine spots, so the search ends after at most 180
                // updates.
                step();
                if (!level()->getSelectionCandidate(0) && model->getSceneObjectAt(spot) == p.object) return spot;
            }
        }
    }
    // With no clear spot found, the press is still made at the centre, and press reports what the
    // pointer finds there.
    return centre;
}

std::string GameWalk::press(const Pressable& p) {
    // From here on the game is no longer as it was started, so toStartedLevel will start it again
    // instead of reusing it.
    untouchedStart = false;
    bringIntoView(p.object);
    Vector2 at = surfacePoint(p.object);
    // The one case in which no click is made. An empty result means that the pointer found the
    // object itself.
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
    // Asked before the click, because the click may remove the object or change the screen. The
    // click follows even when something else is found, and the note tells the caller so.
    Dez::SceneObject* under = model->getSceneObjectAt(at);
    const std::string note =
        under == p.object ? "" : "the pointer at " + point(at) + " finds " + describe(under) + ", not the button";
    clickAt(at);
    return note;
}

std::string GameWalk::point(const Vector2& p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", p.x, p.y);
    return text;
}

// Takes the first match and stops. Pressing runs updates that may destroy objects, so the
// remaining entries are not touched afterwards. False means either that nothing matched or that
// press had something to report.
bool GameWalk::pressWhere(const std::function<bool(const Pressable&)>& which) {
    for (const Pressable& p : shownPressables()) {
        if (!which(p)) continue;
        return press(p).empty();
    }
    return false;
}

// --- the players ---------------------------------------------------------------------------------

// After the levels complete come their results, the skipped levels, the
// tower, the stats key and the new balls.
std::string GameWalk::record(const std::string& name, int flags, const std::vector<std::string>& complete) {
    // For the name "Ann", flags 3 and the one level "Foothold" this gives
    // "Ann,3,0,1,Foothold,20,10,60,0,_,_,0". The count before the levels must equal the number of
    // groups after it, since it is the only mark of where they end.
    std::string text = name + "," + std::to_string(flags) + ",0," + std::to_string(complete.size());
    for (const std::string& id : complete) text += "," + id + ",20,10,60";
    return text + ",0,_,_,0";
}

// Replaces the whole store, so values left by an earlier walk do not reach this one. The position
// in the list is the slot. The records are kept for restorePlayer and restart. When restart passes
// playerRecords itself, the assignment leaves it as it is.
void GameWalk::players(const std::vector<std::string>& records) {
    env.store().values().clear();
    for (size_t slot = 0; slot < records.size(); ++slot)
        env.store().values()["profile_" + std::to_string(slot)] = records[slot];
    env.store().values()["mrpp"] = "0";
    playerRecords = records;
}

void GameWalk::restorePlayer(int slot) {
    // Rewrites the profile in place from its first record, without a restart. An empty slot is
    // left alone, and a filled one needs a record at the same index in playerRecords.
    if (PlayerProfile* p = profile(slot)) p->fromString(playerRecords[size_t(slot)]);
}

// Goes through the selection screen, since the choice of a player is made by its buttons. Success
// needs both the new slot and a settled world map.
bool GameWalk::choosePlayer(int slot) {
    if (!toWorldMap()) return false;
    model->askSelectProfile();
    step();
    const bool pressed = pressWhere([&](const Pressable& p) {
        auto* gizmo = dynamic_cast<ProfileGizmo*>(p.button);
        return gizmo && gizmo->getProfileIndex() == slot;
    });
    return pressed && stepUntil([&] { return currentSlot() == slot && onWorldMap(); }, 300);
}

void GameWalk::giveTower() {
    for (int i = 0; i < 10; ++i) current()->addBallToRezCorp("Drained");
    current()->buildPerfectKEZCTower();
}

// --- getting about -------------------------------------------------------------------------------

bool GameWalk::toWorldMap() {
    // A quit asked for by an earlier press would otherwise still stand while the walk goes on.
    env.takeBackQuit();
    if (!stepUntil([&] { return settled(); }, 6000)) return false;
    if (model->getCreditsPlayer()) {
        model->cancelCredits();
        if (!stepUntil([&] { return !model->getCreditsPlayer() && settled(); }, 6000)) return false;
    }
    // A level's or a map's dialogs are answered, so that what they hold lets go.
    if (model->getState() == Model::STATE_LEVEL || model->getState() == Model::STATE_ISLAND) calmLevel();
    model->hideAskPlayerName();
    model->hideStatusMessage();
    // The selection has no way out but a choice: the player plays on.
    if (model->isSelectingProfile()) {
        // The slot is read before the press. The empty id keeps out buttons that carry one, such
        // as the "profdel" buttons that ask to delete a player. The screen is hidden afterwards
        // whether or not the press succeeded.
        const int slot = currentSlot();
        pressWhere([&](const Pressable& p) {
            auto* gizmo = dynamic_cast<ProfileGizmo*>(p.button);
            return gizmo && p.id.empty() && gizmo->getProfileIndex() == slot;
        });
        model->hideAskSelectProfile();
    }
    if (model->getState() == Model::STATE_LEVEL) {
        send("backtoisland");
        // Leaving a level may end on an island map or straight on the world map, so both are
        // accepted and "zoomout" is sent only from the former.
        if (!stepUntil([&] { return onAnIslandMap() || onWorldMap(); }, 6000)) return false;
    }
    if (model->getState() == Model::STATE_ISLAND) send("zoomout");
    return stepUntil([&] { return onWorldMap(); }, 6000);
}

bool GameWalk::toIslandMap(int island) {
    if (onIslandMap(island)) return true;
    if (!toWorldMap()) return false;
    // The message carries the number, "island3" for island 3, and is sent from the world map.
    send(("island" + std::to_string(island)).c_str());
    return stepUntil([&] { return onIslandMap(island); }, 6000);
}

// Answers or closes whatever could keep playing or settled from holding. It does not promise
// success: callers wait for their own predicate afterwards. The limit of 20 rounds keeps a movie
// that never ends from holding the walk here.
void GameWalk::calmLevel() {
    // A sign's dialogue and the machine's answers wait for a click at each page.
    for (int i = 0; i < 20 && model->getMoviePlayerCount() > 0; ++i) {
        if (!stepUntil([&] { return model->getMoviePlayerCount() == 0 || waitingForAClick(); }, 600)) break;
        if (model->getMoviePlayerCount() == 0) break;
        clickAt(Vector2(640, 360));
        // Waits for the page to go, so that the next round does not click the same page twice.
        stepUntil([&] { return !waitingForAClick(); }, 300);
    }
    if (model->isShowingStatusMessage()) {
        // Cancel is preferred, because OK can carry out what is asked: on the retry question it
        // sends "restartlevelyes". A message without a visible cancel button is closed with OK.
        ButtonGizmo* cancel = model->getMessageCancelButton();
        (cancel && cancel->isVisible() ? cancel : model->getMessageOkButton())->fire();
    }
    if (model->isShowingConfirmUndelete()) {
        // Hiding the question directly does not go through its buttons, so the pause is lifted
        // here as well. Otherwise paused() could keep every screen predicate false.
        model->hideConfirmUndelete();
        rez->getController()->resume();
    }
    if (model->isGameMenuShowing()) model->hideGameMenu();
    if (machine()) model->setMomVisible(false);
    // The lost tower's pop-up has no way out but the end of the level.
    if (popupShows("momkezcdestroyedpopup")) send("hidemomkezcdestroyedpopup");
    for (const char* message : {"hidecomecloserpopup", "hidekezcpopup", "hidedeliverancepopup", "hideroute99popup"})
        send(message);
    if (nuke() && nuke()->getCoverProgress() > 0.0f) send("close_nuke_cover");
    step();
}

// Tries the cheapest way first: nothing to do, then closing the dialogs of the same level, and
// only then the long way over the maps.
bool GameWalk::toLevel(const std::string& id) {
    if (playing(id)) return true;
    if (model->getState() == Model::STATE_LEVEL && levelId() == id) {
        calmLevel();
        if (stepUntil([&] { return playing(id); }, 6000)) return true;
    }
    // From the level's own island, as the player comes to it.
    const int island = islandOfLevel(id);
    // A level that no island lists gives 0 and is started from the map of island 5.
    if (!toIslandMap(island ? island : 5)) return false;
    model->playLevel(id, false);
    return stepUntil([&] { return playing(id); }, 6000);
}

// A skip keeps the level as skipped and may send what its completion sends
// (the moon's turns it hollow): the walk goes back to the level with the
// player it began with.
bool GameWalk::toLevelAsBefore(const std::string& id) {
    // The profile is put back before the level is entered, so a level loaded on the way sees the
    // player as at the start.
    restorePlayer(0);
    return toLevel(id);
}

bool GameWalk::toNameDialog() {
    if (!toWorldMap()) return false;
    // Looks for the first empty slot but stops at the last one, so with all slots taken the dialog
    // is opened for the last.
    int slot = 0;
    while (slot < PlayerProfileFactory::SLOT_COUNT - 1 && profile(slot)) ++slot;
    model->askPlayerName(slot);
    step();
    // The name goes in as key events, one for each character, after the step above has brought the
    // dialog up.
    for (char c : typedName) env.keys().fireKeyDownEvent(wchar_t(c), Dez::Keyboard::KEY_CHARACTER, 0);
    step();
    return model->isAskingPlayerName();
}

bool GameWalk::toPlayerSelection() {
    if (!toWorldMap()) return false;
    model->askSelectProfile();
    step();
    return model->isSelectingProfile();
}

bool GameWalk::toDeleteQuestion() {
    const int last = PlayerProfileFactory::SLOT_COUNT - 1;
    // The question can only be asked about an existing player, so an empty last slot is filled
    // first, before the selection screen is shown. Using the last slot leaves the earlier players
    // alone.
    if (!profile(last)) PlayerProfileFactory::instance()->createPlayerProfile(last, "Spare");
    if (!toPlayerSelection()) return false;
    const std::string id = "profdel" + std::to_string(last);
    return pressWhere([&](const Pressable& p) { return p.id == id; }) && model->isShowingStatusMessage();
}

// Presses the level's button on the island 4 map and expects the pop-up instead of the level, so
// it needs a player for whom that level is still blocked.
bool GameWalk::toBlockedPopup() {
    if (popupShows("deliverancepopup")) return true;
    if (!toIslandMap(4)) return false;
    return pressWhere([](const Pressable& p) { return p.id == "lb_Deliverance"; }) &&
           stepUntil([&] { return popupShows("deliverancepopup"); }, 300);
}

// The tower is reached from the world map by its own message, not through an island. An open cover
// is closed and waited for, so the caller finds the same tower each time.
bool GameWalk::toTower(const std::string& id) {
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

bool GameWalk::toTermsPopup() {
    // A player who has accepted the terms is put back to the starting record first, so that the
    // pop-up is shown to one who has yet to answer.
    if (current()->areTermsAndConditionsAccepted()) restorePlayer(currentSlot());
    if (!toTower("kezc3d")) return false;
    send("showtermsandconditions");
    return stepUntil([&] { return popupShows("termsandconditionspopup"); }, 300);
}

// The menu stands still once its bands have closed in.
bool GameWalk::toGameMenu(const std::string& id) {
    // The opposite of what playing asks for: there the letterbox is 0, here it must have reached
    // 1.
    const auto standing = [&] {
        return model->isGameMenuShowing() && levelId() == id && settled() && level()->getLetterboxAmount() == 1.0f;
    };
    // With the menu already up only the wait is left. Sending the toggle again would close it.
    if (model->isGameMenuShowing() && levelId() == id) return stepUntil(standing, 300);
    if (!toLevel(id)) return false;
    send("toggle_game_menu");
    return stepUntil(standing, 300);
}

// Several questions share the status message, so this one is told by what its OK button would
// send.
bool GameWalk::retryAsked() {
    return model->isShowingStatusMessage() && model->getMessageOkButton()->fireMessage == "restartlevelyes";
}

bool GameWalk::toRetryQuestion(const std::string& id) {
    if (retryAsked() && levelId() == id && settled()) return true;
    if (!toLevel(id)) return false;
    send("restartlevel");
    return stepUntil([&] { return retryAsked() && settled(); }, 300);
}

// A machine already waiting for a question is reused with its list closed. toQuestionList relies
// on that and opens the list from a closed state each time.
bool GameWalk::toMachine() {
    if (machine() && machine()->getMomState() == MomGizmo::STATE_CHOOSING && settled()) {
        machine()->getQuestionList()->setExtended(false);
        return true;
    }
    if (!toLevel("MOM")) return false;
    model->setMomVisible(true);
    return stepUntil([&] { return machine() && machine()->getMomState() == MomGizmo::STATE_CHOOSING && settled(); },
                     600);
}

bool GameWalk::toQuestionList() {
    if (!toMachine()) return false;
    Dez::DroplistGizmo* list = machine()->getQuestionList();
    list->setExtended(true);
    // The list does not take a choice as soon as it is extended, so the wait is for the moment
    // when an entry can be pressed.
    return stepUntil([&] { return list->selectionAllowed(); }, 300);
}

bool GameWalk::toComeCloser() {
    if (popupShows("comecloserpopup")) return true;
    if (!toLevel("MOM")) return false;
    // Free balls are moved to one spot before "showmom" is sent, since the pop-up is the answer
    // when the balls are not near enough. Attached ones stay, so the structure is not torn apart.
    for (int i = 0; i < level()->getMubBallCount(); ++i) {
        MubBall* ball = level()->getMubBall(i);
        if (!ball->isAttached() && ball->isDraggable()) ball->setPosition(RozAva::Vector2(300.0f, 20.0f));
    }
    send("showmom");
    return stepUntil([&] { return popupShows("comecloserpopup"); }, 300);
}

bool GameWalk::toUndeleteQuestion() {
    if (model->isShowingConfirmUndelete()) return true;
    if (!toLevel("Deliverance")) return false;
    send("undeleteconfirm");
    return stepUntil([&] { return model->isShowingConfirmUndelete() && settled(); }, 300);
}

bool GameWalk::toTowerLost() {
    if (popupShows("momkezcdestroyedpopup")) return true;
    if (!toLevel("MOM")) return false;
    // The tower has to be gone before the message is sent, because the machine's answer depends on
    // the player's tower at that moment.
    current()->destroyRezCorp();
    send("showmom");
    return stepUntil([&] { return popupShows("momkezcdestroyedpopup"); }, 300);
}

bool GameWalk::toContinueButton(const std::string& id) {
    if (!toLevelAsBefore(id)) return false;
    LevelModel* l = level();
    // Sets the collected count to the required one and lets the level draw its own conclusion, so
    // the button arrives through the game's usual end check without playing the level. A level
    // whose goal is already reached is left as it is.
    if (!l->exitGoalReached) {
        l->ballsCollected = l->getBallsRequired();
        l->checkEndOfLevel();
    }
    // It swings down from above the screen.
    auto* button = dynamic_cast<ButtonGizmo*>(l->tankScene->getObjectById("continue_button"));
    // The button exists before it can be pressed, so the wait is for its centre to come onto the
    // surface.
    return button && stepUntil([&] { return onSurface(surfacePoint(button)); }, 600);
}

// The handle belongs to the closing movie, so pressing the continue button is followed by a long
// wait for the part that holds for a click.
bool GameWalk::toHandle(const std::string& id) {
    if (playingMovie("eol_4_waitclick")) return true;
    if (!toContinueButton(id)) return false;
    return pressWhere([](const Pressable& p) { return p.id == "continue_button"; }) &&
           stepUntil([&] { return playingMovie("eol_4_waitclick"); }, 6000);
}

// The caller gives the route, so the same steps serve any place that has the gizmo. The cover must
// be fully open, at exactly 1, before the walk goes on.
bool GameWalk::toUncoveredNuke(const std::function<bool()>& toThere) {
    if (!toThere()) return false;
    send("open_nuke_cover");
    return stepUntil([&] { return nuke() && nuke()->getCoverProgress() == 1.0f; }, 300);
}

// --- started from the command line -------------------------------------------------------------

void GameWalk::restart(const char* startupLevel) {
    // The old game is destroyed before the store is refilled, and the store is refilled before the
    // new instance exists, so the old one cannot write over the records and the new one finds
    // them. The pointer in rez must be taken anew, as the old one no longer points to a game.
    Rez::destroy();
    players(playerRecords);
    rez = Rez::instance();
    startupLevelName = startupLevel ? startupLevel : "";
    // The game keeps the name's pointer, as it keeps the command line's.
    rez->setStartupLevel(startupLevel ? startupLevelName.c_str() : nullptr);
    env.takeBackQuit();
    // Cleared before the mark is set, so loggedSince sees only what the new start writes.
    log.clear();
    markLog();
    start();
    // Set last, once the game has started. press clears it again.
    untouchedStart = true;
}

bool GameWalk::toStartedLevel(const std::string& id) {
    // A fresh start is reused only if it was made with this level and nothing has been pressed
    // since. Otherwise the game is started again, even when the level is the one being played.
    if (untouchedStart && startupLevelName == id && playing(id)) return true;
    restart(id.c_str());
    return stepUntil([&] { return playing(id); }, 6000);
}
