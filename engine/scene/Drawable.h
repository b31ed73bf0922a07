#pragma once

#include <memory>

#include "engine/core/Tickable.h"

namespace Dez {

class Camera;
class Graphics;
class SceneObject;

// What a scene object draws itself with. A drawable is ticked by its owner and
// never finishes unless a subclass says so.
class Drawable : public RozAva::Tickable {
public:
    bool tick() override { return false; }
    // screenSpace: the owner's position is in surface pixels, not world units.
    virtual void draw(Graphics* g, Camera* camera, SceneObject* owner, bool screenSpace) = 0;
    virtual bool isImageDrawable() { return false; }
    virtual std::unique_ptr<Drawable> clone() = 0;
};

}  // namespace Dez
