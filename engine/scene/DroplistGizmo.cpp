/*
 * Lays out a list's entries, opens and closes it, decides whether a selection counts and draws the
 * list. updateItems() is the layout step behind adding, opening and closing: it places the
 * entries, sets which are visible and enabled, and gives the list's own boundary its closed size.
 * A press opens the list and stamps openTime, which setSelectedItem() checks before it accepts an
 * entry. The items vector owns the entries and the scene only refers to them, so they have to
 * leave the scene before they are destroyed.
 */
#include "engine/scene/DroplistGizmo.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Messenger.h"
#include "engine/core/Rect.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Mouse.h"
#include "engine/scene/Camera.h"
#include "engine/scene/DroplistItem.h"
#include "engine/scene/Scene.h"

namespace Dez {

namespace {

float loopClock() {
    Environment* environment = Environment::instance();
    return environment ? environment->getTime() : 0.0f;
}

int mouseSlot(Mouse* mouse) {
    // Ids wrap into the four mouseOver slots, so 1 and 5 share one; no mouse counts as slot 0.
    return mouse ? (mouse->getId() & 3) : 0;
}

// Entries above the list's position reach this far, with `sum` the height of
// all entries stacked and `last` the height of the last one.
float openOffset(DroplistGizmo::ExtendType type, float sum, float last) {
    // Three entries of 30 make sum 90 and last 30: upwards gives -60, which puts the last entry on
    // the list's position, and centred gives -45.
    if (type == DroplistGizmo::EXTEND_UP) return last - sum;
    if (type == DroplistGizmo::EXTEND_CENTERED) return -sum / 2.0f;
    return 0.0f;
}

}  // namespace

DroplistGizmo::DroplistGizmo(const std::string& id, Image* bgImage, Image* bgOverImage, Image* hintImage, float inset,
                             float depth)
    : SceneObject(id, depth), hintImage(hintImage), bgImage(bgImage), bgOverImage(bgOverImage), inset(inset) {}

DroplistGizmo::~DroplistGizmo() {
    deleteItems();
}

std::unique_ptr<RozAva::Cloneable> DroplistGizmo::clone(CopyMap*) {
    return nullptr;
}

void DroplistGizmo::remap(CopyMap&) {}

bool DroplistGizmo::tick() {
    return false;
}

RozAva::Rect* DroplistGizmo::rect() const {
    // Null until a rectangle has been set as the boundary; the width then counts as 0 and
    // contains() fails.
    return dynamic_cast<RozAva::Rect*>(boundary.get());
}

float DroplistGizmo::getWidth() const {
    RozAva::Rect* r = rect();
    return r ? r->right - r->left : 0.0f;
}

float DroplistGizmo::collapsedHeight() const {
    if (selectedIndex >= 0) return float(items[size_t(selectedIndex)]->getHeight());
    // draw() adds the inset on both sides again, so with nothing selected the closed list shows
    // its image at natural height: 40 with inset 5 gives 30 here.
    return bgImage ? float(bgImage->getHeight()) - 2.0f * inset : 0.0f;
}

float DroplistGizmo::getHeight() const {
    return collapsedHeight();
}

bool DroplistGizmo::isMouseOver() const {
    return std::any_of(std::begin(mouseOver), std::end(mouseOver), [](bool over) { return over; });
}

int DroplistGizmo::indexOf(DroplistItem* item) const {
    auto found = std::find_if(items.begin(), items.end(), [item](const auto& entry) { return entry.get() == item; });
    return found == items.end() ? -1 : int(found - items.begin());
}

// --- entries ----------------------------------------------------------------------

DroplistItem* DroplistGizmo::addItem(std::string id, const UString& text, Font* font, float scale) {
    items.push_back(std::make_unique<DroplistItem>(id, this, text, font));
    DroplistItem* item = items.back().get();
    item->setScale(scale, scale);
    item->fireOnMouseDown = false;
    item->setAnchor(this, true);
    // Layout runs before the entry enters the scene, so it arrives with a boundary and a position.
    // Without a scene it waits for handleAdd().
    updateItems();
    if (scene) scene->addObjectUnowned(*item);
    return item;
}

void DroplistGizmo::clearItems() {
    deleteItems();
    // getSelectedItem() and collapsedHeight() index the vector with this, so it may not outlast
    // the entries.
    selectedIndex = -1;
}

// Each entry leaves its scene just before it goes, one after the other.
void DroplistGizmo::deleteItems() {
    for (auto& item : items) {
        if (item->getScene()) (void)item->getScene()->removeObject(item.get());
        item.reset();
    }
    items.clear();
}

DroplistItem* DroplistGizmo::getSelectedItem() {
    return selectedIndex < 0 ? nullptr : items[size_t(selectedIndex)].get();
}

void DroplistGizmo::setExtended(bool open) {
    if (open != extended) {
        extended = open;
        updateItems();
    }
    // Restarts the delay even if the list was open already; -1 blocks selection while it is
    // closed.
    openTime = open ? loopClock() : -1.0f;
}

bool DroplistGizmo::selectionAllowed() {
    // The delay keeps the release of the opening press from selecting: opened at 10.0 with a delay
    // of 0.3, a release at 10.2 is refused and one at 10.4 counts. The comparison is strict, so
    // even a delay of 0 needs the clock to move on.
    return openTime > 0.0f && loopClock() - openTime > minSelectDelay;
}

bool DroplistGizmo::setSelectedItem(DroplistItem* item) {
    if (!selectionAllowed()) return false;
    const int index = indexOf(item);
    if (index < 0) return false;
    // Set before the message goes out, so that a receiver reads the new selection. The layout
    // isn't redone here; that happens when the caller closes the list.
    selectedIndex = index;
    if (!selectMessage.empty() && RozAva::Messenger::instance()) {
        RozAva::Messenger::instance()->sendMessage(selectMessage, nullptr, nullptr);
    }
    return true;
}

// Stacks the entries below one another; a closed list shows only its selected
// entry, at its own position and disabled so that a press reaches the list.
void DroplistGizmo::updateItems() {
    const float listW = getWidth();
    float y = 0.0f;
    float last = 0.0f;
    std::vector<DroplistItem*> stacked;
    for (size_t i = 0; i < items.size(); ++i) {
        DroplistItem* item = items[i].get();
        // Wrapping comes first because the text's height depends on it.
        item->setTextWrapWidth(int(listW));
        const float h = float(item->getTextHeight() + 15);
        // An open list stacks its selected entry with the others. Text heights of 20 and 35 make
        // entries of 35 and 50, placed at 0 and 35, and y ends at 85.
        if (int(i) != selectedIndex || extended) {
            item->setPosition(0.0f, y);
            y += h;
            item->setVisible(extended);
            item->setEnabled(true);
            stacked.push_back(item);
        } else {
            item->setPosition(0.0f, 0.0f);
            item->setVisible(true);
            item->setEnabled(false);
        }
        item->setBoundary(std::make_unique<RozAva::Rect>(0.0f, 0.0f, listW, h, false));
        last = h;
    }
    const float offset = openOffset(extendType, y, last);
    if (offset != 0.0f) {
        for (DroplistItem* item : stacked) item->addPosition(RozAva::Vector2(0.0f, offset));
    }
    // The closed size is set even while the list is open, as draw() works out the open area
    // itself. This follows the loop because collapsedHeight() asks the selected entry, whose
    // boundary was just replaced.
    setBoundary(std::make_unique<RozAva::Rect>(0.0f, 0.0f, listW, collapsedHeight(), false));
}

// --- scene and input ----------------------------------------------------------------

void DroplistGizmo::handleAdd(Scene* added) {
    SceneObject::handleAdd(added);
    for (auto& item : items) added->addObjectUnowned(*item);
}

void DroplistGizmo::handleRemove(Scene* removed) {
    SceneObject::handleRemove(removed);
    for (auto& item : items) (void)removed->removeObject(item.get());
}

bool DroplistGizmo::contains(const RozAva::Vector2& p, float margin) {
    RozAva::Rect* r = rect();
    if (!r) return false;
    const RozAva::Vector2& origin = getPosition();
    RozAva::Vector2 local(p.x - origin.x, p.y - origin.y);
    const float rotation = getRotation();
    if (rotation != 0.0f) {
        // Turns the point back by the list's rotation, so that it can be compared with the
        // unrotated rectangle.
        const double s = std::sin(-double(rotation));
        const double c = std::cos(-double(rotation));
        local = RozAva::Vector2(float(local.x * c - local.y * s), float(local.x * s + local.y * c));
    }
    // For a rectangle of 100 by 30 at the origin, inset 5 and margin 40 accept x from -5 to 105
    // and y from -45 to 75.
    return local.x >= r->left - inset && local.x <= r->right + inset && local.y >= r->top - inset - margin &&
           local.y <= r->bottom + inset + margin;
}

bool DroplistGizmo::contains(const RozAva::Vector2& p) {
    return contains(p, 40.0f);
}

void DroplistGizmo::mouseEnter(Mouse* mouse) {
    // One flag per slot, so that a pointer leaving doesn't clear the hover of another.
    mouseOver[mouseSlot(mouse)] = true;
}

void DroplistGizmo::mouseLeave(Mouse* mouse) {
    mouseOver[mouseSlot(mouse)] = false;
}

void DroplistGizmo::mouseDown(Mouse*, const RozAva::Vector2&, int) {
    if (!extended) {
        extended = true;
        updateItems();
    }
    // A press on an open list doesn't close it but starts the delay anew.
    openTime = loopClock();
}

// --- drawing ----------------------------------------------------------------------------

void DroplistGizmo::draw(Graphics* g, Camera* camera) {
    g->pushDebug("DroplistGizmo");
    RozAva::Rect* r = rect();
    const float top = r ? r->top : 0.0f;
    RozAva::Rect bg(r ? r->left : 0.0f, top, getWidth(), r ? r->bottom - r->top : 0.0f, false);
    if (extended) {
        float sum = 0.0f;
        float last = 0.0f;
        for (auto& item : items) {
            auto* itemRect = dynamic_cast<RozAva::Rect*>(item->getBoundary());
            last = itemRect ? float(int(itemRect->bottom - itemRect->top)) : 0.0f;
            sum += last;
        }
        bg.top = top + openOffset(extendType, sum, last);
        bg.bottom = bg.top + sum;
    }
    bg.left -= inset;
    bg.top -= inset;
    bg.right += inset;
    bg.bottom += inset;
    drawBg(g, camera, bg);

    if (DroplistItem* selected = getSelectedItem()) selected->draw(g, camera);

    if (!extended && selectedIndex < 0 && hintImage) {
        const float t = loopClock();
        // Half a second on, half a second off: t = 0.4 gives 0 and shows the hint, 0.7 gives 1 and
        // hides it.
        if (int(2.0f * t) % 2 == 0) {
            const RozAva::Vector2& p = getPosition();
            g->pushTransform();
            g->translate(p.x + 5.0f, p.y + collapsedHeight() / 2.0f - 2.0f);
            g->drawImage(hintImage);
            g->popTransform();
        }
    }
    g->popDebug();
}

// Stretches the image over the rectangle in nine cells: the corners keep
// their size, the edges stretch along one axis and the middle along both.
void DroplistGizmo::drawBg(Graphics* g, Camera* camera, const RozAva::Rect& area) {
    Image* image = isMouseOver() && bgOverImage ? bgOverImage : bgImage;
    if (!image) return;
    const RozAva::Vector2& p = getPosition();
    RozAva::Vector2 a(area.left + p.x, area.top + p.y);
    RozAva::Vector2 b(area.right + p.x, area.bottom + p.y);
    if (context == CONTEXT_WORLD && camera) {
        a = camera->worldToScreen(a, 0.0f);
        b = camera->worldToScreen(b, 0.0f);
    }
    const float width = b.x - a.x;
    const float height = b.y - a.y;
    const int iw = image->getWidth();
    const int ih = image->getHeight();
    // Subtracting the cut points keeps rounding from losing pixels: a width of 10 is cut at 3 and
    // 6 into 3, 3 and 4.
    const int srcX[3] = {0, iw / 3, 2 * iw / 3};
    const int srcW[3] = {iw / 3, 2 * iw / 3 - iw / 3, iw - 2 * iw / 3};
    const int srcY[3] = {0, ih / 3, 2 * ih / 3};
    const int srcH[3] = {ih / 3, 2 * ih / 3 - ih / 3, ih - 2 * ih / 3};
    // The middle takes what the corners leave: 100 wide with corners of 3 and 4 leaves 93. A
    // target narrower than its two corners makes this negative, and the loop skips that column.
    const float dstW[3] = {float(srcW[0]), width - float(srcW[0] + srcW[2]), float(srcW[2])};
    const float dstH[3] = {float(srcH[0]), height - float(srcH[0] + srcH[2]), float(srcH[2])};
    const float dstX[3] = {0.0f, dstW[0], dstW[0] + dstW[1]};
    const float dstY[3] = {0.0f, dstH[0], dstH[0] + dstH[1]};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // An image smaller than three pixels has empty cells to skip.
            if (dstW[col] < 0.0f || dstH[row] < 0.0f || srcW[col] <= 0 || srcH[row] <= 0) continue;
            g->pushTransform();
            g->scale(dstW[col] / float(srcW[col]), dstH[row] / float(srcH[row]));
            // Half the cell is added because the image is drawn centred on the origin.
            g->translate(a.x + dstX[col] + dstW[col] / 2.0f, a.y + dstY[row] + dstH[row] / 2.0f);
            g->drawImage(image, srcX[col], srcY[row], srcW[col], srcH[row]);
            g->popTransform();
        }
    }
}

}  // namespace Dez
