// What the player sees around the simulation and how the view moves: the
// letterbox bands and clip rectangle, the retry and menu buttons, edge
// panning, pause and resume, the whistles and floating texts.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/SmoothTransitionFunction.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Mouse.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/ButtonGroup.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/animation/AnimationFactory.h"
#include "game/animation/ImageAnimation.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/flow/TextEffect.h"
#include "game/level/CollectedGizmo.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelModel.h"
#include "game/level/Pipe.h"
#include "game/level/SignPost.h"
#include "game/level/TankGizmo.h"
#include "game/level/TimeBug.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"

namespace {

// A full slide takes 25 updates.
constexpr float kLetterboxStep = 0.04f;  // share of the full bands, per update
// The share of the screen height the two bands cover together when fully on.
constexpr float kLetterboxCover = 0.35f;
// The retry label before its hint lights it: dimmer than the lit white, yet
// still readable against the button (a quarter-white label was not).
constexpr uint32_t kFaintText = 0xB0FFFFFFu;
constexpr uint32_t kWhiteText = 0xFFFFFFFFu;
constexpr float kHudTextScale = 1.4f;
// startWhistle makes this the target speed factor, and stopWhistle sets the target back to 1 when
// the last whistling pointer stops.
constexpr float kWhistleSpeedFactor = 3.0f;
constexpr int kWhistlePathDepth = 3;
constexpr int kWhistleRestartChance = 50;  // one chance in this many, each update
constexpr const char* kWhistleEffect = "whistle";
constexpr const char* kNoWhistleLevel = "Route99";
constexpr const char* kContinueButton = "continue_button";

Dez::Environment* env() {
    return Dez::Environment::instance();
}

// Null without an environment. The index is passed on unchecked, so callers keep it in range
// themselves.
Dez::Mouse* mouseOf(int j) {
    return env() ? env()->getMouse(j) : nullptr;
}

PlayerProfile* currentProfile() {
    PlayerProfileFactory* factory = PlayerProfileFactory::instance();
    return factory ? factory->getMostRecentPlayerProfile() : nullptr;
}

// Without a profile the whistle counts as locked.
bool whistleAllowed() {
    PlayerProfile* profile = currentProfile();
    return profile && profile->isWhistleUnlocked();
}

// Without a resource manager the key itself is shown as the text.
Dez::UString localised(const char* key) {
    Dez::ResourceManager* resources = env() ? env()->getResourceManager() : nullptr;
    return resources ? resources->getString(key) : Dez::UString(key);
}

// Each pointer has its own scene object under this id, which is how later calls find its particles
// again instead of keeping a pointer to them.
std::string whistleEffectId(int j) {
    return "whistle_particles_" + std::to_string(j);
}

float surfaceWidth() {
    return float(Dez::Environment::screenWidth());
}

float surfaceHeight() {
    return float(Dez::Environment::screenHeight());
}

}  // namespace

// --- letterbox -----------------------------------------------------------------------------

void LevelModel::updateClipRect(bool force) {
    // Each call moves the amount one step toward the wanted state and stops at 0 or 1. The old
    // value is kept to tell whether anything moved.
    const float before = letterboxAmount;
    if (letterboxed && letterboxAmount < 1.0f) letterboxAmount = std::min(1.0f, letterboxAmount + kLetterboxStep);
    if (!letterboxed && letterboxAmount > 0.0f) letterboxAmount = std::max(0.0f, letterboxAmount - kLetterboxStep);
    // The rectangle is worked out again only after a step, on the first use, or when forced by a
    // caller that set the amount directly.
    if (letterboxAmount == before && !force && clipRectKnown) return;
    const float h = surfaceHeight();
    RozAva::SmoothTransitionFunction curve(0.0f, 1.0f, 0.0f, kLetterboxCover);
    const float d = curve.eval(letterboxAmount);
    // The cover is split evenly between top and bottom. Fully on, a screen 600 high loses 210: the
    // rectangle starts at 105 and is 390 high, which leaves 105 below it.
    clipRect.set(0.0f, h * d / 2.0f, surfaceWidth(), h - h * d, false);
    clipRectKnown = true;
}

