/*
 * Shows a titled message with up to two buttons, built from parts that the pop-up owns and lends
 * to its scene. The constructor makes the parts and then places them with layout(). Joining a
 * scene lets the panel hold the buttons behind it before the pop-up's own parts are added; leaving
 * undoes this in reverse. A modal pop-up also pauses the controller and disables the level's
 * buttons for as long as it is in the scene.
 */
#include "game/ui/PopupGizmo.h"

#include "engine/core/Rect.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "game/flow/Controller.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"

namespace {

constexpr float kDepth = 10.0f;
// One above the pop-up's own depth, to keep the parts apart from the picture.
constexpr float kPartDepth = 11.0f;
constexpr float kButtonX = 205.0f;  // pixels of the unscaled popup
constexpr float kButtonGap = 20.0f;  // pixels of the unscaled popup

Dez::Font* consoleFont() {
    Dez::ResourceManager* resources = Dez::Environment::instance()->getResourceManager();
    return resources ? resources->getFont("FONT_CONSOLE") : nullptr;
}

int halfWidth(Dez::Image* image) {
    return image ? image->getWidth() / 2 : 0;
}

// While a modal panel holds the input, the level's retry button must not
// restart the level behind it, and its menu button, which the held input
// leaves without an answer, rests as well. A panel taken down with its level
// may find a button already gone from the scene, and then leaves it alone.
void setLevelButtonsEnabled(bool enabled) {
    // Any link in this chain may be null, as when no level is loaded; then no button is touched.
    Model* model = Rez::instance()->model;
    LevelModel* level = model ? model->getLevelModel() : nullptr;
    Dez::Scene* scene = level ? level->getScene() : nullptr;
    for (Dez::ButtonGizmo* button : {level ? level->retryButton : nullptr, level ? level->menuButton : nullptr}) {
        if (scene && button && scene->containsObject(button)) button->setEnabled(enabled);
    }
}

}  // namespace

PopupGizmo::PopupGizmo(const std::string& id, const Dez::UString& title, const Dez::UString& body,
                       Dez::Image* button1Up, Dez::Image* button1Over, const Dez::UString& button1Text,
                       const std::string& button1Message, Dez::Image* button2Up, Dez::Image* button2Over,
                       const Dez::UString& button2Text, const std::string& button2Message, bool modal)
    : DialogPanel(id, kDepth), image(Dez::Environment::getImage("IMAGE_GLOBAL_POPUP_GIZMO")), modal(modal) {
    setContext(CONTEXT_SCREEN);
    overlay2 = true;
    // Much larger than the picture, so that clicks beside it land on the pop-up too.
    setBoundary(std::make_unique<RozAva::Rect>(0, 0, 99999, 99999, true));
    titleLabel = std::make_unique<Dez::LabelGizmo>("", consoleFont(), kPartDepth);
    titleLabel->setText(title);
    makePart(*titleLabel);
    bodyLabel = std::make_unique<Dez::LabelGizmo>("", consoleFont(), kPartDepth);
    bodyLabel->setText(body);
    makePart(*bodyLabel);
    // An up image decides whether a button exists at all; layout() relies on this when it reads
    // the image's width.
    if (button1Up) button1 = makeButton("popupbutton1", button1Up, button1Over, button1Text, button1Message);
    if (button2Up) button2 = makeButton("popupbutton2", button2Up, button2Over, button2Text, button2Message);
    // Last, because it positions and scales the parts made above.
    layout();
}

// Removal has to happen in this destructor: once a base destructor runs, virtual calls no longer
// reach this class's handleRemove, which resumes the controller.
PopupGizmo::~PopupGizmo() {
    // The parts are anchored to the pop-up: they leave any scene with it.
    if (scene) (void)scene->removeObject(this);
}

