// The level's passes, the balls' shadows and markers, the detachment strand
// and the visual-debug view.
#include <algorithm>
#include <cmath>

#include "engine/core/Rect.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Mouse.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/DetachmentStrand.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/flow/Controller.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelModel.h"
#include "game/render/BodyRenderer.h"
#include "game/render/RendererFactory.h"
#include "game/render/RezRenderer.h"
#include "physics/ForceField.h"
#include "physics/World.h"

namespace {

// Scene depths beyond these are never drawn by the level's passes.
constexpr float kFarthestDepth = -1000000000.0f;
constexpr float kNearestDepth = 1000000000.0f;
constexpr unsigned kBandColor = 0xff000000u;
constexpr unsigned kExitSquareColor = 0xffffff00u;
constexpr unsigned kForceFieldColor = 0x550000ffu;
constexpr float kBlockedMarkerAlpha = 0.3f;
constexpr float kBlockedMarkerDistance = 5.0f;  // pixels of the drawing surface

// Gives null when there is no environment, so both callers test the result before asking for a
// position.
Dez::Mouse* mouseOf(int k) {
    Dez::Environment* env = Dez::Environment::instance();
    return env ? env->getMouse(k) : nullptr;
}

// A missing controller counts as not paused, so markers still show then.
bool inputPaused() {
    Controller* controller = Rez::instance()->getController();
    return controller && controller->isPaused();
}

// The image centred at a screen point after the listed scale and rotation.
void placeImage(Dez::Graphics* g, Dez::Image* image, const RozAva::Vector2& at, float sx, float sy, float degrees) {
    // The steps take effect in call order. Scaling first makes sx and sy act along the image's own
    // width and height, which the stretched strand relies on; translating last keeps the screen
    // position from being scaled or rotated.
    g->pushTransform();
    g->scale(sx, sy);
    if (degrees != 0.0f) g->rotateDeg(degrees);
    g->translate(at.x, at.y);
    g->drawImage(image);
    g->popTransform();
}

}  // namespace