const RozAva::Rect& LevelModel::getClipRect() {
    // The bands do not apply to the world view, and its rectangle is set on each call so that it
    // follows the current screen size.
    if (host->isShowingWorld()) {
        clipRect.set(0.0f, 0.0f, surfaceWidth(), surfaceHeight(), false);
        clipRectKnown = true;
    } else if (!clipRectKnown) {
        updateClipRect(true);
    }
    return clipRect;
}

void LevelModel::setLetterboxed(bool on, bool immediate) {
    // Asking for the present state does nothing, and a level marked as always letterboxed refuses
    // to take the bands away.
    if (letterboxed == on || (alwaysLetterboxed && !on)) return;
    letterboxed = on;
    // The buttons change at once, even when the bands still need several updates to slide.
    setRetryAndMenuButtonsEnabled(!on);
    // Otherwise only the flag changes here, and updateClipRect moves the bands step by step.
    if (immediate) {
        letterboxAmount = on ? 1.0f : 0.0f;
        updateClipRect(true);
    }
}

void LevelModel::setAlwaysLetterboxed(bool on) {
    alwaysLetterboxed = on;
    if (letterboxed) return;
    letterboxed = true;
    setRetryAndMenuButtonsEnabled(false);
    letterboxAmount = 1.0f;
    updateClipRect(true);
}

// --- buttons -----------------------------------------------------------------------------

namespace {

std::unique_ptr<Dez::ButtonGizmo> makeHudButton(const char* id, float depth, const char* up, const char* over,
                                                const char* textKey, const char* message, bool transient) {
    Dez::Image* upImage = Dez::Environment::getImage(up);
    // The hover image is optional; the menu button has none.
    Dez::Image* overImage = over ? Dez::Environment::getImage(over) : nullptr;
    auto button = std::make_unique<Dez::ButtonGizmo>(id, depth, upImage, overImage, nullptr, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr);
    // With a UI scale factor of 1 the button has half the size of its image, with 2 the full size.
    const float scale = 0.5f * (env() ? env()->getUIScaleFactor() : 1.0f);
    button->setContext(Dez::SceneObject::CONTEXT_SCREEN);
    button->overlay = true;
    button->setTransient(transient);
    button->setScale(scale, scale);
    // The buttons are drawn at half their image size; their words a little
    // larger than that stay legible on a small window.
    button->setTextScale(kHudTextScale);
    Dez::ResourceManager* resources = env() ? env()->getResourceManager() : nullptr;
    button->setFont(resources ? resources->getFont("FONT_OUTLINE_18") : nullptr);
    button->setText(localised(textKey));
    button->fireMessage = message;
    return button;
}

}  // namespace

void LevelModel::addRetryButton() {
    if (retryButton || !scene) return;
    std::unique_ptr<Dez::ButtonGizmo> made =
        makeHudButton("retryButton", 1.0f, "IMAGE_GLOBAL_UI_RETRY_UP_TRANSPARENT", "IMAGE_GLOBAL_UI_RETRY_OVER",
                      "RETRY_BUTTON_TEXT", "restartlevel", true);
    // The scene becomes the owner below, and the level keeps only this raw pointer, which is valid
    // as long as the scene holds the button.
    retryButton = made.get();
    // Three of the eight colours start faint. showRetry later makes all eight white, and that is
    // the whole of the hint.
    retryButton->setTextColor(kFaintText, kWhiteText, kWhiteText, kFaintText, kWhiteText, kWhiteText, kWhiteText,
                              kFaintText);
    updateRetryButtonPosition();
    scene->addObject(std::move(made));
    getUiButtonGroup()->add(retryButton);
}

