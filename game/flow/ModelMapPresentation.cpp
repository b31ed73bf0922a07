// The flow model's map presentation: the world map's island and corporation
// buttons, the profile button and new-balls counter, the island map's camera
// and level pop-ups, the island menu, the island titles, the game menu switch
// and the animations that follow a completed level.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TickableQueue.h"
#include "engine/core/TickableSet.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Mouse.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/ButtonGroup.h"
#include "engine/scene/Camera.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "game/animation/AnimationFactory.h"
#include "game/animation/ImageAnimation.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/flow/Controller.h"
#include "game/flow/EffectLauncher.h"
#include "game/flow/EmitStopper.h"
#include "game/flow/Island.h"
#include "game/flow/IslandFactory.h"
#include "game/flow/LevelButtonUpdater.h"
#include "game/flow/MessageSender.h"
#include "game/flow/Model.h"
#include "game/flow/Mover.h"
#include "game/flow/PanningEnabler.h"
#include "game/flow/Pause.h"
#include "game/flow/Rez.h"
#include "game/flow/SoundLauncher.h"
#include "game/flow/TextEffect.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"
#include "game/ui/LevelInfoGizmo.h"
#include "game/ui/ProfileGizmo.h"

namespace {

// The map's sixth island button is outside this count; updateIslandLockState hides it separately.
constexpr int kIslandButtons = 5;
constexpr int kBurstParticles = 30;
// How far an island title's plate reaches beyond its words, in line heights.
constexpr float kTitlePlatePaddingX = 0.6f;
// With a line height of 50 the plate reaches 30 beyond the words sideways and 7.5 vertically.
constexpr float kTitlePlatePaddingY = 0.15f;

Dez::Environment* env() {
    return Dez::Environment::instance();
}

PlayerProfile* currentProfile() {
    PlayerProfileFactory* factory = PlayerProfileFactory::instance();
    return factory ? factory->getMostRecentPlayerProfile() : nullptr;
}

Island* islandAt(int index) {
    IslandFactory* factory = IslandFactory::instance();
    return factory ? factory->getIsland(index) : nullptr;
}

bool hasEntries(const Island* island) {
    return island && island->getLevelMarkerCount() > 0;
}

// Searches the islands in index order and returns the first match, so a level id has to be unique
// across islands for the result to be unambiguous.
IslandLevelMarker* findMarkerOnAnyIsland(const std::string& levelId) {
    for (int i = 0; i < IslandFactory::ISLAND_COUNT; ++i) {
        Island* island = islandAt(i);
        if (IslandLevelMarker* marker = island ? island->getLevelMarker(levelId) : nullptr) return marker;
    }
    return nullptr;
}

// Gives an empty string, not the key, when there is no resource manager.
Dez::UString stringOf(const std::string& key) {
    Dez::ResourceManager* resources = env()->getResourceManager();
    return resources ? resources->getString(key) : Dez::UString();
}

// An object the presentation expects in its scene; a missing one is logged and skipped.
template <typename T>
T* expect(Dez::Scene* scene, const std::string& id) {
    // A null scene passes quietly, so callers can hand over worldScene() or islandUiScene without
    // testing it first.
    if (!scene) return nullptr;
    // The cast makes an object of the wrong type count as missing, so it is logged as well.
    T* found = dynamic_cast<T*>(scene->getObjectById(id));
    if (!found) RozAva::debugLog("map: no '%s' in scene '%s'\n", id.c_str(), scene->getName().c_str());
    return found;
}

void setButton(Dez::Scene* scene, const std::string& id, bool visible, bool enabled) {
    if (auto* button = expect<Dez::ButtonGizmo>(scene, id)) {
        button->setVisible(visible);
        button->setEnabled(enabled);
    }
}

// Unlike setButton, this leaves the button's visibility as it was.
void enableButton(Dez::Scene* scene, const std::string& id, bool enabled) {
    if (auto* button = expect<Dez::ButtonGizmo>(scene, id)) button->setEnabled(enabled);
}

// Indexes count from zero and button ids from one: index 0 gives "island1".
std::string islandButtonId(int index) {
    return "island" + std::to_string(index + 1);
}

// A particle effect from the effects file at a depth; null (logged by the
// factory) when the template is missing, so the caller skips that effect.
std::unique_ptr<SimpleParticleEffect> makeEffect(const char* templateName, float depth) {
    EffectsFactory* factory = EffectsFactory::instance();
    if (!factory) return nullptr;
    return factory->createSimple("", templateName, depth);
}

// The burst comes back placed but not launched; the caller may still change it, as
// queueIslandUnlockAnim does with its rotation, before giving it to an EffectLauncher.
std::unique_ptr<SimpleParticleEffect> makeBurst(float depth, const RozAva::Vector2& at) {
    std::unique_ptr<SimpleParticleEffect> burst = makeEffect("unlockburst", depth);
    if (!burst) return nullptr;
    burst->setPosition(at);
    burst->burstCount = kBurstParticles;
    return burst;
}

// Works on whichever scene holds the two objects, so the world map and the island menu share it. A
// null profile hides both of them.
void setNewBalls(Dez::Scene* scene, const PlayerProfile* profile) {
    if (auto* newBalls = expect<Dez::LabelGizmo>(scene, "newballs")) {
        // All three conditions must hold: a count of 3 stays hidden while the corporation is
        // locked. The number is written only when it is shown, so a hidden label keeps its old
        // text.
        const bool show = profile && profile->getNewBallCount() > 0 && profile->isRezCorpUnlocked();
        if (show) newBalls->setParam(0, Dez::UString(std::to_string(profile->getNewBallCount()).c_str()));
        newBalls->setVisible(show);
    }
    if (Dez::SceneObject* mail = expect<Dez::SceneObject>(scene, "newmail")) {
        // The mail sign appears once the level "MOM" is complete and goes away when the terms are
        // accepted.
        mail->setVisible(profile && profile->isLevelComplete("MOM") && !profile->areTermsAndConditionsAccepted());
    }
}

}  // namespace

