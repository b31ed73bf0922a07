#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/LabelGizmo.h"

namespace Dez {
class SceneObject;
}

// The labels that map pop-ups hang under their buttons: "FONT_OUTLINE_18" at
// depth 0, transient (never copied with the scene), anchored to the button
// without following its rotation, in the level's text colour.
class MapText {
public:
    static std::unique_ptr<Dez::LabelGizmo> makeLabel(Dez::SceneObject* anchor, float x, float y,
                                                      Dez::LabelGizmo::AlignmentH h, Dez::LabelGizmo::AlignmentV v);
    // The text colour of the current flow state's level. Levels do not carry
    // their file's "textcolor" yet, so this is that setting's default, white.
    static uint32_t levelTextColor() { return 0xFFFFFFFFu; }
};
