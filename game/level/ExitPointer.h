#pragma once

#include "engine/scene/SceneObject.h"

class LevelModel;

namespace Dez {
class Image;
}

// An arrow near the screen border that points toward the level's exit while
// the exit is out of view. The level's tick decides whether it shows; the
// arrow stays in its scene either way and draws nothing while hidden.
class ExitPointer : public Dez::SceneObject {
public:
    static constexpr unsigned int kColor = 0x60ffffffu;

    explicit ExitPointer(LevelModel* level);
    ~ExitPointer() override = default;
    ExitPointer& operator=(const ExitPointer&) = delete;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override;
    // The pointer's own flag: the scene keeps drawing it.
    void setVisible(bool value) override { shown = value; }
    bool isShown() const { return shown; }
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;

    // The direction from the camera's centre to the exit, in radians.
    static float angleToward(const RozAva::Vector2& exit, const RozAva::Vector2& camera);

private:
    ExitPointer(const ExitPointer& other) = default;

    Dez::Image* pointerImage;
    LevelModel* level;
    bool shown = true;
};
