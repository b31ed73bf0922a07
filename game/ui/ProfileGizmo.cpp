/*
 * Shows one profile slot as a button. update() reads the slot's profile and stores the button
 * images, island icon and texts; the constructor, a new index, joining a scene and the pointer
 * entering or leaving all run it. draw() picks one of two looks by mouseOver, and both start with
 * beginLook(). The looks ask for the profile again to tell a filled slot from an empty one, but
 * draw the texts stored by the last update().
 */
#include "game/ui/ProfileGizmo.h"

#include <cmath>
#include <cstdio>

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Camera.h"
#include "game/flow/Island.h"
#include "game/flow/IslandFactory.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"

namespace {

constexpr float kDepth = 10.0f;
constexpr unsigned kWhite = 0xFFFFFFFFu;
constexpr unsigned kGrey = 0xFF888888u;

Dez::ResourceManager* resources() {
    return Dez::Environment::instance()->getResourceManager();
}

// Gives an empty text when there is no resource manager. The constructor reads the fixed labels
// through it once, and they are not read again.
Dez::UString stringOf(const char* key) {
    Dez::ResourceManager* manager = resources();
    return manager ? manager->getString(key) : Dez::UString();
}

Dez::UString ascii(const std::string& text) {
    return Dez::UString(text.c_str());
}

}  // namespace

