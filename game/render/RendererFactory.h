#pragma once

#include "game/render/GeometryRenderer.h"
#include "game/render/MubBallRenderer.h"
#include "game/render/MubStrandRenderer.h"

// The one instance of each body renderer, made during static initialisation;
// renderers keep nothing but their cached images, so one serves every body.
class RendererFactory {
public:
    static RendererFactory gInstance;

    GeometryRenderer* getGeometryRenderer() { return &geometryRenderer; }
    MubBallRenderer* getMubBallRenderer() { return &mubBallRenderer; }
    MubStrandRenderer* getMubStrandRenderer() { return &mubStrandRenderer; }

private:
    GeometryRenderer geometryRenderer;
    MubBallRenderer mubBallRenderer;
    MubStrandRenderer mubStrandRenderer;
};
