#pragma once

#include <memory>
#include <string>

#include "engine/scene/SceneObject.h"
#include "game/ui/PopIn.h"

namespace Dez {
class LabelGizmo;
}

// The text that pops up under a button with the button's tooltip. It stays in
// its scene once added and pops in and out with show and hide.
class ToolTip : public Dez::SceneObject {
public:
    ToolTip(const std::string& id, const std::string& buttonId);
    ~ToolTip() override;

    // The copy makes its label again when it is added to a scene.
    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    bool tick() override;
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;
    void handleAdd(Dez::Scene* added) override;
    void handleRemove(Dez::Scene* removed) override;

    void show() { popIn.setShown(true); }
    void hide() { popIn.setShown(false); }
    float getAnimTime() const { return popIn.getTime(); }
    const std::string& getButtonId() const { return buttonId; }
    Dez::LabelGizmo* getLabel() const { return label.get(); }

private:
    ToolTip(const ToolTip& other);

    PopIn popIn;
    std::string buttonId;
    std::unique_ptr<Dez::LabelGizmo> label;
};