Dez::Scene* Model::worldScene() const {
    // The pointer is loaded once, so the null test and the call that follows see the same level
    // even if the member changes in between.
    LevelModel* world = worldLevelModel.load();
    return world ? world->getScene() : nullptr;
}

// Null while no island map is loaded, which is why the level button and pop-up methods test for
// it.
Dez::Scene* Model::islandMapScene() const {
    return islandLevelModel ? islandLevelModel->getScene() : nullptr;
}

// --- world map -----------------------------------------------------------------

int Model::updateIslandLockState(bool updateButtons) {
    // Returns the index of the last open island, and with updateButtons also sets the island,
    // corporation, quit and credits buttons to match the profile. Without that flag it still hides
    // the sixth island and the achievements button and lets disabled island buttons take mouse
    // events, so it is not a pure query.
    Dez::Scene* scene = worldScene();
    if (auto* sixth = expect<Dez::ButtonGizmo>(scene, "island6")) sixth->setVisible(false);
    PlayerProfile* profile = currentProfile();
    int result = 0;
    for (int j = 0; j < kIslandButtons; ++j) {
        auto* button = expect<Dez::ButtonGizmo>(scene, islandButtonId(j));
        if (button) {
            button->allowMouseEventsWhenDisabled(true);
            // Each button starts disabled and is enabled below only if its island is open. An
            // island that is missing or has no level markers therefore stays disabled.
            if (updateButtons) button->setEnabled(false);
        }
        Island* island = islandAt(j);
        if (!hasEntries(island)) continue;
        // An island is open when its first level is playable. With no profile just the first
        // island is open, and the result stays 0.
        const bool open = profile ? profile->isLevelPlayable(island->getLevelMarker(0)) : j == 0;
        if (open && button && updateButtons) button->setEnabled(true);
        // Later islands overwrite earlier ones: if islands 0, 1 and 3 are open the result is 3,
        // even though 2 is closed.
        if (open && profile) result = j;
    }
    if (updateButtons && scene) {
        // The result counts from zero and chapters from one, so a result of 3 is chapter 4, the
        // one chapter in which the "kezcorp_3d" button is visible and enabled.
        const int chapter = result + 1;
        if (auto* intact = expect<Dez::ButtonGizmo>(scene, "kezcorp_intact")) intact->allowMouseEventsWhenDisabled(true);
        if (!profile) {
            setButton(scene, "kezcorp_intact", true, false);
            setButton(scene, "kezcorp_3d", false, false);
            setButton(scene, "kezcorp_destroyed", false, false);
        } else if (profile->isRezCorpDestroyed() || chapter > 3) {
            setButton(scene, "kezcorp_intact", false, false);
            setButton(scene, "kezcorp_3d", chapter == 4, chapter == 4);
            setButton(scene, "kezcorp_destroyed", profile->isRezCorpDestroyed(), profile->isRezCorpDestroyed());
        } else {
            // Up to chapter 3 the intact building is always visible, but it can't be used until
            // the profile has unlocked the corporation.
            setButton(scene, "kezcorp_intact", true, profile->isRezCorpUnlocked());
            setButton(scene, "kezcorp_3d", false, false);
            setButton(scene, "kezcorp_destroyed", false, false);
        }
        enableButton(scene, "quit", true);
        enableButton(scene, "credits", true);
    }
    setAchievementsButtonVisible(false);
    return result;
}

