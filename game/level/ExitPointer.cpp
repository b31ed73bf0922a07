/*
 * Draws the arrow on a circle around the screen's centre, turned by the angle from the camera to
 * the exit. Position and angle are worked out afresh on each draw, so the only state is the shown
 * flag and the level pointer, which remap redirects when the level is copied.
 */
#include "game/level/ExitPointer.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/scene/Camera.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelModel.h"

ExitPointer::ExitPointer(LevelModel* owner)
    : SceneObject("", 0.0f), pointerImage(Dez::Environment::getImage("IMAGE_GLOBAL_EXIT_POINTER")), level(owner) {}

std::unique_ptr<RozAva::Cloneable> ExitPointer::clone(CopyMap* map) {
    return recorded(std::unique_ptr<ExitPointer>(new ExitPointer(*this)), map);
}

void ExitPointer::remap(CopyMap& map) {
    SceneObject::remap(map);
    level = findCopy(level, map);
}

float ExitPointer::angleToward(const RozAva::Vector2& exit, const RozAva::Vector2& camera) {
    const float dx = exit.x - camera.x;
    const float dy = exit.y - camera.y;
    // With both differences zero the division below would give NaN.
    if (dx == 0.0f && dy == 0.0f) return 0.0f;
    float angle = std::atan(dy / dx);
    // atan covers only the right half-plane, so an exit to the left needs half a turn more: for dx
    // -1 and dy 1, -0.785 becomes 2.356.
    if (exit.x < camera.x) angle += 3.1415927f;
    return angle;
}

void ExitPointer::draw(Dez::Graphics* g, Dez::Camera* camera) {
    if (!shown || !level || !level->getExit() || !camera || !pointerImage) return;
    const RozAva::Vector2 e = level->getExit()->getPosition();
    const RozAva::Vector2 c = camera->getPosition();
    g->pushDebug("ExitPointer");
    const float angle = angleToward(e, c);
    const float w = float(Dez::Environment::screenWidth());
    const float h = float(Dez::Environment::screenHeight());
    const float t = level->getHost().getAppTime();
    // The circle fits the shorter side and pulses inward by up to 20 pixels: on 800 by 600 with a
    // picture 64 wide, the radius swings between 268 and 248.
    const float r = std::min(w, h) * 0.5f - float(pointerImage->getWidth()) * 0.5f - std::fabs(std::sin(t * 5.0f)) * 20.0f;
    g->setColorizationEnabled(true);
    g->setColor(kColor);
    g->pushTransform();
    // The steps act on the picture in the order written: out along the x axis, round the origin by
    // the angle, then to the screen's centre. Rotating after the shift is what carries the arrow
    // round the circle.
    g->translate(r, 0.0f);
    g->rotateRad(angle);
    const RozAva::Vector2 centre = camera->worldToScreen(c, 0.0f);
    g->translate(centre.x, centre.y);
    g->drawImage(pointerImage);
    g->popTransform();
    g->setColorizationEnabled(false);
    g->popDebug();
}
