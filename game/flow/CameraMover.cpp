/*
 * Adds zooming to the movement done by Mover: two curves over the same number of steps are read at
 * Mover's current step, one for the zoom and one for the base zoom.
 */
#include "game/flow/CameraMover.h"

#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"

CameraMover::CameraMover(Dez::Scene* scene, float x, float y, float seconds, float zoom)
    : Mover(scene->getCamera(), x, y, seconds), scene(scene), zoom(zoom) {}

bool CameraMover::tick() {
    Dez::Camera* camera = scene->getCamera();
    Model* model = Rez::instance()->model;
    // Made on the first tick, not in the constructor, so the easing starts from the zoom the
    // camera has when the move begins.
    if (!zoomCurve) {
        // The start is the zoom relative to the base zoom: 3 over a base of 2 starts at 1.5.
        zoomCurve = std::make_unique<RozAva::SmoothTransitionFunction>(0.0f, float(steps),
                                                                       camera->getZoom() / camera->getBaseZoom(), zoom);
        baseZoomCurve = std::make_unique<RozAva::SmoothTransitionFunction>(0.0f, float(steps), camera->getBaseZoom(),
                                                                           model->getBaseZoom());
    }
    const bool finished = Mover::tick();
    camera->setZoom(zoomCurve->eval(float(step)));
    camera->setBaseZoom(baseZoomCurve->eval(float(step)));
    // Comes last, as the bounds check has to see this tick's position and zoom.
    if (model->getState() != Model::STATE_LEVEL) scene->ensureCameraInBounds(true, true);
    return finished;
}