// The dialogs call this with false when they open and with true when they close. The state is a
// plain switch, not a count, so one call with true enables the groups however many calls with
// false came before.
void Model::setButtonGroupsEnabled(bool enabled) {
    Dez::Scene* scene = worldScene();
    if (auto* main = expect<Dez::ButtonGroup>(scene, "mainbuttongroup")) main->setEnabled(enabled);
    if (auto* boring = expect<Dez::ButtonGroup>(scene, "boringmenugroup")) boring->setVisible(enabled);
    // The lock state is worked out again on enabling, so the island buttons follow the profile as
    // it is now, which may have changed while a dialog was up.
    if (enabled) updateIslandLockState(true);
}

// Disables without hiding. updateIslandLockState(true) is the way back: it enables quit and
// credits again and the other buttons as far as the profile allows.
void Model::disableIslandButtons() {
    Dez::Scene* scene = worldScene();
    for (int j = 0; j < kIslandButtons; ++j) enableButton(scene, islandButtonId(j), false);
    for (const char* id : {"kezcorp_intact", "kezcorp_3d", "kezcorp_destroyed", "credits", "quit"})
        enableButton(scene, id, false);
}

void Model::setAchievementsButtonVisible(bool visible) {
    Dez::Scene* scene = worldScene();
    // The object is fetched directly and not through expect, so a map without an achievements
    // button logs nothing.
    if (Dez::SceneObject* achievements = scene ? scene->getObjectById("achievements") : nullptr)
        achievements->setVisible(visible);
}

// Creates the gizmo the first time a world scene needs it and gives it to that scene. A newly
// loaded world map has no such object yet, so the next call makes another one there.
void Model::updateProfileGizmo() {
    Dez::Scene* scene = worldScene();
    if (!scene) return;
    auto* gizmo = dynamic_cast<ProfileGizmo*>(scene->getObjectById("profilegizmo"));
    if (!gizmo) {
        auto made = std::make_unique<ProfileGizmo>(-1, "profilegizmo");
        // The plain pointer is taken before the move, because the scene owns the gizmo afterwards
        // and made is empty.
        gizmo = made.get();
        scene->addObject(std::move(made));
    }
    PlayerProfileFactory* profiles = PlayerProfileFactory::instance();
    // With fewer than two profiles there are no players to tell apart, so the index is set to -1,
    // the value that stands for no profile.
    if (!profiles || profiles->getPlayerProfileCount() < 2) {
        gizmo->setProfileIndex(-1);
        return;
    }
    gizmo->setProfileIndex(profiles->getPlayerProfileIndex(profiles->getMostRecentPlayerProfile()));
    gizmo->setContext(Dez::SceneObject::CONTEXT_SCREEN);
    gizmo->overlay = true;
    // It shows who plays; choosing another player is the dialog's business.
    gizmo->setEnabled(false);
    gizmo->setPosition(140.0f, float(Dez::Environment::screenHeight() - 70));
}

// Uses the level of the current state, whichever that is; a scene without the two objects gets two
// log lines and no other effect.
void Model::updateNewBallsLabel() {
    LevelModel* level = getLevelModel();
    if (!level || !level->getScene()) return;
    setNewBalls(level->getScene(), currentProfile());
}

// --- island map and menu ----------------------------------------------------------

