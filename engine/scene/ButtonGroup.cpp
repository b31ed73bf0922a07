/*
 * Keeps a list of borrowed buttons, passes enabling and visibility on to them, and enlarges them
 * near a pointer. setOsxParams() builds the distance curve that tick() evaluates; until then, or
 * while the group is disabled, tick() holds each button at scale 1 without glow. Copying a group
 * copies the pointers, and remap() then has to swap them for the copied buttons, leaving null
 * slots that the loops skip.
 */
#include "engine/scene/ButtonGroup.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/platform/Environment.h"
#include "engine/platform/Mouse.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"

namespace Dez {

namespace {

constexpr int kPointers = 4;

}  // namespace

ButtonGroup::ButtonGroup(const std::string& id) : SceneObject(id, 0.0f) {}

ButtonGroup::ButtonGroup(const ButtonGroup& other)
    : SceneObject(other), maxScale(other.maxScale), radius(other.radius), buttons(other.buttons), enabled(other.enabled) {
    // The curve is held by a unique_ptr and can't be copied, so it is rebuilt; maxScale differs
    // from 1 only once setOsxParams() has run.
    if (maxScale != 1.0f) magnify = std::make_unique<RozAva::SmoothTransitionFunction>(0.0f, radius, maxScale, 1.0f);
}

std::unique_ptr<RozAva::Cloneable> ButtonGroup::clone(CopyMap* map) {
    return recorded(std::make_unique<ButtonGroup>(*this), map);
}

void ButtonGroup::remap(CopyMap& map) {
    SceneObject::remap(map);
    for (ButtonGizmo*& button : buttons) {
        auto found = map.find(button);
        button = found == map.end() ? nullptr : dynamic_cast<ButtonGizmo*>(found->second);
    }
}

void ButtonGroup::add(ButtonGizmo* button) {
    buttons.push_back(button);
}

void ButtonGroup::remove(ButtonGizmo* button) {
    auto found = std::find(buttons.begin(), buttons.end(), button);
    // Takes out one entry: a button added twice stays in the group once.
    if (found != buttons.end()) buttons.erase(found);
}

void ButtonGroup::setEnabled(bool value) {
    enabled = value;
    for (ButtonGizmo* button : buttons) {
        if (button) button->setEnabled(value);
    }
}

void ButtonGroup::setVisible(bool value) {
    SceneObject::setVisible(value);
    for (ButtonGizmo* button : buttons) {
        if (button) button->setVisible(value);
    }
}

void ButtonGroup::setOsxParams(float newRadius, float newMaxScale) {
    // Returns before touching anything, so a curve set up earlier stays in force.
    if (newMaxScale == 1.0f) return;
    radius = newRadius;
    maxScale = newMaxScale;
    magnify = std::make_unique<RozAva::SmoothTransitionFunction>(0.0f, radius, maxScale, 1.0f);
}

// FLT_MAX when no pointer is enabled and inside the window.
float ButtonGroup::distanceToNearestPointer(ButtonGizmo* button) {
    Environment* environment = Environment::instance();
    float nearest = FLT_MAX;
    if (!environment) return nearest;
    const RozAva::Vector2 at = button->getPosition();
    const bool inWorld = button->getContext() == CONTEXT_WORLD && scene;
    for (int i = 0; i < kPointers; ++i) {
        Mouse* mouse = environment->getMouse(i);
        if (!mouse || !mouse->isEnabled() || !mouse->isInBounds()) continue;
        RozAva::Vector2 p = mouse->getPosition();
        // Brings the pointer into the plane of the button's depth, so that the distance comes out
        // in world units.
        if (inWorld) p = scene->getCamera()->screenToWorld(p, button->getDepth());
        const float dx = p.x - at.x;
        const float dy = p.y - at.y;
        nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
    }
    return nearest;
}

bool ButtonGroup::tick() {
    SceneObject::tick();
    for (size_t i = 0; i < buttons.size(); ++i) {
        ButtonGizmo* button = buttons[i];
        if (!button) continue;
        if (!magnify || !enabled) {
            button->setSecondaryScale(1.0f, 1.0f);
            button->glow = 0.0f;
            continue;
        }
        const float d = distanceToNearestPointer(button);
        float s = 1.0f;
        button->glow = 0.0f;
        if (magnify->canEval(d)) {
            s = magnify->eval(d);
            // Fades linearly with distance: with radius 100, a pointer 25 away gives 0.75. A
            // radius of 0 can't be divided by, so it gives full glow.
            button->glow = radius > 0.0f ? 1.0f - d / radius : 1.0f;
        }
        button->setSecondaryScale(s, s);
    }
    return false;
}

}  // namespace Dez
