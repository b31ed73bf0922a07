/*
 * Looks the object up when the step runs, so one added after construction is still found;
 * cancelling applies the change too.
 */
#include "game/flow/VisibilitySetter.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

VisibilitySetter::VisibilitySetter(Dez::Scene* scene, const std::string& id, bool visible)
    : scene(scene), id(id), visible(visible) {}

bool VisibilitySetter::tick() {
    cancel();
    return true;
}

void VisibilitySetter::cancel() {
    if (Dez::SceneObject* object = scene->getObjectById(id)) object->setVisible(visible);
}
