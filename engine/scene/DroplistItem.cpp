#include "engine/scene/DroplistItem.h"

#include <algorithm>

#include "engine/platform/Mouse.h"
#include "engine/scene/DroplistGizmo.h"

namespace Dez {

namespace {

const uint32_t kWhite = 0xFFFFFFFFu;
const uint32_t kGreen = 0xFF00FF00u;

int mouseSlot(Mouse* mouse) {
    return mouse ? (mouse->getId() & 3) : 0;
}

}  // namespace

DroplistItem::DroplistItem(const std::string& id, DroplistGizmo* list, const UString& text, Font* font)
    : ButtonGizmo(id, list->getDepth(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      list(list) {
    setFont(font);
    setText(text);
    setContext(list->getContext());
    overlay = list->overlay;
    setTextAlignment(LabelGizmo::ALIGN_LEFT, LabelGizmo::VALIGN_MIDDLE, 5.0f);
    setTextColor(kWhite, kGreen, kGreen, kWhite, kGreen, kGreen, kGreen, kGreen);
}

void DroplistItem::mouseEnter(Mouse* mouse) {
    ButtonGizmo::mouseEnter(mouse);
    mouseOver[mouseSlot(mouse)] = true;
}

void DroplistItem::mouseLeave(Mouse* mouse) {
    ButtonGizmo::mouseLeave(mouse);
    mouseOver[mouseSlot(mouse)] = false;
}

void DroplistItem::mouseUp(Mouse*, const RozAva::Vector2&, int) {
    if (!list->selectionAllowed()) return;
    list->setSelectedItem(this);
    list->setExtended(false);
}

bool DroplistItem::isMouseOver() const {
    return std::any_of(std::begin(mouseOver), std::end(mouseOver), [](bool over) { return over; });
}

}  // namespace Dez
