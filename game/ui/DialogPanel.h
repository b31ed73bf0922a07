#pragma once

#include <string>

#include "engine/scene/SceneObject.h"

namespace Dez {
class Scene;
}

// The part of a dialog that takes every click: while it is in a scene, every
// button of that scene that a click reaches only after it rests (drawn as a
// disabled one), since no click can reach it; once it leaves, those buttons
// look as they did. Buttons in front of it stay live. It holds the buttons
// under a key of its own, so nested dialogs let go of their own holds only,
// and it never touches a button's enabled state, which stays the game's.
class DialogPanel : public Dez::SceneObject {
public:
    DialogPanel(const std::string& id, float depth);

    void handleAdd(Dez::Scene* added) override;
    void handleRemove(Dez::Scene* removed) override;

private:
    unsigned key;
};