// Unlike the retry button, which every undo point makes afresh, the menu
// button is copied with the scene and found again in the copy.
void LevelModel::addMenuButton() {
    if (menuButton || !scene) return;
    std::unique_ptr<Dez::ButtonGizmo> made = makeHudButton("menuButton", 0.0f, "IMAGE_GLOBAL_MENU_BUTTON_UP", nullptr,
                                                           "MENU_BUTTON_TEXT", "toggle_game_menu", false);
    menuButton = made.get();
    updateMenuButtonPosition();
    getUiButtonGroup()->add(menuButton);
    scene->addObject(std::move(made));
}

Dez::ButtonGroup* LevelModel::getUiButtonGroup() {
    // The group is made on first use and belongs to the scene. The result is null only when there
    // is neither a group nor a scene, so the two add methods, which have checked the scene, use it
    // directly.
    if (!uiButtonGroup && scene) {
        auto group = std::make_unique<Dez::ButtonGroup>("restartlevelgroup");
        uiButtonGroup = group.get();
        uiButtonGroup->setOsxParams(100.0f, 1.1f);
        uiButtonGroup->setTransient(true);
        scene->addObject(std::move(group));
    }
    return uiButtonGroup;
}

// Bottom corners, inside the safe zone.
void LevelModel::placeButton(Dez::ButtonGizmo* button, bool right) {
    // Positions are button centres. On an 800 by 600 screen with an inset of 10, a button of 100
    // by 40 goes to x 740 on the right or x 60 on the left, and to y 570.
    const float inset = env() ? float(env()->getSafeZoneInset()) : 0.0f;
    const float w = float(button->getWidth());
    const float h = float(button->getHeight());
    const float x = right ? surfaceWidth() - inset - w / 2.0f : inset + w / 2.0f;
    button->setPosition(x, surfaceHeight() - (inset + h / 2.0f));
}

void LevelModel::updateRetryButtonPosition() {
    if (retryButton) placeButton(retryButton, false);
}

void LevelModel::updateMenuButtonPosition() {
    if (menuButton) placeButton(menuButton, true);
}

void LevelModel::setRetryAndMenuButtonsVisible(bool visible) {
    if (retryButton) retryButton->setVisible(visible);
    if (menuButton) menuButton->setVisible(visible);
    // Asking for the group creates it if the scene has none yet.
    if (Dez::ButtonGroup* group = getUiButtonGroup()) group->setVisible(visible);
}

void LevelModel::setRetryAndMenuButtonsEnabled(bool enabled) {
    if (retryButton) retryButton->setEnabled(enabled);
    if (menuButton) menuButton->setEnabled(enabled);
    // The level's own buttons that act on it rest with these while the level
    // waits: the machine's terminal, and the lever that turns the field round.
    if (scene) {
        for (const char* id : {"pterminalbutton", "antigravlever"}) {
            // A level without such an object, or with something other than a button under that id,
            // gives null here and is skipped.
            if (auto* button = dynamic_cast<Dez::ButtonGizmo*>(scene->getObjectById(id))) button->setEnabled(enabled);
        }
    }
    if (Dez::ButtonGroup* group = getUiButtonGroup()) group->setEnabled(enabled);
}

void LevelModel::showRetry() {
    // These are the same all-white colours that the stranded test sets, so either of them may
    // light the label first.
    if (retryButton)
        retryButton->setTextColor(kWhiteText, kWhiteText, kWhiteText, kWhiteText, kWhiteText, kWhiteText, kWhiteText,
                                  kWhiteText);
}

void LevelModel::tickRetryHighlight() {
    // A delay of zero or less turns the timed hint off. Past the delay this sets the same colours
    // again on each tick, with no further effect.
    if (retryDelay > 0.0f && host->getAppTime() - startTime > retryDelay) showRetry();
}

void LevelModel::toggleUI() {
    if (retryButton) retryButton->setVisible(!retryButton->isVisible());
    if (collectedGizmo) collectedGizmo->setVisible(!collectedGizmo->isVisible());
    if (menuButton) menuButton->setVisible(!menuButton->isVisible());
}

