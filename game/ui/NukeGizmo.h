#pragma once

#include <memory>
#include <string>

#include "engine/scene/SceneObject.h"

namespace Dez {
class ButtonGizmo;
class Image;
}  // namespace Dez

// The nuke button of the corporation level under a cover that flips open
// and shut. The three buttons fire on press, follow the gizmo and join its
// scene with it. While the cover flips, the gizmo draws it turning about its
// left edge; while the nuke button shows, a red glow turns behind it.
class NukeGizmo : public Dez::SceneObject {
public:
    static constexpr float kDepth = 5.0f;

    explicit NukeGizmo(const std::string& id);
    ~NukeGizmo() override;

    void openNukeCover();
    void closeNukeCover();
    bool tick() override;
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;
    void handleAdd(Dez::Scene* added) override;
    void handleRemove(Dez::Scene* removed) override;
    // The copy shares the buttons until remap points it at their copies;
    // only then does it own (and delete) them.
    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override;

    Dez::ButtonGizmo* getCoverUpButton() const { return coverUpButton; }
    Dez::ButtonGizmo* getCoverDownButton() const { return coverDownButton; }
    Dez::ButtonGizmo* getNukeButton() const { return nukeButton; }
    bool isOpening() const { return opening; }
    bool isClosing() const { return closing; }
    float getCoverProgress() const { return coverProgress; }

private:
    NukeGizmo(const NukeGizmo& other);
    void drawFlip(Dez::Graphics* g, float sx, float sy);
    void drawGlow(Dez::Graphics* g, float sx, float sy);

    // The buttons, and the same three once this gizmo owns them: from the
    // start for an original, only once remapped for a copy.
    Dez::ButtonGizmo* coverDownButton = nullptr;
    Dez::ButtonGizmo* coverUpButton = nullptr;
    Dez::ButtonGizmo* nukeButton = nullptr;
    std::unique_ptr<Dez::ButtonGizmo> ownedCoverDownButton;
    std::unique_ptr<Dez::ButtonGizmo> ownedCoverUpButton;
    std::unique_ptr<Dez::ButtonGizmo> ownedNukeButton;
    Dez::Image* glowImage = nullptr;
    Dez::Image* coverDownImage = nullptr;
    Dez::Image* coverUpImage = nullptr;
    bool opening = false;
    bool closing = false;
    float coverProgress = 0.0f;
};
