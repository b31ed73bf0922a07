#pragma once

#include "game/render/BodyRenderer.h"

// Draws a ball as one image the size of its collision circle. Balls point at
// it, though the level draws them with their parts instead.
class MubBallRenderer : public BodyRenderer {
public:
    void render(Dez::Graphics* g, Dez::Camera* camera, ZezuZod::Body* body) override;
};
