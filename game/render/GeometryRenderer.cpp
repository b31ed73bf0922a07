/*
 * Draws a body's collision shapes from ODE's own data, so the picture shows what the physics sees.
 * render picks one colour per body and sorts its geoms: planes become lines across the view,
 * transforms are resolved to their inner geom, and the rest go straight to drawGeom. Boxes and
 * spheres end up as stretched images placed through the camera.
 */
#include "game/render/GeometryRenderer.h"

#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/scene/Camera.h"
#include "physics/Body.h"

// Bodies hold offset geoms in geom transforms, which ODE marks deprecated.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

constexpr float kPi = 3.1415927f;

RozAva::Vector2 positionOf(dGeomID geom) {
    const dReal* p = dGeomGetPosition(geom);
    return RozAva::Vector2(float(p[0]), float(p[1]));
}

}  // namespace

// ODE stores the matrix as rows of four, so elements 0, 5 and 10 are the diagonal. For a turn
// about z their sum is 1 + 2cos, hence c is the cosine. acos loses the sign, which R[4] - R[1],
// twice the sine, restores: a quarter turn clockwise has c = 0 and difference -2, giving -pi/2.
float GeometryRenderer::angleOf(const dReal* R) {
    const double c = (R[0] + R[5] + R[10] - 1) / 2;
    // Rounding can push the cosine slightly past 1 or -1, where acos would return NaN.
    if (c > 1) return 0.0f;
    if (c < -1) return kPi;
    const float a = float(std::acos(c));
    return R[4] - R[1] < 0 ? -a : a;
}

void GeometryRenderer::getImages() {
    // The circle image stands for both: while it is null, both are looked up again on the next
    // render.
    if (circleImage) return;
    circleImage = Dez::Environment::getImage("IMAGE_GLOBAL_CIRCLE_GEOM");
    rectangleImage = Dez::Environment::getImage("IMAGE_GLOBAL_RECTANGLE_GEOM");
}

void GeometryRenderer::render(Dez::Graphics* g, Dez::Camera* camera, ZezuZod::Body* body) {
    getImages();
    g->setColorizationEnabled(true);
    dBodyID odeBody = body->getOdeBody();
    // A body without an ODE body is static. The null test must come first, since dBodyIsEnabled
    // needs a real body.
    g->setColor(!odeBody ? kStaticColor : dBodyIsEnabled(odeBody) ? kAwakeColor : kAsleepColor);
    for (int i = 0; i < body->getGeomCount(); ++i) {
        dGeomID geom = body->getGeom(i);
        switch (dGeomGetClass(geom)) {
            // A plane has no position or rotation in ODE, so it must not reach the default case,
            // which asks for both.
            case dPlaneClass:
                drawLine(g, camera, geom);
                break;
            case dGeomTransformClass:
                drawTransformed(g, camera, geom);
                break;
            default:
                drawGeom(g, camera, geom, positionOf(geom), angleOf(dGeomGetRotation(geom)));
                break;
        }
    }
    g->setColorizationEnabled(false);
}

// The inner geom sits at the transform's position plus its own offset turned
// by the transform's angle, turned by both angles.
void GeometryRenderer::drawTransformed(Dez::Graphics* g, Dez::Camera* camera, dGeomID transform) {
    dGeomID inner = dGeomTransformGetGeom(transform);
    // An inner plane is skipped for the same reason: it has no position to read.
    if (!inner || dGeomGetClass(inner) == dPlaneClass) return;
    const float outerAngle = angleOf(dGeomGetRotation(transform));
    const RozAva::Vector2 local = positionOf(inner);
    const RozAva::Vector2 at = positionOf(transform);
    const float c = std::cos(outerAngle), s = std::sin(outerAngle);
    // With the transform at (10, 0) turned by 90 degrees and the inner geom offset by (2, 0), the
    // shape lands at (10, 2).
    drawGeom(g, camera, inner, RozAva::Vector2(at.x + local.x * c - local.y * s, at.y + local.x * s + local.y * c),
             outerAngle + angleOf(dGeomGetRotation(inner)));
}

