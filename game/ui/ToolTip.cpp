/*
 * Draws a button's tooltip text in a label that exists only while the tooltip is in a scene.
 * handleAdd() finds the button by its id and builds the label from it, tick() advances the pop-in,
 * draw() wraps the label in the pop-in's transform, and handleRemove() drops the label.
 */
#include "game/ui/ToolTip.h"

#include "engine/core/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "game/ui/MapText.h"

ToolTip::ToolTip(const std::string& id, const std::string& buttonId) : SceneObject(id, 0.0f), buttonId(buttonId) {}

ToolTip::ToolTip(const ToolTip& other) : SceneObject(other), buttonId(other.buttonId) {}

ToolTip::~ToolTip() = default;

std::unique_ptr<RozAva::Cloneable> ToolTip::clone(CopyMap* map) {
    return recorded(std::unique_ptr<ToolTip>(new ToolTip(*this)), map);
}

void ToolTip::handleAdd(Dez::Scene* added) {
    SceneObject::handleAdd(added);
    popIn.start();
    // The button has to be in the scene before its tooltip, because it is looked up only here. Its
    // text and overlay flags are read here too, so later changes to them show only after the
    // tooltip is added again.
    auto* button = dynamic_cast<Dez::ButtonGizmo*>(added->getObjectById(buttonId));
    if (!button) {
        // Without its button a tooltip has nothing to say and nowhere to be.
        RozAva::debugLog("tooltip '%s': no button '%s' in its scene\n", id.c_str(), buttonId.c_str());
        return;
    }
    overlay = button->overlay;
    overlay2 = button->overlay2;
    label = MapText::makeLabel(button, 0.0f, 5.0f, Dez::LabelGizmo::ALIGN_CENTER, Dez::LabelGizmo::VALIGN_BOTTOM);
    label->overlay2 = true;
    label->setContext(context);
    label->setText(button->tooltip);
}

void ToolTip::handleRemove(Dez::Scene* removed) {
    label.reset();
    popIn.stop();
    SceneObject::handleRemove(removed);
}

bool ToolTip::tick() {
    popIn.step();
    return false;
}

void ToolTip::draw(Dez::Graphics* g, Dez::Camera* camera) {
    if (!popIn.isDrawn() || !label) return;
    g->pushTransform();
    popIn.apply(g);
    label->draw(g, camera);
    g->popTransform();
}