void Model::updateKezcButton() {
    PlayerProfile* profile = currentProfile();
    // With no profile the menu is left as it was; setNewBalls would otherwise hide its two
    // objects.
    if (!profile || !islandUiScene) return;
    setNewBalls(islandUiScene.get(), profile);
    if (auto* corp = expect<Dez::ButtonGizmo>(islandUiScene.get(), "gotoKezmireCorp"))
        corp->setVisible(profile->isRezCorpUnlocked());
}

// Button ids are "lb_" plus the level id. A missing button is not logged here; callers that care
// log it themselves.
Dez::ButtonGizmo* Model::getLevelButton(const std::string& levelId) {
    Dez::Scene* scene = islandMapScene();
    return scene ? dynamic_cast<Dez::ButtonGizmo*>(scene->getObjectById("lb_" + levelId)) : nullptr;
}

// Centres the camera on the levels the player can play next, or falls back to the last level, then
// the island's first level, then a fixed point. Button positions come from the island map while
// the camera belongs to the current level, so the result makes sense only while the two are the
// same scene.
void Model::autoPositionCamera() {
    PlayerProfile* profile = currentProfile();
    // The first island's opening pair keeps the camera its level placed.
    if (profile && profile->isLevelComplete("HelloWorld") && !profile->isLevelComplete("BulletinBoardSystem") &&
        !profile->isLevelSkipped("BulletinBoardSystem"))
        return;
    const std::vector<IslandLevelMarker*>& markers = islandModel.getMarkers();
    // The box starts inside out, so the first button found sets all four edges.
    float box[4] = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    bool boxed = false;
    if (!focusLevelId.empty()) {
        if (islandModel.getLevel(focusLevelId)) focusLevelId.clear();
    } else if (profile) {
        for (IslandLevelMarker* marker : markers) {
            const std::string& id = marker->getId();
            // Only levels that are open and neither completed nor skipped pull the camera towards
            // them.
            if (!profile->isLevelPlayable(marker) || profile->isLevelComplete(id) || profile->isLevelSkipped(id))
                continue;
            Dez::ButtonGizmo* button = getLevelButton(id);
            if (!button) continue;
            const RozAva::Vector2& p = button->getPosition();
            box[0] = std::min(box[0], p.x);
            box[1] = std::min(box[1], p.y);
            box[2] = std::max(box[2], p.x);
            box[3] = std::max(box[3], p.y);
            boxed = true;
        }
    }
    LevelModel* level = getLevelModel();
    Dez::Scene* scene = level ? level->getScene() : nullptr;
    if (!scene) return;
    Dez::Camera* camera = scene->getCamera();
    // The last level counts only if it lies on this island; coming from another island, the choice
    // falls through to the first marker.
    Dez::ButtonGizmo* last = islandModel.getLevel(lastLevelId) ? getLevelButton(lastLevelId) : nullptr;
    Dez::ButtonGizmo* first = markers.empty() ? nullptr : getLevelButton(markers.front()->getId());
    if (boxed) {
        // The middle of the box, not the average of the buttons: with buttons at (100, 200), (120,
        // 220) and (300, 600) the camera goes to (200, 400).
        camera->setPosition((box[0] + box[2]) / 2, (box[1] + box[3]) / 2);
    } else if (last) {
        camera->setPosition(last->getPosition());
    } else if (first) {
        camera->setPosition(first->getPosition());
    } else {
        // With no button to go by, the camera takes the left edge and a point 40 percent of the
        // way from the lowest to the highest y: a range of 0 to 1000 gives 400.
        camera->setPosition(scene->getMinX(), 0.6f * scene->getMinY() + 0.4f * scene->getMaxY());
    }
    // Runs last because a button near the edge of the map can put the chosen centre where the view
    // would leave the scene.
    scene->ensureCameraInBounds(false, true);
}