void LevelModel::windowResized(int, int, int, int) {
    // The sizes passed in are not used; the placing methods ask the environment for the current
    // screen size.
    placeHud();
    if (scene) scene->getCamera()->setBaseZoom(host->getBaseZoom());
}

// A level without an exit has no counter, and the gauge comes with the first
// tick: each is re-placed only when it exists.
void LevelModel::placeHud() {
    if (collectedGizmo) collectedGizmo->updatePositions();
    updateMenuButtonPosition();
    updateRetryButtonPosition();
    if (tankGizmo) tankGizmo->updatePosition();
}

void LevelModel::setStartTime() {
    // The retry hint's delay is counted from here.
    startTime = host->getAppTime();
}

// --- edge panning --------------------------------------------------------------------------

// The view holds still while the pointer rests on something a click acts
// on: a button or a sign post standing in the panning margin would otherwise
// slide out from under the pointer that went to it, and so would a time bug
// flying along the edge.
bool LevelModel::restsOnSomethingToClick(const RozAva::Vector2& screen) {
    Dez::SceneObject* under = host->getSceneObjectAt(screen);
    // A disabled button does not hold the view, since a click on it would do nothing.
    if (auto* button = dynamic_cast<Dez::ButtonGizmo*>(under)) return button->isEnabled();
    // With nothing under the pointer both casts give null, and the view may move.
    return dynamic_cast<SignPost*>(under) || dynamic_cast<TimeBug*>(under);
}

void LevelModel::panView(float dt) {
    if (host->isControllerPaused() || !panningEnabled) return;
    const bool playing = host->isPlayingLevel();
    // During play the letterbox stops panning; outside play only the island view pans.
    if ((playing && letterboxed) || (!playing && !host->isShowingIsland())) return;
    Dez::Camera* camera = host->getCamera();
    const int j = host->getPrimaryMouseId();
    // The index is checked before it reaches dragBall below: one out of range leaves the mouse
    // null, and the next line returns.
    Dez::Mouse* mouse = j >= 0 && j < kPointerCount ? mouseOf(j) : nullptr;
    if (!camera || !mouse || !mouse->isEnabled()) return;

    // The point that pushes the view is normally the pointer, but a held ball can take its place,
    // so that dragging it toward an edge scrolls the view.
    RozAva::Vector2 focus = mouse->getPosition();
    MubBall* ball = dragBall[j];
    if (ball && !ball->flinging) {
        const RozAva::Vector2 onScreen = camera->worldToScreen(ball->getPosition(), 0.0f);
        const RozAva::Vector2 centre(surfaceWidth() / 2.0f, surfaceHeight() / 2.0f);
        const bool ballFarther = std::hypot(onScreen.x - centre.x, onScreen.y - centre.y) >
                                 std::hypot(focus.x - centre.x, focus.y - centre.y);
        // An ordinary ball always takes over. For a hingedrag ball, the one farther from the
        // screen centre decides: with the ball 300 away and the pointer 250, the ball does.
        if (!ball->getTemplate()->hingedrag || ballFarther) focus = onScreen;
    }

    const float h = surfaceHeight();
    const float w = surfaceWidth();
    // The environment needs no check here, because mouseOf gives a mouse only when there is one.
    const float margin = h * env()->getPanningMargin();
    // The speed limit grows with the screen: at a height of 1200 it is twice the setting.
    const float top = h / 600.0f * env()->getPanningMaxSpeed();
    RozAva::Vector2 target;
    // A margin of 0 or less turns edge panning off rather than dividing by it.
    if (margin > 0.0f) {
        // The speed rises evenly from nothing at the inner edge of the margin to the limit at the
        // screen edge. With a margin of 60 and the pointer at x 15, it is 45/60, or 0.75 of the
        // limit, to the left.
        if (focus.x < margin) target.x = -(margin - focus.x) / margin * top;
        else if (focus.x > w - margin) target.x = (margin - (w - focus.x)) / margin * top;
        // Screen y grows downward and world y upward, so a pointer near the top gives a positive
        // speed.
        if (focus.y < margin) target.y = (margin - focus.y) / margin * top;
        else if (focus.y > h - margin) target.y = -(margin - (h - focus.y)) / margin * top;
        // In a corner both parts may reach the limit, which would make the diagonal about 1.41
        // times as fast; the vector is cut back to the limit.
        const float length = std::hypot(target.x, target.y);
        if (length > top) target = target / length * top;
    }
    // The hit test only where the view would move: most updates it stands still.
    const RozAva::Vector2 moving = camera->getVel();
    // A camera still gliding from earlier counts as moving, so it too can be stopped when
    // something clickable comes under the pointer.
    const bool wouldMove = target.x != 0.0f || target.y != 0.0f || moving.x != 0.0f || moving.y != 0.0f;
    // A held ball skips the hit test, so dragging across a button does not stop the view. With the
    // pointer out of bounds neither branch runs, and the camera keeps its last target.
    if (mouse->isInBounds() && !ball && wouldMove && restsOnSomethingToClick(focus)) {
        // Clearing the target alone would let the present speed carry the view on, so both are set
        // to zero.
        camera->setTargetVel(RozAva::Vector2());
        camera->setVel(RozAva::Vector2());
    } else if (mouse->isInBounds()) {
        camera->setTargetVel(target);
    }
    camera->tick(dt);
    // The velocity is read after the tick, so the move uses this update's value.
    const RozAva::Vector2 v = camera->getVel();
    if (v.x != 0.0f || v.y != 0.0f) {
        // The qualified name calls the base class version even if Camera overrides it.
        const RozAva::Vector2 p = camera->SceneObject::getPosition();
        camera->setPosition(p.x + v.x * dt, p.y + v.y * dt);
    }
    // The limits are applied last, after the view has moved.
    if (scene) scene->ensureCameraInBounds(false, true);
}

