/*
 * Draws a level's name, figure and caption at that level's map button, growing and shrinking with
 * the shared pop-in. Joining a scene looks up the button and builds the labels, show() fills them
 * from the current profile, tick() moves the pop-in and draw() paints them by hand, as they are
 * never added to the scene. show() has to come after handleAdd to have labels to fill, and
 * handleAdd also resets the pop-in to hidden.
 */
#include "game/ui/LevelInfoGizmo.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/LabelGizmo.h"
#include "game/flow/IslandLevelMarker.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"
#include "game/ui/MapText.h"

namespace {

Dez::UString stringOf(const char* key) {
    Dez::ResourceManager* resources = Dez::Environment::instance()->getResourceManager();
    return resources ? resources->getString(key) : Dez::UString();
}

PlayerProfile* currentProfile() {
    PlayerProfileFactory* factory = PlayerProfileFactory::instance();
    return factory ? factory->getMostRecentPlayerProfile() : nullptr;
}

}  // namespace

LevelInfoGizmo::LevelInfoGizmo(const std::string& id, IslandLevelMarker* levelMarker)
    : SceneObject(id, 0.0f), levelMarker(levelMarker) {
    overlay2 = true;
}

// The copy shares the marker but starts without labels and with a fresh pop-in; its own handleAdd
// supplies both.
LevelInfoGizmo::LevelInfoGizmo(const LevelInfoGizmo& other) : SceneObject(other), levelMarker(other.levelMarker) {}

LevelInfoGizmo::~LevelInfoGizmo() = default;

std::unique_ptr<RozAva::Cloneable> LevelInfoGizmo::clone(CopyMap* map) {
    return recorded(std::unique_ptr<LevelInfoGizmo>(new LevelInfoGizmo(*this)), map);
}

void LevelInfoGizmo::handleAdd(Dez::Scene* added) {
    SceneObject::handleAdd(added);
    popIn.start();
    Dez::ButtonGizmo* button = levelMarker ? Rez::instance()->model->getLevelButton(levelMarker->getId()) : nullptr;
    if (!button) {
        RozAva::debugLog("level pop-up '%s': no level button to show it at\n", id.c_str());
        // The labels stay null here. They are made and dropped together, so show() and draw() test
        // nameLabel for all three.
        return;
    }
    using Label = Dez::LabelGizmo;
    nameLabel = MapText::makeLabel(button, 0.0f, 5.0f, Label::ALIGN_CENTER, Label::VALIGN_BOTTOM);
    nameLabel->setText(levelMarker->getName());
    figureLabel = MapText::makeLabel(button, -20.0f, -20.0f, Label::ALIGN_RIGHT, Label::VALIGN_MIDDLE);
    figureLabel->setText(Dez::UString("0"));
    figureLabel->setVisible(false);
    captionLabel = MapText::makeLabel(button, -10.0f, -15.0f, Label::ALIGN_LEFT, Label::VALIGN_MIDDLE);
    captionLabel->setText(stringOf("LEVEL_DISPLAY_COLLECTED"));
    captionLabel->setVisible(false);
    for (Label* label : {nameLabel.get(), figureLabel.get(), captionLabel.get()}) {
        label->overlay = true;
        label->setContext(button->getContext());
    }
}

void LevelInfoGizmo::handleRemove(Dez::Scene* removed) {
    nameLabel.reset();
    figureLabel.reset();
    captionLabel.reset();
    popIn.stop();
    SceneObject::handleRemove(removed);
}

void LevelInfoGizmo::show() {
    // Set before the label test, so isShown() reports the request even when there was no button to
    // attach to.
    popIn.setShown(true);
    if (!nameLabel) return;
    // Clears what an earlier show() left, since several paths below return without setting a
    // figure or caption.
    captionLabel->setVisible(false);
    figureLabel->setVisible(false);
    PlayerProfile* profile = currentProfile();
    if (!profile) return;
    // The marker cannot be null here: labels exist only if handleAdd found a button through it.
    const std::string& levelId = levelMarker->getId();
    if (levelId == "cotm" && profile->isCotmDestroyed()) nameLabel->setText(stringOf("CENTER_OF_MOON_D_NAME"));
    // The observatory is a place to look from, not a level to score.
    if (levelId == "ObservatoryObservationStation") return;
    // Balls win over moves: 12 balls and 30 moves show 12 as collected, 0 balls and 30 moves show
    // 30 as moves, and with neither the name stands alone. A skip counts only while the level is
    // not complete.
    if (profile->isLevelComplete(levelId)) {
        if (profile->getLevelStatBalls(levelId) >= 1) {
            showFigure(profile->getLevelStatBalls(levelId), "LEVEL_DISPLAY_COLLECTED");
        } else if (profile->getLevelStatMoves(levelId) >= 1) {
            showFigure(profile->getLevelStatMoves(levelId), "LEVEL_DISPLAY_MOVES");
        }
    } else if (profile->isLevelSkipped(levelId)) {
        captionLabel->setText(stringOf("LEVEL_DISPLAY_SKIPPED"));
        captionLabel->setVisible(true);
    }
}

void LevelInfoGizmo::showFigure(int figure, const char* captionKey) {
    figureLabel->setText(Dez::UString(std::to_string(figure).c_str()));
    figureLabel->setVisible(true);
    captionLabel->setText(stringOf(captionKey));
    captionLabel->setVisible(true);
}

bool LevelInfoGizmo::tick() {
    popIn.step();
    return false;
}

void LevelInfoGizmo::draw(Dez::Graphics* g, Dez::Camera* camera) {
    if (!popIn.isDrawn() || !nameLabel) return;
    const float u = Dez::Environment::instance()->getUIScaleFactor();
    drawLabel(g, camera, nameLabel.get(), u);
    drawLabel(g, camera, figureLabel.get(), 1.25f * u);
    drawLabel(g, camera, captionLabel.get(), 0.7f * u);
}

// The push and pop keep one label's scale and pop-in transform from reaching the next label.
void LevelInfoGizmo::drawLabel(Dez::Graphics* g, Dez::Camera* camera, Dez::LabelGizmo* label, float scale) {
    g->pushTransform();
    g->scale(scale, scale);
    popIn.apply(g);
    label->draw(g, camera);
    g->popTransform();
}