// Lays out the island menu from the current screen size, UI scale and safe zone. It can be called
// again at any time, since scales and positions are set from fixed values and don't build up.
void Model::updateIslandMenuScene() {
    Dez::Scene* scene = islandUiScene.get();
    if (!scene) return;
    const float s = env()->getUIScaleFactor();
    const float inset = float(env()->getSafeZoneInset()) * s;
    const float w = float(Dez::Environment::screenWidth());
    const float h = float(Dez::Environment::screenHeight());
    if (auto* zoomOut = expect<Dez::ButtonGizmo>(scene, "zoomout")) {
        // setScale resets the scale before multiplyScale applies the UI factor; without the reset
        // each call would multiply the previous result. With a UI factor of 2 the button ends at
        // scale 1.
        zoomOut->setScale(0.5f, 0.5f);
        zoomOut->multiplyScale(s);
        // The position is the button's centre, so half its size plus the inset keeps it in the
        // corner. The size is read after scaling because it depends on the scale.
        zoomOut->setPosition(float(zoomOut->getWidth() / 2) + inset, h - float(zoomOut->getHeight() / 2) - inset);
    }
    auto* corp = expect<Dez::ButtonGizmo>(scene, "gotoKezmireCorp");
    if (!corp) return;
    corp->setScale(0.625f, 0.625f);
    const float corpHalf = float(corp->getWidth() / 2);
    corp->setPosition(w - corpHalf - inset, h - float(corp->getHeight() / 2) - inset);
    const float corpY = corp->getPosition().y;
    Dez::SceneObject* newBalls = expect<Dez::SceneObject>(scene, "newballs");
    Dez::SceneObject* newMail = expect<Dez::SceneObject>(scene, "newmail");
    // The counter sits 55 scaled units left of the corporation button's centre, and the mail sign
    // below is offset 21.5 scaled units in y, so both follow the button when the inset changes.
    if (newBalls) newBalls->setPosition(w - corpHalf - inset - 55 * s, corpY);
    if (newMail) newMail->setPosition(w - corpHalf - inset, corpY + 21.5f * s);
    // The moon's island has no way to the corporation.
    if (islandModel.getLevel("cotm")) {
        // updateKezcButton sets the visibility of these same objects, so the method that runs last
        // decides what is shown.
        for (Dez::SceneObject* object : {static_cast<Dez::SceneObject*>(corp), newBalls, newMail}) {
            if (object) object->setVisible(false);
        }
    }
}

void Model::showIslandMenu() {
    islandMenuShowing = true;
    enableButton(islandUiScene.get(), "zoomout", true);
}

void Model::hideIslandMenu() {
    islandMenuShowing = false;
}

// --- level pop-ups ----------------------------------------------------------------

void Model::showLevelName(const std::string& levelId) {
    Dez::Scene* scene = islandMapScene();
    if (!scene) return;
    const std::string id = "lig_" + levelId;
    auto* popup = dynamic_cast<LevelInfoGizmo*>(scene->getObjectById(id));
    if (!popup) {
        IslandLevelMarker* marker = findMarkerOnAnyIsland(levelId);
        // The marker may come from any island, but the level also needs a button on the map that
        // is loaded now; otherwise nothing is created.
        if (!marker || !getLevelButton(levelId)) {
            RozAva::debugLog("no level pop-up for '%s': it has no island entry or no level button\n",
                             levelId.c_str());
            return;
        }
        auto made = std::make_unique<LevelInfoGizmo>(id, marker);
        popup = made.get();
        scene->addObject(std::move(made));
    }
    popup->show();
}

void Model::hideLevelName(const std::string& levelId) {
    Dez::Scene* scene = islandMapScene();
    auto* popup = scene ? dynamic_cast<LevelInfoGizmo*>(scene->getObjectById("lig_" + levelId)) : nullptr;
    if (popup) popup->hide();
}

void Model::hideAllLevelNames() {
    Dez::Scene* scene = islandMapScene();
    if (!scene) return;
    for (Dez::SceneObject* object : scene->getObjects()) {
        // Comparing from position 0 works for ids shorter than four characters too: they just
        // don't match.
        if (object->getId().compare(0, 4, "lig_") != 0) continue;
        if (auto* popup = dynamic_cast<LevelInfoGizmo*>(object)) popup->hide();
    }
}

// --- game menu ----------------------------------------------------------------------

void Model::setGameMenuAllowed(bool allowed) {
    // Any call closes an open menu, even one that allows the menu.
    gameMenuAllowed = allowed;
    if (gameMenuShowing) hideGameMenu();
}