void RezRenderer::Render(Dez::Graphics* g, Dez::Camera* camera, LevelModel* level, bool islandArrows,
                         bool levelArrows) {
    // This return comes before pushDebug, and nothing between pushDebug and popDebug returns
    // early, so the two stay paired.
    if (!level || !level->getScene()) return;
    Dez::Scene* scene = level->getScene();
    // The helpers below use the camera without a null test, so a caller that passes null needs a
    // scene that has one.
    if (!camera) camera = scene->getCamera();
    Rez* rez = Rez::instance();
    g->pushDebug("RezRenderer::Render");

    const RozAva::Rect clip = level->getClipRect();
    g->setClipRect(int(clip.left), int(clip.top), int(clip.right - clip.left), int(clip.bottom - clip.top));
    const int width = g->getWidth();
    const int height = g->getHeight();

    // The background neither tests nor writes depth, so it leaves no mark in the mask that the
    // shadows are tested against.
    g->setZTestEnabled(false);
    g->setZWriteEnabled(false);
    g->setZFunction(Dez::Graphics::COMPARE_GEQUAL);
    g->setZ(0.4f);
    scene->draw(g, kFarthestDepth, 0.0f, false);

    // Opaque pixels of the depth-0 layer write depth; the shadows test it.
    g->setZTestEnabled(true);
    g->setZWriteEnabled(true);
    g->setZFunction(Dez::Graphics::COMPARE_GEQUAL);
    g->setZ(0.2f);
    // Pixels that fail the alpha test write no depth, so the transparent parts of the layer's
    // images stay out of the shadow mask. The test is switched off again right after this pass to
    // leave later images unaffected.
    g->setAlphaTestEnabled(true);
    g->setAlphaReferenceValue(1);
    g->setAlphaFunction(Dez::Graphics::COMPARE_GEQUAL);
    scene->draw(g, 0.0f, 0.0f, true);
    g->setAlphaTestEnabled(false);

    // Shadows test depth but do not write it, so overlapping shadows cannot mask one another. They
    // are all drawn before the first ball, so no shadow falls on top of a ball.
    g->setZFunction(Dez::Graphics::COMPARE_LEQUAL);
    g->setZTestEnabled(true);
    g->setZWriteEnabled(false);
    g->setZ(0.3f);
    for (int i = 0; i < level->getMubBallCount(); ++i) RenderShadow(g, camera, level->getMubBall(i));

    // With depth testing off from here on, the order of the calls alone decides what covers what.
    g->setZTestEnabled(false);
    g->setZWriteEnabled(false);
    drawBalls(g, camera, level);
    for (int k = 0; k < kPointerCount; ++k) drawMarker(g, camera, level, k);

    // The square is centred on the exit: a screen position of (300, 200) fills from (295, 195), 10
    // pixels each way.
    if (rez->visualDebug > 0 && level->getExit()) {
        const RozAva::Vector2 p = camera->worldToScreen(level->getExit()->getPosition(), 0.0f);
        g->setColor(kExitSquareColor);
        g->fillRect(int(p.x - 5.0f), int(p.y - 5.0f), 10, 10);
    }
    // Island arrows go under the foreground pass, while the level arrows are drawn after it and
    // stay on top.
    if (islandArrows) RenderIslandArrows(g, camera);
    scene->draw(g, 0.0f, kNearestDepth, false);
    if (levelArrows && rez->model) Render(g, camera, rez->model->getIslandModel());

    // The bands are filled between the two overlay calls, so what drawOverlays2 draws lands over
    // them and what drawOverlays draws lands under them.
    scene->drawOverlays(g);
    g->setColor(kBandColor);
    g->fillRect(0, 0, width, int(clip.top));
    g->fillRect(0, int(clip.bottom), width, height + 1 - int(clip.bottom));
    scene->drawOverlays2(g);

    // The debug view comes last so that the scene does not hide it. The tank scene is a separate
    // world and is drawn through its own camera.
    if (rez->visualDebug > 0) {
        drawDebugView(g, scene->getCamera(), scene->getSimulation());
        if (level->tankScene) drawDebugView(g, level->tankScene->getCamera(), level->tankScene->getSimulation());
    }
    g->popDebug();
}

// Draws each ball once, in layers: balls flagged isbehindstrands, the strands, the detachment
// strands, then attached balls and finally loose ones. A loose ball therefore passes in front of
// the structure. The flagged balls ignore the attached state.
void RezRenderer::drawBalls(Dez::Graphics* g, Dez::Camera* camera, LevelModel* level) {
    const int count = level->getMubBallCount();
    for (int i = 0; i < count; ++i) {
        MubBall* ball = level->getMubBall(i);
        if (ball->getTemplate()->isbehindstrands) ball->draw(g, camera, 0.0f, 0.0f);
    }
    for (int i = 0; i < level->getMubStrandCount(); ++i) {
        MubStrand* strand = level->getMubStrand(i);
        // The cast is unchecked, so a strand's renderer must really be a BodyRenderer; a strand
        // without one is skipped.
        if (auto* renderer = static_cast<BodyRenderer*>(strand->getRenderer())) renderer->render(g, camera, strand);
    }
    for (int k = 0; k < kPointerCount; ++k) {
        if (DetachmentStrand* strand = level->getDetachmentStrand(k)) Render(g, camera, strand);
    }
    for (int pass = 0; pass < 2; ++pass) {
        const bool attachedPass = pass == 0;
        for (int i = 0; i < count; ++i) {
            MubBall* ball = level->getMubBall(i);
            if (!ball->getTemplate()->isbehindstrands && ball->isAttached() == attachedPass)
                ball->draw(g, camera, 0.0f, 0.0f);
        }
    }
}

