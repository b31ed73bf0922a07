#pragma once

#include "engine/scene/SceneObject.h"

// The counter of balls collected by the exit, an overlay of the level's scene.
// It remembers the required count it was made with and pulses once the count
// goes past it.
class CollectedGizmo : public Dez::SceneObject {
public:
    explicit CollectedGizmo(int requiredCount);

    CollectedGizmo* clone(CopyMap* map) override;
    bool tick() override;

    // After each capture: the count has changed.
    void update();

    int getRequiredCount() const { return requiredCount; }
    float getCountPulse() const { return countPulse; }
    int getShownCount() const { return shownCount; }

private:
    int requiredCount;
    float countPulse = 1.0f;
    int shownCount = 0;
};
