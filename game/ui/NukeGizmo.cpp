/*
 * Runs a cover over a button as a progress value from 0, closed, to 1, open. openNukeCover() and
 * closeNukeCover() only set the direction, the first button changes and the sounds; tick() moves
 * the progress and reveals the matching cover button at the end of the travel, and draw() derives
 * the flip from the same value. The buttons are separate scene objects that join and leave with
 * the gizmo. A copy borrows the original's buttons until remap() finds their copies.
 */
#include "game/ui/NukeGizmo.h"

#include <cmath>

#include "engine/core/Downcast.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/flow/Rez.h"

namespace {

// From closed, progress goes 0.15, 0.30 and so on to 0.90, and the seventh update passes 1 and is
// clamped.
constexpr float kOpenStep = 0.15f;  // share of the cover's travel, each update
constexpr float kCloseStep = 0.2f;  // share of the cover's travel, each update
constexpr float kGlowDegreesPerSecond = -20.0f;
constexpr float kGlowScale = 4.0f;

std::unique_ptr<Dez::ButtonGizmo> makeButton(float depth, const char* up, const char* over, const char* message,
                                             float x, bool visible, NukeGizmo* anchor) {
    auto button = std::make_unique<Dez::ButtonGizmo>("", depth, Dez::Environment::getImage(up),
                                                     Dez::Environment::getImage(over), nullptr, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr);
    button->fireMessage = message;
    button->fireOnMouseDown = true;
    button->setAnchor(anchor, true);
    button->setPosition(x, 0.0f);
    button->setVisible(visible);
    return button;
}

// Swaps a pointer to an original for one to its copy. A missing entry leaves the pointer alone and
// clears allFound, which is never set back, so one flag serves several calls.
template <typename T>
void remapTo(T*& pointer, RozAva::Cloneable::CopyMap& map, bool& allFound) {
    auto found = map.find(pointer);
    if (found == map.end()) {
        allFound = false;
        return;
    }
    pointer = static_cast<T*>(found->second);
}

// The scene's copy owns the copied buttons; the gizmo's copy takes them over
// where they are.
std::unique_ptr<Dez::ButtonGizmo> takeOver(Dez::ButtonGizmo* button) {
    Dez::Scene* in = button->getScene();
    return in ? RozAva::downcast<Dez::ButtonGizmo>(in->disownObject(button)) : nullptr;
}

}  // namespace

NukeGizmo::NukeGizmo(const std::string& id) : Dez::SceneObject(id, kDepth) {
    // The starting visibility matches progress 0: only the button that opens the cover can be
    // seen.
    ownedCoverDownButton = makeButton(2.0f, "IMAGE_GLOBAL_NUKE_COVER_DOWN", "IMAGE_GLOBAL_NUKE_COVER_DOWN_OVER",
                                      "close_nuke_cover", -60.0f, false, this);
    ownedCoverUpButton = makeButton(2.0f, "IMAGE_GLOBAL_NUKE_COVER_UP", "IMAGE_GLOBAL_NUKE_COVER_OVER",
                                    "open_nuke_cover", 0.0f, true, this);
    ownedNukeButton = makeButton(3.0f, "IMAGE_GLOBAL_NUKE_UP", "IMAGE_GLOBAL_NUKE_OVER", "nuke_kezc_tower", 0.0f,
                                 false, this);
    coverDownButton = ownedCoverDownButton.get();
    coverUpButton = ownedCoverUpButton.get();
    nukeButton = ownedNukeButton.get();
    glowImage = Dez::Environment::getImage("IMAGE_GLOBAL_BURSTFADED");
    coverDownImage = Dez::Environment::getImage("IMAGE_GLOBAL_NUKE_COVER_DOWN");
    coverUpImage = Dez::Environment::getImage("IMAGE_GLOBAL_NUKE_COVER_UP");
}

// The owning pointers stay empty, which is how remap() recognises a copy that has not taken over
// its buttons.
NukeGizmo::NukeGizmo(const NukeGizmo& other)
    : Dez::SceneObject(other),
      coverDownButton(other.coverDownButton),
      coverUpButton(other.coverUpButton),
      nukeButton(other.nukeButton),
      glowImage(other.glowImage),
      coverDownImage(other.coverDownImage),
      coverUpImage(other.coverUpImage) {}

// A copy that was never remapped owns nothing here, so the shared buttons outlive it.
NukeGizmo::~NukeGizmo() {
    ownedCoverDownButton.reset();
    ownedCoverUpButton.reset();
    ownedNukeButton.reset();
}

std::unique_ptr<RozAva::Cloneable> NukeGizmo::clone(CopyMap* map) {
    return recorded(std::unique_ptr<NukeGizmo>(new NukeGizmo(*this)), map);
}

