/*
 * Builds a label for a map pop-up and hands its ownership to the caller, who still has to give it
 * a text.
 */
#include "game/ui/MapText.h"

#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/SceneObject.h"

std::unique_ptr<Dez::LabelGizmo> MapText::makeLabel(Dez::SceneObject* anchor, float x, float y,
                                                    Dez::LabelGizmo::AlignmentH h, Dez::LabelGizmo::AlignmentV v) {
    Dez::ResourceManager* resources = Dez::Environment::instance()->getResourceManager();
    // Without a resource manager the label gets a null font, but it is still made, so the result
    // is never null.
    auto label = std::make_unique<Dez::LabelGizmo>("", resources ? resources->getFont("FONT_OUTLINE_18") : nullptr,
                                                   0.0f);
    label->setAlignment(h, v);
    label->setTransient(true);
    label->setAnchor(anchor, false);
    label->setPosition(x, y);
    label->setColor(levelTextColor());
    return label;
}
