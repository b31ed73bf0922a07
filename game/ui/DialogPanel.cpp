/*
 * Puts a keyed hold on the buttons a click would reach after the panel when it joins a scene, and
 * releases that key from the scene's buttons when it leaves.
 */
#include "game/ui/DialogPanel.h"

#include <atomic>

#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Scene.h"

namespace {

// Gives 1, then 2 and so on; atomic, so panels made on different threads get different keys.
unsigned nextKey() {
    static std::atomic<unsigned> last{0};
    return ++last;
}

}  // namespace

DialogPanel::DialogPanel(const std::string& id, float depth) : SceneObject(id, depth), key(nextKey()) {}

void DialogPanel::handleAdd(Dez::Scene* added) {
    SceneObject::handleAdd(added);
    for (Dez::SceneObject* object : added->getObjects()) {
        auto* button = dynamic_cast<Dez::ButtonGizmo*>(object);
        if (button && added->reachedBefore(this, button)) button->hold(key);
    }
}

// Only the buttons still in the scene: one that left it was let go then.
void DialogPanel::handleRemove(Dez::Scene* removed) {
    for (Dez::SceneObject* object : removed->getObjects()) {
        if (auto* button = dynamic_cast<Dez::ButtonGizmo*>(object)) button->release(key);
    }
    SceneObject::handleRemove(removed);
}
