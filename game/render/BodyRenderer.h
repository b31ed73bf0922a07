#pragma once

namespace Dez {
class Camera;
class Graphics;
}  // namespace Dez

namespace ZezuZod {
class Body;
}

// Draws one physics body. The game's bodies point at one shared instance of
// their kind (RendererFactory); plain bodies have none.
class BodyRenderer {
public:
    virtual ~BodyRenderer() = default;
    virtual void render(Dez::Graphics* g, Dez::Camera* camera, ZezuZod::Body* body) = 0;
};