// --- pause ----------------------------------------------------------------------------------

namespace {

Dez::ButtonGizmo* continueButtonOf(Dez::Scene* tank) {
    return tank ? dynamic_cast<Dez::ButtonGizmo*>(tank->getObjectById(kContinueButton)) : nullptr;
}

}  // namespace

void LevelModel::pause() {
    host->setTimeFactor(0.0f);
    // The continue button lives in the tank scene and may not exist yet. resume enables it again.
    if (Dez::ButtonGizmo* button = continueButtonOf(tankScene.get())) button->setEnabled(false);
    for (int j = 0; j < kPointerCount; ++j) {
        // A held ball is let go where it is, not at the pointer, so that it does not jump when the
        // game pauses.
        if (MubBall* ball = dragBall[j]) releaseDragBall(j, ball->getPosition(), false);
    }
    stopAllWhistles();
}

void LevelModel::resume() {
    // Only time and the continue button come back; drags and whistles ended by the pause have to
    // be started again by the player.
    host->setTimeFactor(1.0f);
    if (Dez::ButtonGizmo* button = continueButtonOf(tankScene.get())) {
        button->setEnabled(true);
        RozAva::debugLog("---> continue button ENABLED\n");
    }
}

void LevelModel::setContinueButtonClicked(bool clicked) {
    // Other methods read this flag: suckBalls then reports the exit as out of reach, startWhistle
    // refuses, and updateBallSizes holds the tank balls' sizes unless forced.
    continueButtonClicked = clicked;
    zoomEnabled = false;
    if (pipe) pipe->setActive(false);
    for (int j = 0; j < kPointerCount; ++j) {
        if (Dez::Mouse* mouse = mouseOf(j)) releaseDragBall(j, mouse->getPosition(), false);
    }
}

// --- whistles ---------------------------------------------------------------------------------

bool LevelModel::isWhistling() const {
    return std::any_of(whistling, whistling + kPointerCount, [](bool on) { return on; });
}