void RezRenderer::drawMarker(Dez::Graphics* g, Dez::Camera* camera, LevelModel* level, int k) {
    MubBall* ball = level->getSelectionCandidate(k);
    if (!ball) return;
    BallTemplate* type = ball->getTemplate();
    // A ball of a flingable type that cannot be flung at the moment gets neither the redraw nor a
    // marker.
    if (type->canFling() && !ball->canFling()) return;
    // Draws the candidate a second time so that it stands in front of its neighbours. This happens
    // even when the marker is then left out for lack of an image or because of a pause.
    ball->draw(g, camera, 0.0f, 0.0f);
    Dez::Image* marker = ball->isAttachedActively() ? ball->getMarkerDetachImage() : ball->getMarkerDragImage();
    if (!marker || inputPaused()) return;
    Dez::Environment* env = Dez::Environment::instance();
    g->setColorizationEnabled(true);
    g->setColor(Rez::instance()->getCursorColor(k));
    const RozAva::Vector2 p = getMarkerPos(ball, k);
    const float s = level->getSelectionMarkerScale(k) * camera->getZoom();
    // The angle follows from the time alone, so no spin state is stored: speed 0.5 at time 2 gives
    // 100 degrees.
    const float angle = ball->getMarkerRotSpeed() * env->getTime() * 100.0f;
    placeImage(g, marker, p, s, s, angle);
    Dez::Mouse* mouse = mouseOf(k);
    if (mouse && !type->hingedrag && ball->getState() == MubBall::dragging && ball->isInWorld(nullptr) &&
        ball->isInContact()) {
        const RozAva::Vector2 m = mouse->getPosition();
        // The comparison is strict: a pointer 3 pixels across and 4 down from the marker is
        // exactly 5 away and gets no second marker.
        if (std::hypot(m.x - p.x, m.y - p.y) > kBlockedMarkerDistance) {
            // A faint marker at the pointer while the held ball is blocked.
            g->setAlpha(kBlockedMarkerAlpha);
            placeImage(g, marker, m, s, s, angle);
        }
    }
    g->setColorizationEnabled(false);
}

RozAva::Vector2 RezRenderer::getMarkerPos(MubBall* ball, int k) {
    Model* model = Rez::instance()->model;
    Dez::Camera* camera = model ? model->getCamera() : nullptr;
    Dez::Mouse* mouse = mouseOf(k);
    const RozAva::Vector2 pointer = mouse ? mouse->getPosition() : RozAva::Vector2();
    const RozAva::Vector2 position = ball->getPosition();
    // A hinge-dragged ball is held at the point where it was gripped, not at its centre. Until the
    // drag begins the marker simply follows the pointer.
    if (ball->getTemplate()->hingedrag) {
        if (ball->getState() != MubBall::dragging) return pointer;
        const RozAva::Vector2 d = ball->getDragPoint();
        const float a = ball->getRotation();
        // Turns the drag point from the ball's own frame into world space; the rotation is in
        // radians. With the ball at (100, 50), drag point (10, 0) and a quarter turn, the grip is
        // (100, 60).
        const float c = std::cos(a), s = std::sin(a);
        const RozAva::Vector2 grip(position.x + d.x * c - d.y * s, position.y + d.x * s + d.y * c);
        return camera ? camera->worldToScreen(grip, 0.0f) : grip;
    }
    if (ball->flinging) return pointer;
    // Without a model camera the world position is returned unconverted.
    return camera ? camera->worldToScreen(position, 0.0f) : position;
}

