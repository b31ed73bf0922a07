#pragma once

#include "game/render/BodyRenderer.h"

// Draws a strand as its image stretched from ball to ball: thinner when
// stretched, burnt where the fire has passed, brighter when hilited and faint
// while inactive, with its flame on top.
class MubStrandRenderer : public BodyRenderer {
public:
    void render(Dez::Graphics* g, Dez::Camera* camera, ZezuZod::Body* body) override;
};