void LevelModel::startWhistle(int j) {
    // The checks on the index and the scene come first because the rest relies on both.
    // tickWhistles uses the scene unchecked for the same reason: no pointer is marked as whistling
    // without one.
    if (j < 0 || j >= kPointerCount || !scene || continueButtonClicked || !whistleAllowed()) return;
    LevelFactory* levels = LevelFactory::instance();
    if (levels && levels->getId(this) == kNoWhistleLevel) return;
    Dez::Mouse* mouse = mouseOf(j);
    if (!mouse) return;
    const RozAva::Vector2 p = scene->getCamera()->screenToWorld(mouse->getPosition(), 0.0f);
    MubBall* nearest = nullptr;
    float best = FLT_MAX;
    // Only balls that can attach now are considered, and the closest to the pointer in world units
    // wins. At equal distance the earlier one in the list stays.
    for (MubBall* ball : balls) {
        // A falling ball whose type allows attaching in the fall is asked with the flag set.
        const bool force = ball->getState() == MubBall::falling && ball->getTemplate()->fallingattachment;
        if (!ball->canAttach(force)) continue;
        const RozAva::Vector2 b = ball->getPosition();
        const float d = std::hypot(b.x - p.x, b.y - p.y);
        if (d < best) {
            best = d;
            nearest = ball;
        }
    }
    // Without a candidate nothing starts, and a whistle already under way goes on with its old
    // root.
    if (!nearest) return;
    // tickWhistles calls this again for a pointer that is already whistling. The sound and the
    // particles start only the first time; later calls move the particles and choose the root
    // anew.
    if (!whistling[j]) {
        startWhistleEffect(j, p);
        const std::string sound = getWhistleSound(j, true);
        if (!sound.empty()) {
            Dez::Environment::playSound(sound.c_str(), true, 1.0f);
        } else if (!whistleSoundMissingLogged) {
            whistleSoundMissingLogged = true;
            RozAva::debugLog("whistle: no free whistle sound, whistling silently\n");
        }
        // Set even when the sound or the particles are missing: the pull on the balls does not
        // depend on them.
        whistling[j] = true;
    } else if (auto* effect = dynamic_cast<SimpleParticleEffect*>(scene->getObjectById(whistleEffectId(j)))) {
        effect->setPosition(p);
    }
    rootPathValuesAt(nearest);
    ballSpeedFactorTarget = kWhistleSpeedFactor;
}

void LevelModel::startWhistleEffect(int j, const RozAva::Vector2& at) {
    const std::string id = whistleEffectId(j);
    auto* effect = dynamic_cast<SimpleParticleEffect*>(scene->getObjectById(id));
    if (effect) {
        // stopWhistle only turns the emitting off and leaves the object in the scene, so the next
        // whistle finds it here.
        effect->emitting = true;
    } else {
        EffectsFactory* factory = EffectsFactory::instance();
        std::unique_ptr<SimpleParticleEffect> made =
            factory ? factory->createSimple(id, kWhistleEffect, 0.0f) : nullptr;
        // No factory and no effect both end as null here and meet the same test. The pointer stays
        // usable after the move below, as the scene then owns the object.
        effect = made.get();
        if (!effect) {
            if (!whistleEffectMissingLogged) {
                whistleEffectMissingLogged = true;
                RozAva::debugLog("whistle: no particle effect \"%s\", whistling without particles\n", kWhistleEffect);
            }
            return;
        }
        effect->overlay = true;
        scene->addObject(std::move(made));
    }
    effect->setPosition(at);
}

// The structure pulls its climbers toward the ball nearest the pointer.
void LevelModel::rootPathValuesAt(MubBall* ball) {
    // Attached balls are raised by 1000, so an old value of 40 becomes 1040 and stands far above
    // the root, which is set to 0 before its value is spread. Balls not attached go back to 0.
    // With a null ball only this raising and clearing happens.
    for (MubBall* other : balls) other->setPathValue(other->isAttachedActively() ? other->getPathValue() + 1000.0f : 0.0f);
    if (!ball) return;
    ball->setPathValue(0.0f);
    ball->updateAndPropagatePathValue(kWhistlePathDepth);
}