std::unique_ptr<Dez::ButtonGizmo> PopupGizmo::makeButton(const std::string& buttonId, Dez::Image* up,
                                                         Dez::Image* over, const Dez::UString& text,
                                                         const std::string& message) {
    auto button = std::make_unique<Dez::ButtonGizmo>(buttonId, kPartDepth, up, over, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr);
    button->fireMessage = message;
    makePart(*button);
    // Without the font the button still works, but carries no text.
    if (Dez::Font* font = consoleFont()) {
        button->setFont(font);
        button->setText(text);
        button->setTextScale(1.5f);
    }
    return button;
}

void PopupGizmo::makePart(Dez::SceneObject& part) {
    part.setContext(CONTEXT_SCREEN);
    part.overlay2 = true;
    part.setAnchor(this, true);
}

// Offsets are in pixels of the unscaled pop-up and multiplied by the scale, so the parts keep
// their places on the picture at any size.
void PopupGizmo::layout() {
    const float s = scale;
    setPosition(float(Dez::Environment::screenWidth() / 2), float(Dez::Environment::screenHeight()) * yFactor / 2);
    titleLabel->setPosition(-200 * s, -130 * s);
    titleLabel->setScale(1.5f * s);
    titleLabel->setWrapWidth(int(400 * s * 1.1f));
    bodyLabel->setPosition(-200 * s, -70 * s);
    bodyLabel->setScale(1.2750001f * s);
    bodyLabel->setWrapWidth(int(400 * s));
    // Buttons are laid out from the right. If the first is 100 wide its x is 205 - 50 = 155, and
    // x0 becomes 205 - 120 = 85; a second one 80 wide then gets 85 - 40 = 45, which leaves the 20
    // pixel gap. Without a first button, the second takes the place at 205.
    float x0 = kButtonX;
    if (button1) {
        button1->setPosition(float(kButtonX - halfWidth(button1->upImage)) * s, 130 * s);
        button1->setScale(s, s);
        x0 = kButtonX - float(button1->upImage->getWidth() + kButtonGap);
    }
    if (button2) {
        button2->setPosition(float(x0 - halfWidth(button2->upImage)) * s, 130 * s);
        button2->setScale(s, s);
    }
}

void PopupGizmo::draw(Dez::Graphics* g, Dez::Camera*) {
    if (!image) return;
    g->pushDebug("PopupGizmo");
    g->pushTransform();
    g->scale(scale, scale);
    g->translate(float(Dez::Environment::screenWidth() / 2), float(Dez::Environment::screenHeight() / 2) * yFactor);
    g->drawImage(image);
    g->popTransform();
    g->popDebug();
}

void PopupGizmo::handleAdd(Dez::Scene* added) {
    // Must come before the parts are added: it goes through the buttons already in the scene, and
    // the pop-up's own are not to be among them.
    DialogPanel::handleAdd(added);
    if (modal) {
        if (Controller* controller = Rez::instance()->getController()) controller->pause();
        setLevelButtonsEnabled(false);
    }
    Dez::Environment::playSound("SOUND_GLOBAL_DIALOG", false, 1.0f);
    added->addObjectUnowned(*titleLabel);
    added->addObjectUnowned(*bodyLabel);
    if (button1) added->addObjectUnowned(*button1);
    if (button2) added->addObjectUnowned(*button2);
}

void PopupGizmo::handleRemove(Dez::Scene* removed) {
    if (modal) {
        // Pairs with the pause() in handleAdd, so both depend on the same modal flag.
        if (Controller* controller = Rez::instance()->getController()) controller->resume();
        setLevelButtonsEnabled(true);
    }
    // The casts give the four parts one pointer type for the list; a button that was not made is
    // null and skipped.
    for (Dez::SceneObject* part : {static_cast<Dez::SceneObject*>(titleLabel.get()),
                                   static_cast<Dez::SceneObject*>(bodyLabel.get()),
                                   static_cast<Dez::SceneObject*>(button1.get()),
                                   static_cast<Dez::SceneObject*>(button2.get())}) {
        if (part) (void)removed->removeObject(part);
    }
    // The base class goes last, releasing its holds on the buttons that remain in the scene.
    DialogPanel::handleRemove(removed);
}
