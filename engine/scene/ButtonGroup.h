#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SmoothTransitionFunction.h"
#include "engine/scene/SceneObject.h"

namespace Dez {

class ButtonGizmo;

// Buttons switched on, off, shown and hidden together. With magnification set
// up, each tick scales every button by a cosine curve of its distance to the
// nearest pointer and fades its over image in, as a dock does.
class ButtonGroup : public SceneObject {
public:
    explicit ButtonGroup(const std::string& id);
    // Shares the buttons; remap() points the copy at their copies.
    ButtonGroup(const ButtonGroup& other);
    ~ButtonGroup() override = default;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    // Buttons that were not copied become null and are skipped from then on.
    void remap(CopyMap& map) override;
    // Never finishes.
    bool tick() override;
    void setVisible(bool value) override;

    // The buttons are not owned: they are objects of the scene.
    void add(ButtonGizmo* button);
    void remove(ButtonGizmo* button);
    const std::vector<ButtonGizmo*>& getButtons() const { return buttons; }
    void setEnabled(bool value);
    bool isEnabled() const { return enabled; }
    // maxScale right under the pointer, falling back to 1 at radius (in the
    // buttons' own units). A maxScale of exactly 1 sets nothing up.
    void setOsxParams(float radius, float maxScale);

private:
    float distanceToNearestPointer(ButtonGizmo* button);

    float maxScale = 1.0f;
    float radius = 0.0f;
    std::unique_ptr<RozAva::SmoothTransitionFunction> magnify;
    std::vector<ButtonGizmo*> buttons;
    bool enabled = true;
};

}  // namespace Dez