std::string LevelModel::getWhistleSound(int j, bool start) {
    if (j < 0 || j >= kPointerCount) return "";
    // Stopping hands back the pointer's sound id and frees its slot in one step. The id is empty
    // if no sound was playing.
    if (!start) {
        std::string id = whistleSound[j].id;
        whistleSound[j] = WhistleSound();
        return id;
    }
    const int r = std::rand();
    for (int k = 0; k < 4; ++k) {
        char id[32];
        // The search starts at a random sound and goes round: with r = 6 it tries 2, 3, 0 and 1. A
        // sound held by any pointer is passed over, so that stopping one whistle cannot silence
        // another.
        std::snprintf(id, sizeof id, "SOUND_GLOBAL_WHISTLE_%d", (r % 4 + k) % 4);
        const bool taken = std::any_of(whistleSound, whistleSound + kPointerCount,
                                       [&](const WhistleSound& w) { return w.playing && w.id == id; });
        if (taken) continue;
        whistleSound[j].id = id;
        whistleSound[j].playing = true;
        return id;
    }
    // All four sounds are in use; startWhistle then whistles silently.
    return "";
}

void LevelModel::stopWhistle(int j) {
    if (j < 0 || j >= kPointerCount || !whistleAllowed() || !whistling[j]) return;
    // Cleared before isWhistling is asked below, or this pointer's own flag would keep the balls
    // fast.
    whistling[j] = false;
    if (scene) {
        if (auto* effect = dynamic_cast<SimpleParticleEffect*>(scene->getObjectById(whistleEffectId(j))))
            effect->emitting = false;
    }
    if (!isWhistling()) ballSpeedFactorTarget = 1.0f;
    // The values are raised without a new root, and the walking map is then updated, so the pull
    // toward the pointer does not outlast the whistle.
    rootPathValuesAt(nullptr);
    if (!balls.empty()) updateWalkingMap();
    const std::string sound = getWhistleSound(j, false);
    if (!sound.empty()) Dez::Environment::stopSound(sound.c_str());
}

void LevelModel::stopAllWhistles() {
    // Pointers that are not whistling return early, so this may be called at any time.
    for (int j = 0; j < kPointerCount; ++j) stopWhistle(j);
}

void LevelModel::tickWhistles() {
    for (int j = 0; j < kPointerCount; ++j) {
        if (!whistling[j]) continue;
        Dez::Mouse* mouse = mouseOf(j);
        auto* effect = dynamic_cast<SimpleParticleEffect*>(scene->getObjectById(whistleEffectId(j)));
        // The particles follow the pointer on each tick, while the root is chosen anew only now
        // and then.
        if (effect && mouse) effect->setPosition(scene->getCamera()->screenToWorld(mouse->getPosition(), 0.0f));
        // About once in 50 ticks the nearest ball is looked up again, so the pull follows a moving
        // pointer without a search on each tick.
        if (std::rand() % kWhistleRestartChance == 0) startWhistle(j);
    }
}

// --- text effects -------------------------------------------------------------------------------

std::unique_ptr<TextEffect> LevelModel::createTextEffect(const char* fontId, const Dez::UString& text,
                                                         const char* animation, float x, float y, bool looping,
                                                         float scale, uint32_t color, float maxWidth, float rotation) {
    // Callers must expect null when the level has no scene.
    if (!scene) return nullptr;
    Dez::ResourceManager* resources = env() ? env()->getResourceManager() : nullptr;
    Dez::Font* font = resources ? resources->getFont(fontId) : nullptr;
    AnimationFactory* animations = AnimationFactory::instance();
    std::unique_ptr<ImageAnimation> anim = animations ? animations->getAnim(animation) : nullptr;
    auto effect =
        std::make_unique<TextEffect>(scene.get(), font, text, x, y, std::move(anim), looping, scale, maxWidth, rotation);
    effect->setColor(color);
    // The effect is not added to tickables here: the caller owns it and has to keep it and tick
    // it.
    return effect;
}