void NukeGizmo::remap(CopyMap& map) {
    Dez::SceneObject::remap(map);
    // An original, or a copy already remapped, owns its buttons and must not be pointed elsewhere.
    if (ownedCoverDownButton) return;
    bool allFound = true;
    remapTo(coverDownButton, map, allFound);
    remapTo(coverUpButton, map, allFound);
    remapTo(nukeButton, map, allFound);
    // Ownership is all or nothing: with one button missing from the map, none is taken over.
    if (!allFound) return;
    ownedCoverDownButton = takeOver(coverDownButton);
    ownedCoverUpButton = takeOver(coverUpButton);
    ownedNukeButton = takeOver(nukeButton);
}

// Buttons already in a scene are the original's, still shared by a copy that
// has not been remapped yet: the copy's scene gets the buttons' own copies.
void NukeGizmo::handleAdd(Dez::Scene* added) {
    Dez::SceneObject::handleAdd(added);
    for (Dez::ButtonGizmo* button : {coverUpButton, coverDownButton, nukeButton}) {
        if (!button->getScene()) added->addObjectUnowned(*button);
    }
}

void NukeGizmo::handleRemove(Dez::Scene* removed) {
    for (Dez::ButtonGizmo* button : {coverUpButton, coverDownButton, nukeButton}) {
        // The scene test leaves alone buttons that belong to another scene, as an original's do
        // while a copy still shares them.
        if (button->getScene() == removed) (void)removed->removeObject(button);
    }
    Dez::SceneObject::handleRemove(removed);
}

void NukeGizmo::openNukeCover() {
    // The exact comparison works because tick() assigns 1.0f itself on arrival. A call during
    // closing passes the test and turns the cover back from where it is.
    if (coverProgress == 1.0f) return;
    opening = true;
    closing = false;
    coverUpButton->setVisible(false);
    nukeButton->setVisible(true);
    Dez::Environment::playSound("SOUND_GLOBAL_NUKE_COVER_OPEN", false, 1.0f);
    Dez::Environment::playSound("SOUND_GLOBAL_NUKE_LOOP", true, 1.0f);
}

void NukeGizmo::closeNukeCover() {
    if (coverProgress == 0.0f) return;
    closing = true;
    opening = false;
    coverDownButton->setVisible(false);
    Dez::Environment::playSound("SOUND_GLOBAL_NUKE_COVER_CLOSE", false, 1.0f);
    Dez::Environment::stopSound("SOUND_GLOBAL_NUKE_LOOP");
}

bool NukeGizmo::tick() {
    if (opening) {
        coverProgress += kOpenStep;
        if (coverProgress >= 1.0f) {
            coverProgress = 1.0f;
            opening = false;
            // Shown only on arrival, because during the travel draw() paints the moving cover in
            // its place.
            coverDownButton->setVisible(true);
        }
    }
    if (closing) {
        coverProgress -= kCloseStep;
        if (coverProgress <= 0.0f) {
            coverProgress = 0.0f;
            closing = false;
            coverUpButton->setVisible(true);
            // The nuke button stays visible until the cover is fully shut, so the glow also lasts
            // through the closing flip.
            nukeButton->setVisible(false);
        }
    }
    return false;
}

void NukeGizmo::draw(Dez::Graphics* g, Dez::Camera* camera) {
    if (!camera) return;
    g->pushDebug("NukeGizmo");
    const RozAva::Vector2 s = camera->worldToScreen(getPosition(), depth);
    if (opening || closing) drawFlip(g, s.x, s.y);
    if (nukeButton->isVisible()) drawGlow(g, s.x, s.y);
    g->popDebug();
}

void NukeGizmo::drawFlip(Dez::Graphics* g, float sx, float sy) {
    // The picture changes at the halfway point, where the width is close to zero and the swap
    // shows least.
    Dez::Image* image = coverProgress > 0.5f ? coverDownImage : coverUpImage;
    if (!image) return;
    g->pushTransform();
    // The width factor falls from 1 at progress 0 to 0 at 0.5 and rises to 1 again. At 0.75 it is
    // 0.5, and the shift below is three quarters of the image width to the left.
    g->scale(std::fabs(coverProgress - 0.5f) * 2.0f, 1.0f);
    g->translate(-float(image->getWidth()) * coverProgress, 0.0f);
    g->translate(sx, sy);
    g->drawImage(image);
    g->popTransform();
}

void NukeGizmo::drawGlow(Dez::Graphics* g, float sx, float sy) {
    if (!glowImage) return;
    g->setColorizationEnabled(true);
    g->setColor(0xFFFF0000u);
    g->setDrawMode(Dez::Graphics::DRAWMODE_ADDITIVE);
    g->pushTransform();
    // The angle comes from the app time, so no state is kept: -20 degrees a second makes a full
    // turn in 18 seconds.
    g->rotateDeg(kGlowDegreesPerSecond * Rez::instance()->getAppTime());
    g->scale(kGlowScale, kGlowScale);
    g->translate(sx, sy);
    g->drawImage(glowImage);
    g->popTransform();
    // Mode and colorization are put back, or whatever is drawn next would come out additive and
    // red.
    g->setDrawMode(Dez::Graphics::DRAWMODE_NORMAL);
    g->setColorizationEnabled(false);
}
