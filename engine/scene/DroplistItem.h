#pragma once

#include <string>

#include "engine/scene/ButtonGizmo.h"

namespace Dez {

class DroplistGizmo;

// One entry of a drop-down list: a text-only button, white normally and green
// under the pointer. A release on it selects it in its list; the button's own
// release handling does not run, so it sends no fire message.
class DroplistItem : public ButtonGizmo {
public:
    DroplistItem(const std::string& id, DroplistGizmo* list, const UString& text, Font* font);
    ~DroplistItem() override = default;

    void mouseEnter(Mouse* mouse) override;
    void mouseLeave(Mouse* mouse) override;
    void mouseUp(Mouse* mouse, const RozAva::Vector2& p, int button) override;

    bool isMouseOver() const;
    // The font's width of the text, times the entry's x scale.
    float getTextWidth() const;
    DroplistGizmo* getList() const { return list; }

private:
    DroplistGizmo* list;
    bool mouseOver[4] = {};
};

}  // namespace Dez
