#include "game/render/MubBallRenderer.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/scene/Camera.h"
#include "game/balls/MubBall.h"

void MubBallRenderer::render(Dez::Graphics* g, Dez::Camera* camera, ZezuZod::Body* body) {
    // Looked up each time: the resource manager that holds it can be replaced
    // while the one renderer lives on.
    Dez::Image* image = Dez::Environment::getImage("IMAGE_MUB_BALL");
    auto* ball = dynamic_cast<MubBall*>(body);
    if (!image || !ball || image->getWidth() <= 0 || image->getHeight() <= 0) return;
    const float diameter = 2.0f * ball->getRadius() * camera->getZoom();
    const RozAva::Vector2 p = camera->worldToScreen(ball->getPosition(), 0);
    g->pushTransform();
    g->scale(diameter / float(image->getWidth()), diameter / float(image->getHeight()));
    g->rotateRad(ball->getRotation());
    g->translate(p.x, p.y);
    g->drawImage(image);
    g->popTransform();
}