// Opens the menu by pausing the controller and letterboxing the level, but only while the menu is
// allowed and at least one pointer is enabled, since without a pointer nothing could be clicked.
void Model::showGameMenu() {
    bool anyMouse = false;
    for (int i = 0; i < kPointerCount; ++i) {
        Dez::Mouse* mouse = mouseOrNull(i);
        anyMouse = anyMouse || (mouse && mouse->isEnabled());
    }
    if (!gameMenuAllowed || !anyMouse) return;
    if (Controller* controller = Rez::instance()->getController()) controller->pause();
    if (LevelModel* level = getLevelModel()) level->setLetterboxed(true, false);
    gameMenuShowing = true;
}

void Model::hideGameMenu() {
    // The guard keeps this from resuming a controller that the menu did not pause. The flag is
    // cleared first, and then the letterbox and the pause are undone in the reverse order of
    // showGameMenu.
    if (!gameMenuShowing) return;
    gameMenuShowing = false;
    if (LevelModel* level = getLevelModel()) level->setLetterboxed(false, false);
    if (Controller* controller = Rez::instance()->getController()) controller->resume();
}

// --- island title ---------------------------------------------------------------------

void Model::showIslandName(int index) {
    char name[32];
    char description[40];
    // Index 0 gives CHAPTER1_NAME, with no underscore before the number, unlike the season keys.
    // Both buffers have room for the longest int.
    std::snprintf(name, sizeof name, "CHAPTER%d_NAME", index + 1);
    std::snprintf(description, sizeof description, "CHAPTER%d_DESCRIPTION", index + 1);
    showIslandName(name, description);
}

// Replaces a title that is still running by a new sequence: fade in, loop until hideIslandName
// cancels it, send "islandnamedone", fade out. The two member pointers only observe the sequence
// and its loop; the tickable list owns them.
void Model::showIslandName(const std::string& nameKey, const std::string& descriptionKey) {
    if (islandNameQueue) {
        // Cancelling applies its pending steps, "islandnamedone" included.
        islandNameQueue->cancel();
        islandNameQueue = nullptr;
        islandNameLoop = nullptr;
    }
    std::string titleKey = nameKey;
    std::string subtitleKey = descriptionKey;
    // In chapter 4 the corporation's title gets other words. The heights below are chosen by
    // nameKey and not titleKey, so this variant still uses 450 and 250.
    if (nameKey == "REZ_CORP_NAME" && Rez::instance()->getMostAdvancedChapter() == 4) {
        titleKey = "REZ_CORP_3D_NAME";
        subtitleKey = "REZ_CORP_3D_DESCRIPTION";
    }
    float titleY = 400.0f;
    float subtitleY = 300.0f;
    if (nameKey == "REZ_CORP_NAME") {
        titleY = 450.0f;
        subtitleY = 250.0f;
    } else if (nameKey == "REZ_CORP_D_NAME") {
        titleY = 475.0f;
        subtitleY = 250.0f;
    }
    const Dez::UString title = stringOf(titleKey);
    const Dez::UString subtitle = stringOf(subtitleKey);
    auto sequence = std::make_unique<RozAva::TickableQueue>();
    sequence->add(titleStage("island_name_in", title, subtitle, titleY, subtitleY, false));
    std::unique_ptr<RozAva::TickableSet> loop =
        titleStage("island_name_loop", title, subtitle, titleY, subtitleY, true);
    // The pointer has to be saved before the loop moves into the sequence, as hideIslandName needs
    // it to end this one stage.
    islandNameLoop = loop.get();
    sequence->add(std::move(loop));
    sequence->add(std::make_unique<MessageSender>("islandnamedone"));
    sequence->add(titleStage("island_name_out", title, subtitle, titleY, subtitleY, false));
    islandNameQueue = sequence.get();
    addTickable(std::move(sequence));
}

