#include "engine/scene/DroplistItem.h"

#include <algorithm>

#include "engine/graphics/Font.h"
#include "engine/platform/Mouse.h"
#include "engine/scene/DroplistGizmo.h"

namespace Dez {

namespace {

const uint32_t kWhite = 0xFFFFFFFFu;
const uint32_t kGreen = 0xFF00FF00u;

int itemMouseSlot(Mouse* mouse) {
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
    // The list is never copied with its scene, so neither are its entries: a
    // copied entry would be a loose button pointing at the original list.
    setTransient(true);
}

void DroplistItem::mouseEnter(Mouse* mouse) {
    ButtonGizmo::mouseEnter(mouse);
    mouseOver[itemMouseSlot(mouse)] = true;
}

void DroplistItem::mouseLeave(Mouse* mouse) {
    ButtonGizmo::mouseLeave(mouse);
    mouseOver[itemMouseSlot(mouse)] = false;
}

// The select message may clear the list and so delete this entry: nothing of
// the entry is read once it has gone out.
void DroplistItem::mouseUp(Mouse*, const RozAva::Vector2&, int) {
    DroplistGizmo* owner = list;
    if (!owner->selectionAllowed()) return;
    owner->setSelectedItem(this);
    owner->setExtended(false);
}

float DroplistItem::getTextWidth() const {
    Font* textFont = getFont();
    return textFont ? float(textFont->getStringWidth(getText())) * getScale().x : 0.0f;
}

bool DroplistItem::isMouseOver() const {
    return std::any_of(std::begin(mouseOver), std::end(mouseOver), [](bool over) { return over; });
}

}  // namespace Dez
