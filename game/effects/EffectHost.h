#pragma once

namespace Dez {
class Camera;
class Scene;
}  // namespace Dez

// What the game's effects reach beyond their own scene: the camera the flash
// of a nuked tower draws under, the level it shakes, the game's count of
// running undo effects, and the scene of the level being played, where water
// throws its drops.
class EffectHost {
public:
    virtual ~EffectHost() = default;
    // Null in states without a camera.
    virtual Dez::Camera* getCamera() = 0;
    // Does nothing without a level.
    virtual void shakeLevel(float strength, float seconds) = 0;
    virtual void handleUndoEffectStarted() = 0;
    virtual void handleUndoEffectEnded() = 0;
    // Null in states without a level.
    virtual Dez::Scene* getLevelScene() = 0;
};