// Both lines of the title with one animation; without a level in the current
// state the stage shows nothing.
std::unique_ptr<RozAva::TickableSet> Model::titleStage(const char* animation, const Dez::UString& title,
                                                       const Dez::UString& subtitle, float titleY, float subtitleY,
                                                       bool loop) {
    auto stage = std::make_unique<RozAva::TickableSet>();
    LevelModel* level = getLevelModel();
    Dez::Scene* scene = level ? level->getScene() : nullptr;
    // An empty stage rather than null, so showIslandName can add it untested and its sequence
    // still gets to the message.
    if (!scene) return stage;
    Dez::ResourceManager* resources = env()->getResourceManager();
    Dez::Font* font = resources ? resources->getFont("FONT_TITLE") : nullptr;
    // The black words stand on a light plate of their own: over the sea and
    // the tower they would read at little more than 3 to 1.
    Dez::Image* plate = resources ? resources->getImage("IMAGE_GLOBAL_TITLE_PLATE") : nullptr;
    const float lineHeight = font ? float(font->getHeight()) : 0.0f;
    // Read once, so both lines are laid out with the same zoom even if it changes meanwhile.
    const float z = baseZoom.load();
    // No shift at zoom 1; at zoom 4 the title moves by 300 * (2 - 1) = 300, and below 1 the shift
    // is negative.
    const float x = 300.0f * (std::sqrt(z) - 1.0f);
    AnimationFactory* anims = AnimationFactory::instance();
    // The texts are held by reference, which works because the caller's strings outlive this
    // array. The subtitle is drawn at 45 percent of the title's scale.
    const struct {
        const Dez::UString& text;
        float y;
        float scale;
    } lines[] = {{title, titleY, z}, {subtitle, subtitleY, 0.45f * z}};
    for (const auto& line : lines) {
        // Each line needs an animation of its own, since the effect takes ownership of it.
        std::unique_ptr<ImageAnimation> anim = anims ? anims->getAnim(animation) : nullptr;
        auto effect = std::make_unique<TextEffect>(scene, font, line.text, x, line.y, std::move(anim), loop,
                                                   line.scale, 350.0f * z, 0.0f);
        effect->setColor(0xFF000000u);
        effect->setPlate(plate, kTitlePlatePaddingX * lineHeight, kTitlePlatePaddingY * lineHeight);
        stage->add(std::move(effect));
    }
    return stage;
}

void Model::hideIslandName() {
    // The sequence goes on to "islandnamedone" and the fade-out.
    if (islandNameLoop) islandNameLoop->cancel();
    islandNameLoop = nullptr;
}

// --- after a level -----------------------------------------------------------------------

std::unique_ptr<RozAva::TickableQueue> Model::createFuseQueue(const std::string& fromLevelId,
                                                              const std::string& toLevelId, float depth, bool,
                                                              bool withSounds) {
    // Builds the sequence for one fuse: a pause, an effect that travels from one level button to
    // the other, then the button update and a burst at the target. It never returns null: with a
    // button or effect missing, the pause, the update and any sounds remain.
    Dez::ButtonGizmo* from = getLevelButton(fromLevelId);
    Dez::ButtonGizmo* to = getLevelButton(toLevelId);
    if (!from || !to)
        RozAva::debugLog("fuse %s -> %s: a level button is missing, so no fuse burns\n", fromLevelId.c_str(),
                         toLevelId.c_str());
    std::unique_ptr<SimpleParticleEffect> fuseEffect = from && to ? makeEffect("unlockfuse", depth) : nullptr;
    // The launcher takes ownership of the effect while Mover and EmitStopper keep this plain
    // pointer. They must therefore come after the launch, and the effect has to live until the
    // emission is stopped.
    SimpleParticleEffect* fuse = fuseEffect.get();
    std::unique_ptr<SimpleParticleEffect> burst = to ? makeBurst(depth, to->getPosition()) : nullptr;
    auto queue = std::make_unique<RozAva::TickableQueue>();
    queue->add(std::make_unique<Pause>(1.0f));
    if (fuse) {
        fuse->setPosition(from->getPosition());
        queue->add(std::make_unique<EffectLauncher>(std::move(fuseEffect)));
    }
    if (withSounds) queue->add(std::make_unique<SoundLauncher>("SOUND_GLOBAL_MUB_TRAIL"));
    if (fuse) {
        const RozAva::Vector2& a = from->getPosition();
        const RozAva::Vector2& b = to->getPosition();
        queue->add(std::make_unique<Mover>(fuse, a.x, a.y, b.x, b.y, 1.0f));
        queue->add(std::make_unique<EmitStopper>(fuse));
    }
    // The buttons are updated after the fuse has arrived and before the burst, so the change of
    // the target appears together with the burst.
    queue->add(std::make_unique<LevelButtonUpdater>(true, true, false, ""));
    if (burst) queue->add(std::make_unique<EffectLauncher>(std::move(burst)));
    if (withSounds) queue->add(std::make_unique<SoundLauncher>("SOUND_GLOBAL_MUB_GEYSER2"));
    return queue;
}

