#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/UString.h"
#include "engine/scene/SceneObject.h"

namespace Dez {
class Font;
class Image;
}  // namespace Dez
class LabelGizmo;

// A panel that shows a text page by page, a click turning the page once it
// has been shown long enough. After the last page it sends its done messages
// and reports itself finished, so its scene removes it.
class MultiPageDialog : public Dez::SceneObject {
public:
    // The pages are the text's pieces between "|"; null messages send nothing.
    MultiPageDialog(Dez::Image* image, float depth, Dez::Font* font, const Dez::UString& text, float minShowTime,
                    const char* doneMessage, const char* doneMessage2);
    ~MultiPageDialog() override;
    // Never copied with its scene.
    std::unique_ptr<RozAva::Cloneable> clone(CopyMap*) override { return nullptr; }
    void remap(CopyMap&) override {}

    bool tick() override;
    // Takes every click that reaches it.
    virtual bool contains(const RozAva::Vector2& point);
    bool contains(const RozAva::Vector2& point, float margin) override;
    void handleAdd(Dez::Scene* added) override;
    void handleRemove(Dez::Scene* removed) override;
    void setVisible(bool value) override;
    void setTransient(bool value) override;
    void mouseDown(Dez::Mouse* mouse, const RozAva::Vector2& p, int button) override;

    int getPageCount() const { return int(pages.size()); }
    int getPageIndex() const { return pageIndex; }
    LabelGizmo* getLabel() const { return label.get(); }

private:
    void sendAndClear(std::string& message);

    std::vector<Dez::UString> pages;
    int pageIndex = 0;
    std::unique_ptr<LabelGizmo> label;
    std::string doneMessage;
    std::string doneMessage2;
    float shownAt = -1.0f;
    float minShowTime;
};
