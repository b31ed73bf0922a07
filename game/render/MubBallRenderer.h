#pragma once

#include "game/render/BodyRenderer.h"

namespace Dez {
class Image;
}

// Draws a ball as one image the size of its collision circle. Balls point at
// it, though the level draws them with their parts instead.
class MubBallRenderer : public BodyRenderer {
public:
    void render(Dez::Graphics* g, Dez::Camera* camera, ZezuZod::Body* body) override;

private:
    Dez::Image* image = nullptr;  // "IMAGE_MUB_BALL", fetched at the first render
};