ProfileGizmo::ProfileGizmo(int profileIndex, const std::string& id)
    : Dez::ButtonGizmo(id, kDepth, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      profileIndex(profileIndex),
      font(resources() ? resources()->getFont("FONT_OUTLINE_18") : nullptr),
      ballCountLabel(stringOf("BALL_COUNT_TEXT")),
      timePlayedLabel(stringOf("TIME_PLAYED_TEXT")),
      newProfileText(stringOf("NEW_PROFILE_TEXT")) {
    update();
}

PlayerProfile* ProfileGizmo::profile() const {
    PlayerProfileFactory* factory = PlayerProfileFactory::instance();
    return factory ? factory->getPlayerProfile(profileIndex) : nullptr;
}

void ProfileGizmo::setProfileIndex(int index) {
    profileIndex = index;
    update();
}

void ProfileGizmo::update() {
    // A negative index means no slot: the button hides and keeps its last images and texts until
    // another index is set.
    if (profileIndex < 0) {
        setVisible(false);
        return;
    }
    setVisible(true);
    PlayerProfile* shown = profile();
    // The larger images belong to a filled slot under the pointer. In its small look a filled slot
    // uses the same EMPTY images as a slot without a profile.
    if (shown && mouseOver) {
        setImages(Dez::Environment::getImage("IMAGE_GLOBAL_PROFILE_BUTTON_UP"),
                  Dez::Environment::getImage("IMAGE_GLOBAL_PROFILE_BUTTON_OVER"));
    } else {
        setImages(Dez::Environment::getImage("IMAGE_GLOBAL_PROFILE_BUTTON_EMPTY_UP"),
                  Dez::Environment::getImage("IMAGE_GLOBAL_PROFILE_BUTTON_EMPTY_OVER"));
    }
    if (!shown) {
        islandIcon = nullptr;
        return;
    }
    islandIcon = iconFor(*shown);
    nameText = shown->getName();
    ballCountText = ascii(std::to_string(shown->getCollectedBallCount()));
    timePlayedText = formatPlayTime(shown->getPlayTime());
}

// The hover, armed and pressed states share one image, so a press does not change the picture. The
// boundary is updated last, when the new images are in place.
void ProfileGizmo::setImages(Dez::Image* up, Dez::Image* over) {
    upImage = up;
    disabledImage = up;
    for (Dez::Image** state : {&overImage, &armedImage, &downImage, &downOverImage, &downArmedImage,
                               &downDisabledImage}) {
        *state = over;
    }
    updateBoundary();
}

// The icon of the furthest island the player has opened.
Dez::Image* ProfileGizmo::iconFor(const PlayerProfile& profile) {
    IslandFactory* islands = IslandFactory::instance();
    if (!islands) return nullptr;
    // Searches from the last island down and stops at the first hit. An island counts as opened
    // when its first level is playable; one without level markers is passed over. The image ids
    // count from 1, so index 2 gives IMAGE_GLOBAL_ISLAND_3_ICON.
    for (int k = IslandFactory::ISLAND_COUNT - 1; k >= 0; --k) {
        Island* island = islands->getIsland(k);
        if (!island || island->getLevelMarkerCount() == 0) continue;
        if (!profile.isLevelPlayable(island->getLevelMarker(0))) continue;
        char id[40];
        std::snprintf(id, sizeof id, "IMAGE_GLOBAL_ISLAND_%d_ICON", k + 1);
        return Dez::Environment::getImage(id);
    }
    return nullptr;
}

// Drops the fraction and splits the seconds: 3725.9 becomes 3725, shown as 01:02:05. Hours do not
// wrap into days, so 360000 gives 100:00:00. The upper bound of 2e9 keeps the conversion within a
// 32-bit long.
Dez::UString ProfileGizmo::formatPlayTime(float seconds) {
    // A damaged record can hold anything: such a time shows as zero.
    const long total = std::isfinite(seconds) && seconds > 0.0f && seconds < 2e9f ? long(seconds) : 0L;
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    return Dez::UString(text);
}

void ProfileGizmo::handleAdd(Dez::Scene* added) {
    ButtonGizmo::handleAdd(added);
    update();
}

void ProfileGizmo::handleRemove(Dez::Scene* removed) {
    ButtonGizmo::handleRemove(removed);
}

void ProfileGizmo::mouseEnter(Dez::Mouse* mouse) {
    ButtonGizmo::mouseEnter(mouse);
    mouseOver = true;
    update();
}

void ProfileGizmo::mouseLeave(Dez::Mouse* mouse) {
    ButtonGizmo::mouseLeave(mouse);
    mouseOver = false;
    update();
}

void ProfileGizmo::draw(Dez::Graphics* g, Dez::Camera* camera) {
    if (!isVisible()) return;
    if (mouseOver) {
        drawMouseOver(g, camera);
    } else {
        drawNormal(g, camera);
    }
}

RozAva::Vector2 ProfileGizmo::screenPosition(Dez::Camera* camera) {
    const RozAva::Vector2& p = getPosition();
    return context == CONTEXT_WORLD && camera ? camera->worldToScreen(p, depth) : p;
}

// Leaves its pushed transform open: the caller draws its parts and then calls popTransform(). The
// move comes after the scale and so is in surface pixels; the looks multiply their own offsets by
// a for the same reason.
void ProfileGizmo::beginLook(Dez::Graphics* g, Dez::Camera* camera, float a, bool withImage) {
    const RozAva::Vector2 p = screenPosition(camera);
    g->pushTransform();
    g->scale(a, a);
    g->rotateRad(getRotation());
    g->translate(p.x, p.y);
    if (withImage && getImage()) g->drawImage(getImage());
}

// For example, a text 200 wide in an image 250 wide with a share of 0.6 has room 150. At 1.1 it
// would take 220, so the result is 150 / 220, about 0.68, and the name comes out 136 wide. Without
// a font the preferred scale is returned.
float ProfileGizmo::nameScale(float preferred, float share) const {
    Dez::Image* image = getImage();
    const float textWidth = font ? float(font->getStringWidth(nameText)) : 0.0f;
    const float room = image ? share * float(image->getWidth()) : 0.0f;
    if (textWidth > 0.0f && preferred * textWidth > room) return room / (preferred * textWidth);
    return preferred;
}

void ProfileGizmo::drawNormal(Dez::Graphics* g, Dez::Camera* camera) {
    g->pushDebug("ProfileGizmo");
    float a = Rez::instance()->model->getBaseZoom() * getScale().x;
    if (!isEnabled()) a *= 0.7f;
    beginLook(g, camera, a, isEnabled());
    if (profile()) {
        g->translate(-90 * a, 0);
        if (isEnabled() && islandIcon) {
            g->pushTransform();
            g->preScale(0.4f, 0.4f);
            g->drawImage(islandIcon);
            g->popTransform();
        }
        g->setColorizationEnabled(true);
        g->setColor(kWhite);
        g->translate(40 * a, 0);
        // A disabled button is drawn without its image, so its name is not fitted to one; 1.25
        // within the 0.7 shrink comes to about 0.88.
        if (font) font->drawString(g, nameText, isEnabled() ? nameScale(1.1f, 0.6f) : 1.25f);
        g->setColorizationEnabled(false);
    } else {
        g->translate(-15 * a, 0);
        if (font) font->drawString(g, newProfileText, 1.1f);
    }
    g->popTransform();
    g->popDebug();
}

void ProfileGizmo::drawMouseOver(Dez::Graphics* g, Dez::Camera* camera) {
    g->pushDebug("ProfileGizmo");
    const float a = Rez::instance()->model->getBaseZoom() * getScale().x;
    beginLook(g, camera, a, true);
    if (profile()) {
        g->translate(-90 * a, 0);
        if (islandIcon) {
            g->pushTransform();
            if (!isEnabled()) g->preScale(0.7f, 0.7f);
            g->drawImage(islandIcon);
            g->popTransform();
        }
        g->setColorizationEnabled(true);
        g->setColor(kWhite);
        g->translate(75 * a, -40 * a);
        if (font) font->drawString(g, nameText, nameScale(1.1f, 0.5f));
        g->setColor(kGrey);
        g->translate(0, 32 * a);
        const float gap = std::floor(10 * a);
        const float countWidth = font ? font->drawString(g, ballCountText, 1.1f) : 0.0f;
        g->translate((countWidth + gap) * a, 0);
        if (font) font->drawString(g, ballCountLabel, 0.65f);
        // Moves back by the width just added, so the time starts at the same left edge as the ball
        // count, 25 units lower.
        g->translate(-(countWidth + gap) * a, 25 * a);
        const float timeWidth = font ? font->drawString(g, timePlayedText, 0.8f) : 0.0f;
        g->translate((timeWidth + gap) * a, 0);
        if (font) font->drawString(g, timePlayedLabel, 0.65f);
        g->setColorizationEnabled(false);
    } else {
        g->translate(-15 * a, 0);
        if (font) font->drawString(g, newProfileText, 1.1f);
    }
    g->popTransform();
    g->popDebug();
}
