#pragma once

#include <ode/ode.h>

#include "engine/core/Vector2.h"
#include "game/render/BodyRenderer.h"

namespace Dez {
class Image;
}

// The visual-debug view of a body: each collision shape drawn in a colour
// that tells an awake body from a sleeping one and from static geometry.
class GeometryRenderer : public BodyRenderer {
public:
    static constexpr unsigned kAwakeColor = 0x8f00ff00u;
    static constexpr unsigned kAsleepColor = 0x8fff0000u;
    static constexpr unsigned kStaticColor = 0x8fffff00u;

    void render(Dez::Graphics* g, Dez::Camera* camera, ZezuZod::Body* body) override;

    // Drops the cached images, for a resource manager that goes away while
    // the process lives on (tests make one per case).
    void forgetImages() {
        circleImage = nullptr;
        rectangleImage = nullptr;
    }

    // The z angle of an ODE rotation matrix.
    static float angleOf(const dReal* R);

private:
    void getImages();
    void drawTransformed(Dez::Graphics* g, Dez::Camera* camera, dGeomID transform);
    void drawGeom(Dez::Graphics* g, Dez::Camera* camera, dGeomID geom, const RozAva::Vector2& at, float angle);
    void drawLine(Dez::Graphics* g, Dez::Camera* camera, dGeomID plane);
    void drawCircle(Dez::Graphics* g, Dez::Camera* camera, const RozAva::Vector2& at, float radius, float angle);
    void drawRectangle(Dez::Graphics* g, Dez::Camera* camera, const RozAva::Vector2& at, float width, float height,
                       float angle);

    Dez::Image* circleImage = nullptr;
    Dez::Image* rectangleImage = nullptr;
};
