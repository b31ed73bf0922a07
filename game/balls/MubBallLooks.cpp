// The parts of a ball's look that its state machine and the level set: the
// pupils, the point it looks at, the ghost copy, the size pulse and the
// collision size that follows the drawn size.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/balls/BallPartTemplate.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/flow/Rez.h"
#include "game/render/BallPart.h"
#include "physics/World.h"

namespace {

float random01() {
    return float(double(std::rand()) / 2147483648.0);
}

}  // namespace

void MubBall::setPupilState(PupilState s) {
    if (tpl->alwayslookatmouse) {
        pupilState = PUPIL_POINTER;
        return;
    }
    pupilState = s;
    if (s != PUPIL_RANDOM) return;
    const float x = 1.8f * random01() - 0.9f;
    const float y = 1.8f * random01() - 0.9f;
    for (auto& part : parts) {
        if (part->partTemplate->isEye) part->setPupilDirection(RozAva::Vector2(x, y));
    }
}

void MubBall::lookAt(const RozAva::Vector2& point) {
    pupilState = tpl->alwayslookatmouse ? PUPIL_POINTER : PUPIL_LOOK_AT;
    lookTarget = point;
    // A shy ball opens its eyes for a while to look.
    eyeOpenness = 5.0f + 5.0f * random01();
}

void MubBall::setScaleFunction(RozAva::Function* f) {
    scaleFunction = f;
    scaleFunctionStart = spRezInstance ? spRezInstance->getGameTime() : now();
}

BallPart* MubBall::getBodyPart() const {
    for (const auto& part : parts) {
        if (part->partTemplate->name == "body") return part.get();
    }
    return nullptr;
}

void MubBall::updateGeomSize() {
    dGeomID geom = getGeom(0);
    // ODE allows no change of a geom while its space collides.
    if (!geom || (getWorld() && getWorld()->isColliding())) return;
    const bool known = state >= 0 && state < BallTemplate::STATE_COUNT;
    const float x = scale * sizeFactor * (known ? tpl->stateScales[size_t(state)] : 1.0f);
    if (!(x >= 0.0f) || !std::isfinite(x)) return;
    const int larger = std::max(tpl->sizeX, tpl->sizeY);
    if (tpl->shape == SHAPE_CIRCLE && dGeomGetClass(geom) == dSphereClass) {
        dGeomSphereSetRadius(geom, float(larger / 2) * x);
    } else if (tpl->shape == SHAPE_RECTANGLE && dGeomGetClass(geom) == dBoxClass) {
        dGeomBoxSetLengths(geom, float(tpl->sizeX) * x, float(tpl->sizeY) * x, float(larger));
    }
}