void GeometryRenderer::drawGeom(Dez::Graphics* g, Dez::Camera* camera, dGeomID geom, const RozAva::Vector2& at,
                                float angle) {
    // Classes other than box and sphere draw nothing. A box shows its x and y lengths; its z
    // length plays no part in the flat view.
    switch (dGeomGetClass(geom)) {
        case dBoxClass: {
            dVector3 lengths;
            dGeomBoxGetLengths(geom, lengths);
            drawRectangle(g, camera, at, float(lengths[0]), float(lengths[1]), angle);
            break;
        }
        case dSphereClass:
            drawCircle(g, camera, at, float(dGeomSphereGetRadius(geom)), angle);
            break;
        default:
            break;
    }
}

// The plane is the line a*x + b*y = d. It is cut at two opposite edges of the view, solving for
// the coordinate with the larger coefficient so that the division stays well conditioned. A floor
// with a = 0, b = 1, d = -5 takes the second branch and gives y = -5 at both the left and right
// edges.
void GeometryRenderer::drawLine(Dez::Graphics* g, Dez::Camera* camera, dGeomID plane) {
    g->pushDebug("GeometryRenderer::drawLine");
    dVector4 p;
    dGeomPlaneGetParams(plane, p);
    const float a = float(p[0]), b = float(p[1]), d = float(p[3]);
    const float zoom = camera->getZoom();
    const RozAva::Vector2 c = camera->getPosition();
    RozAva::Vector2 ends[2];
    if (b == 0 || std::fabs(a) > std::fabs(b)) {
        // Half the view in world units: 600 pixels at zoom 2 reach 150 units either side of the
        // camera.
        const float half = float(g->getHeight()) * 0.5f / zoom;
        for (int i = 0; i < 2; ++i) {
            const float y = c.y + (i == 0 ? -half : half);
            ends[i] = RozAva::Vector2((d - b * y) / a, y);
        }
    } else {
        const float half = float(g->getWidth()) * 0.5f / zoom;
        for (int i = 0; i < 2; ++i) {
            const float x = c.x + (i == 0 ? -half : half);
            ends[i] = RozAva::Vector2(x, (d - a * x) / b);
        }
    }
    const RozAva::Vector2 s0 = camera->worldToScreen(ends[0], 0);
    const RozAva::Vector2 s1 = camera->worldToScreen(ends[1], 0);
    g->drawLine(int(s0.x), int(s0.y), int(s1.x), int(s1.y));
    g->popDebug();
}

void GeometryRenderer::drawCircle(Dez::Graphics* g, Dez::Camera* camera, const RozAva::Vector2& at, float radius,
                                  float angle) {
    if (!circleImage || circleImage->getWidth() <= 0) return;
    g->pushDebug("GeometryRenderer::drawCircle");
    // The diameter in pixels over the image's width: radius 10 at zoom 2 on an 80 pixel image
    // gives 0.5. Both axes share this scale, so the image should be square.
    const float s = 2.0f * radius * camera->getZoom() / float(circleImage->getWidth());
    const RozAva::Vector2 p = camera->worldToScreen(at, 0);
    g->pushTransform();
    g->scale(s, s);
    g->rotateRad(angle);
    g->translate(p.x, p.y);
    g->drawImage(circleImage);
    g->popTransform();
    g->popDebug();
}

void GeometryRenderer::drawRectangle(Dez::Graphics* g, Dez::Camera* camera, const RozAva::Vector2& at, float width,
                                     float height, float angle) {
    if (!rectangleImage || rectangleImage->getWidth() <= 0 || rectangleImage->getHeight() <= 0) return;
    g->pushDebug("GeometryRenderer::drawRectangle");
    const float zoom = camera->getZoom();
    const RozAva::Vector2 p = camera->worldToScreen(at, 0);
    g->pushTransform();
    // Each axis has its own scale, so it must be applied before the rotation; afterwards it would
    // skew a turned box. The screen position comes last so that it is neither scaled nor turned.
    g->scale(width * zoom / float(rectangleImage->getWidth()), height * zoom / float(rectangleImage->getHeight()));
    g->rotateRad(angle);
    g->translate(p.x, p.y);
    g->drawImage(rectangleImage);
    g->popTransform();
    g->popDebug();
}