void RezRenderer::RenderShadow(Dez::Graphics* g, Dez::Camera* camera, MubBall* ball) {
    if (!ball->isShadowVisible()) return;
    const RozAva::Vector2 position = ball->getPosition();
    // The allowance grows with the ball, so a shadow reaching past the ball's centre is not
    // dropped at the screen edge: radius 20 gives 90.
    if (!camera->canSee(position, 0.0f, 2.0f * ball->getRadius() + 50.0f)) return;
    const float s = ball->getSizeFactor() * camera->getZoom();
    g->setDrawMode(ball->getTemplate()->shadowAdditive ? Dez::Graphics::DRAWMODE_ADDITIVE
                                                       : Dez::Graphics::DRAWMODE_NORMAL);
    placeImage(g, ball->getShadowImage(), camera->worldToScreen(position, 0.0f), s, s, 0.0f);
    // Restores normal blending, otherwise an additive shadow would make the images after it
    // additive too.
    g->setDrawMode(Dez::Graphics::DRAWMODE_NORMAL);
}

void RezRenderer::Render(Dez::Graphics* g, Dez::Camera* camera, DetachmentStrand* strand) {
    Dez::Image* image = strand->getImage();
    MubBall* ball = strand->getBall();
    // Both image sizes are divisors below, so an empty image has to be turned away here.
    if (!image || !ball || image->getWidth() <= 0 || image->getHeight() <= 0) return;
    const RozAva::Vector2 b = ball->getPosition();
    const RozAva::Vector2 a = strand->getEndPoint();
    const RozAva::Vector2 d(b.x - a.x, b.y - a.y);
    // atan2 gives the same angle as the slope with a half turn for an anchor
    // right of the ball, and 0 rather than NaN when the two points meet.
    const float degrees = std::atan2(d.y, d.x) * 180.0f / 3.1415927f;
    BallTemplate* type = ball->getTemplate();
    const float zoom = camera->getZoom();
    // The larger template size sets the width: a 40 by 30 ball with an image 20 wide gives 2 at
    // zoom 1.
    const float widthScale = float(std::max(type->sizeX, type->sizeY)) / float(image->getWidth()) * zoom;
    // The image's height spans the whole gap, so 100 units with an image 50 high gives 2 at zoom
    // 1. When ball and anchor meet, the scale is 0.
    const float lengthScale = std::hypot(d.x, d.y) / float(image->getHeight()) * zoom;
    const RozAva::Vector2 middle((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    // The image's length runs along its height, hence the quarter turn taken off: an anchor at (0,
    // 0) and a ball at (0, 100) give 90 degrees, so the image is not turned. It is placed by its
    // centre, hence the midpoint.
    placeImage(g, image, camera->worldToScreen(middle, 0.0f), widthScale, lengthScale, degrees - 90.0f);
}

void RezRenderer::drawDebugView(Dez::Graphics* g, Dez::Camera* camera, ZezuZod::World* world) {
    if (!world || !camera) return;
    g->setColorizationEnabled(true);
    g->setColor(kForceFieldColor);
    for (int i = 0; i < world->getForceFieldCount(); ++i) {
        ZezuZod::ForceField* field = world->getForceField(i);
        // Fields whose boundary is missing or not a rectangle give null here and are not shown.
        auto* rect = field ? dynamic_cast<RozAva::Rect*>(field->getBoundary()) : nullptr;
        if (!rect) continue;
        const RozAva::Vector2 a = camera->worldToScreen(RozAva::Vector2(rect->left, rect->top), 0.0f);
        const RozAva::Vector2 b = camera->worldToScreen(RozAva::Vector2(rect->right, rect->bottom), 0.0f);
        // The conversion may swap the corners, for example when y flips, so the smaller coordinate
        // is the start and the size is made positive: y values 300 and 100 fill from 100 over 200
        // pixels.
        g->fillRect(int(std::min(a.x, b.x)), int(std::min(a.y, b.y)), int(std::fabs(b.x - a.x)),
                    int(std::fabs(b.y - a.y)));
    }
    g->setColorizationEnabled(false);
    GeometryRenderer* geometry = RendererFactory::gInstance.getGeometryRenderer();
    for (int i = 0; i < world->getBodyCount(); ++i) {
        if (ZezuZod::Body* body = world->getBody(i)) geometry->render(g, camera, body);
    }
}
