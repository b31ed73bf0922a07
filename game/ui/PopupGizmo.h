#pragma once

#include <memory>
#include <string>

#include "engine/core/UString.h"
#include "game/ui/DialogPanel.h"

namespace Dez {
class ButtonGizmo;
class Image;
class LabelGizmo;
}  // namespace Dez

// A pop-up panel in screen pixels: a title, a body text and up to two
// buttons over the panel image, centred on the drawing surface. Its hit area
// covers the whole surface, so it takes every click that reaches it; a modal
// one holds the game's input while it is in a scene.
class PopupGizmo : public DialogPanel {
public:
    // A button is made only when its up image is given; it sends its message
    // when clicked, which the pop-up's creator handles.
    PopupGizmo(const std::string& id, const Dez::UString& title, const Dez::UString& body, Dez::Image* button1Up,
               Dez::Image* button1Over, const Dez::UString& button1Text, const std::string& button1Message,
               Dez::Image* button2Up, Dez::Image* button2Over, const Dez::UString& button2Text,
               const std::string& button2Message, bool modal);
    ~PopupGizmo() override;

    // A pop-up is never copied with its scene.
    std::unique_ptr<RozAva::Cloneable> clone(CopyMap*) override { return nullptr; }
    void remap(CopyMap&) override {}
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;
    void handleAdd(Dez::Scene* added) override;
    void handleRemove(Dez::Scene* removed) override;

    // Places the parts for the current drawing-surface size, scale and yFactor.
    void layout();

    Dez::LabelGizmo* getTitleLabel() const { return titleLabel.get(); }
    Dez::LabelGizmo* getBodyLabel() const { return bodyLabel.get(); }
    Dez::ButtonGizmo* getButton1() const { return button1.get(); }
    Dez::ButtonGizmo* getButton2() const { return button2.get(); }
    bool isModal() const { return modal; }

    float scale = 1.0f;
    float yFactor = 1.0f;

private:
    std::unique_ptr<Dez::ButtonGizmo> makeButton(const std::string& id, Dez::Image* up, Dez::Image* over,
                                                 const Dez::UString& text, const std::string& message);
    void makePart(Dez::SceneObject& part);

    Dez::Image* image;
    std::unique_ptr<Dez::LabelGizmo> titleLabel;
    std::unique_ptr<Dez::LabelGizmo> bodyLabel;
    std::unique_ptr<Dez::ButtonGizmo> button1;
    std::unique_ptr<Dez::ButtonGizmo> button2;
    bool modal;
};