// Queues the effects for a finished level with panning switched off before them and on again at
// the end. The burst on the level's own button and the fuses to the levels it opens go into one
// set, so they play side by side.
void Model::queueLevelCompleteAnim(const std::string& levelId, bool skipped, bool newOcd) {
    queueTickable(std::make_unique<PanningEnabler>(false));
    auto together = std::make_unique<RozAva::TickableSet>();
    Dez::ButtonGizmo* button = getLevelButton(levelId);
    if (!button) RozAva::debugLog("level-complete animation: no button 'lb_%s'\n", levelId.c_str());
    // A little above the button's depth; without a button the depth is 0.1.
    const float depth = (button ? button->getDepth() : 0.0f) + 0.1f;
    if (!skipped && button) {
        if (std::unique_ptr<SimpleParticleEffect> burst = makeBurst(depth, button->getPosition()))
            together->add(std::make_unique<EffectLauncher>(std::move(burst)));
        together->add(std::make_unique<SoundLauncher>("SOUND_GLOBAL_MUB_GEYSER"));
    }
    // An empty id tells the button updater that no level has a new flag.
    const std::string flagLevel = newOcd ? levelId : std::string();
    bool fused = false;
    PlayerProfile* profile = currentProfile();
    // Without a profile the list is empty, so the loop below never touches the null pointer.
    const std::vector<std::string> opened =
        profile ? profile->getLevelsUnlockedByCompleting(levelId) : std::vector<std::string>();
    for (const std::string& openedId : opened) {
        IslandLevelMarker* marker = islandModel.getLevel(openedId);
        // Skips levels on other islands and levels that are playable already. The order of calls
        // matters here: once the completion has made the opened levels playable, no fuse would
        // burn for them.
        if (!marker || profile->isLevelPlayable(marker)) continue;
        // One fuse for each prerequisite: a level with two of them gets two fuses that burn
        // together.
        for (int p = 0; p < marker->getPrerequisiteCount(); ++p) {
            // Only the first fuse of all has sounds, so fuses that run at the same time don't play
            // them over each other.
            std::unique_ptr<RozAva::TickableQueue> fuse =
                createFuseQueue(marker->getPrerequisite(p), openedId, depth, false, !fused);
            // The flag pops once the first fuse has burnt.
            if (!fused) fuse->add(std::make_unique<LevelButtonUpdater>(false, false, true, flagLevel));
            fused = true;
            together->add(std::move(fuse));
        }
    }
    // With no fuse to wait for, the flag update is queued on its own ahead of the burst.
    if (!fused) queueTickable(std::make_unique<LevelButtonUpdater>(false, false, true, flagLevel));
    queueTickable(std::move(together));
    queueTickable(std::make_unique<PanningEnabler>(true));
}

// Plays a burst on the button of the island after the one that holds the level: a level on island
// index 0 gives "island2". It doesn't test whether the island is finished, so calling it for any
// of the island's levels plays the burst.
void Model::queueIslandUnlockAnim(const std::string& levelId) {
    // The fifth island's last level opens no island.
    for (int j = 0; j < IslandFactory::ISLAND_COUNT - 1; ++j) {
        Island* island = islandAt(j);
        if (!island || !island->getLevelMarker(levelId)) continue;
        auto* next = expect<Dez::ButtonGizmo>(worldScene(), islandButtonId(j + 1));
        if (!next) return;
        // The burst is made before anything is queued, so a missing template leaves no lone pause
        // or sound behind.
        std::unique_ptr<SimpleParticleEffect> burst = makeBurst(next->getDepth() + 1.0f, next->getPosition());
        if (!burst) return;
        burst->setRotation(next->getRotation());
        queueTickable(std::make_unique<Pause>(1.0f));
        queueTickable(std::make_unique<SoundLauncher>("SOUND_GLOBAL_MUB_GEYSER"));
        queueTickable(std::make_unique<EffectLauncher>(std::move(burst)));
        return;
    }
}
