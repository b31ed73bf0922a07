#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/UString.h"
#include "engine/scene/SceneObject.h"

namespace RozAva {
class Rect;
}

namespace Dez {

class DroplistItem;
class Font;
class Image;

// A drop-down list. Closed, it shows the selected entry (or a blinking hint
// while nothing is selected) on a nine-slice background; a press opens it and
// stacks its entries up, down or centred on it; releasing on an entry long
// enough after opening selects it, closes the list and sends selectMessage.
// The list owns its entries and puts them into its own scene, anchored to it.
// Its boundary is a rectangle whose origin is the list's position; the owner
// sets it (its width is the list's width) before adding the first entry.
class DroplistGizmo : public SceneObject {
public:
    enum ExtendType { EXTEND_UP = 0, EXTEND_CENTERED = 1, EXTEND_DOWN = 2 };

    DroplistGizmo(const std::string& id, Image* bgImage, Image* bgOverImage, Image* hintImage, float inset,
                  float depth);
    DroplistGizmo(const DroplistGizmo&) = delete;
    ~DroplistGizmo() override;

    // A list is never copied.
    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override;
    bool tick() override;
    void draw(Graphics* g, Camera* camera) override;
    void handleAdd(Scene* added) override;
    void handleRemove(Scene* removed) override;
    // The background's area, reaching margin further above and below.
    bool contains(const RozAva::Vector2& p, float margin) override;
    void mouseEnter(Mouse* mouse) override;
    void mouseLeave(Mouse* mouse) override;
    void mouseDown(Mouse* mouse, const RozAva::Vector2& p, int button) override;
    virtual bool contains(const RozAva::Vector2& p);

    DroplistItem* addItem(std::string id, const UString& text, Font* font, float scale);
    void clearItems();
    DroplistItem* getSelectedItem();
    int getSelectedIndex() const { return selectedIndex; }
    int getItemCount() const { return int(items.size()); }
    DroplistItem* getItem(int i) const { return items[size_t(i)].get(); }
    void setExtended(bool open);
    bool isExtended() const { return extended; }
    void setExtendType(ExtendType type) { extendType = type; }
    // Selects the entry, as a release on it does, when the list has been open
    // longer than minSelectDelay; true when the entry was selected.
    bool setSelectedItem(DroplistItem* item);
    // True while a release on an entry may select it.
    bool selectionAllowed();
    float getWidth() const;
    float getHeight() const;
    bool isMouseOver() const;
    float getOpenTime() const { return openTime; }

    // Sent when an entry is selected; empty sends nothing.
    std::string selectMessage;
    // Seconds that must pass after opening before a release selects.
    float minSelectDelay = 0.0f;

private:
    void updateItems();
    void drawBg(Graphics* g, Camera* camera, const RozAva::Rect& rect);
    RozAva::Rect* rect() const;
    float collapsedHeight() const;
    int indexOf(DroplistItem* item) const;
    void deleteItems();

    std::vector<std::unique_ptr<DroplistItem>> items;
    Image* hintImage;
    Image* bgImage;
    Image* bgOverImage;
    int selectedIndex = -1;
    bool extended = false;
    ExtendType extendType = EXTEND_DOWN;
    bool mouseOver[4] = {};
    float inset;
    float openTime = -1.0f;
};

}  // namespace Dez
