#pragma once

#include <memory>

#include "engine/core/SmoothTransitionFunction.h"
#include "game/flow/Mover.h"

namespace Dez {
class Scene;
}

// Moves a scene's camera to a point and zoom over a number of updates, and
// eases its base zoom to the flow model's. Outside a played level the camera
// is kept inside the scene's bounds on the way.
class CameraMover : public Mover {
public:
    CameraMover(Dez::Scene* scene, float x, float y, float seconds, float zoom);

    bool tick() override;

private:
    Dez::Scene* scene;
    float zoom;
    std::unique_ptr<RozAva::SmoothTransitionFunction> zoomCurve;
    std::unique_ptr<RozAva::SmoothTransitionFunction> baseZoomCurve;
};
