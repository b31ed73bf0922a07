#pragma once

#include <memory>

#include "engine/scene/SceneObject.h"

namespace Dez {
class LabelGizmo;
}

class LevelModel;

// The counter of balls collected by the exit in the lower right corner of the
// screen, an overlay of the level's scene: "12 of 20 collected", dim until
// the requirement is met, then white; every capture past it makes the count
// pulse. It draws its four labels itself; they exist while it is in a scene.
class CollectedGizmo : public Dez::SceneObject {
public:
    static constexpr unsigned int kDimColor = 0xb0ffffffu;
    static constexpr unsigned int kMetColor = 0xffffffffu;

    // The level is the one whose exit the counter counts for.
    CollectedGizmo(LevelModel& level, int requiredCount);
    ~CollectedGizmo() override;
    CollectedGizmo& operator=(const CollectedGizmo&) = delete;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    // The copy counts for the copy of its level.
    void remap(CopyMap& map) override;
    bool tick() override;
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;
    void handleAdd(Dez::Scene* added) override;
    void handleRemove(Dez::Scene* removed) override;

    // After each capture: the count has changed.
    void update();
    // The count's text only.
    void updateText();
    // Lays the row out from the lower right corner of the screen.
    void updatePositions();
    static float GetScale();

    int getRequiredCount() const { return requiredCount; }
    float getCountPulse() const { return countPulse; }
    Dez::LabelGizmo* getCollectedLabel() const { return collectedLabel.get(); }
    Dez::LabelGizmo* getOfLabel() const { return ofLabel.get(); }
    Dez::LabelGizmo* getRequiredLabel() const { return requiredLabel.get(); }
    Dez::LabelGizmo* getCaptionLabel() const { return captionLabel.get(); }

private:
    std::unique_ptr<Dez::LabelGizmo> makeLabel(const char* fontId, unsigned int color);
    void deleteLabels();

    LevelModel* level;
    int requiredCount;
    float countPulse = 1.0f;
    // Made while the counter is in a scene, deleted when it leaves.
    std::unique_ptr<Dez::LabelGizmo> collectedLabel;
    std::unique_ptr<Dez::LabelGizmo> ofLabel;
    std::unique_ptr<Dez::LabelGizmo> requiredLabel;
    std::unique_ptr<Dez::LabelGizmo> captionLabel;
};
