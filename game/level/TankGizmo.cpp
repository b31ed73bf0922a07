#include "game/level/TankGizmo.h"

#include <memory>

#include "engine/core/Rect.h"
#include "engine/core/SmoothTransitionFunction.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/scene/Camera.h"
#include "game/render/RendererFactory.h"
#include "engine/platform/Environment.h"
#include "engine/scene/Scene.h"
#include "game/balls/MubBall.h"
#include "game/level/LevelHost.h"
#include "game/level/LevelModel.h"
#include "physics/Body.h"
#include "physics/LinearForceField.h"
#include "physics/World.h"

namespace {

Dez::Graphics* graphics() {
    Dez::Environment* env = Dez::Environment::instance();
    return env ? env->getGraphics() : nullptr;
}

// The drawing surface's size, in pixels.
int surfaceWidth() {
    Dez::Graphics* g = graphics();
    return g ? g->getWidth() : Dez::Environment::screenWidth();
}

int surfaceHeight() {
    Dez::Graphics* g = graphics();
    return g ? g->getHeight() : Dez::Environment::screenHeight();
}

float heightOf(Dez::Image* image) {
    return image ? float(image->getHeight()) : 0.0f;
}

float widthOf(Dez::Image* image) {
    return image ? float(image->getWidth()) : 0.0f;
}

// The world keeps what it takes; a part it refuses is deleted here.
template <typename Part>
Part* addToWorld(ZezuZod::World& world, std::unique_ptr<Part> part) {
    Part* made = part.get();
    return world.add(std::move(part), nullptr) ? nullptr : made;
}

// The world that holds the part deletes it as it takes it out.
template <typename Part>
void dropPart(Part*& part) {
    if (part && part->getWorld()) part->getWorld()->remove(part);
    part = nullptr;
}

}  // namespace

TankGizmo::TankGizmo(LevelModel& owner)
    : SceneObject("", 0.0f),
      backgroundImage(Dez::Environment::getImage("IMAGE_GLOBAL_PROGRESS_WIDGET_BACKGROUND")),
      foregroundImage(Dez::Environment::getImage("IMAGE_GLOBAL_PROGRESS_WIDGET_FOREGROUND")),
      mubImage(Dez::Environment::getImage("IMAGE_GLOBAL_PROGRESS_WIDGET_MUB")),
      mubTopImage(Dez::Environment::getImage("IMAGE_GLOBAL_PROGRESS_WIDGET_MUB_TOP")),
      host(owner.getHost()),
      level(&owner) {}

TankGizmo::TankGizmo(const TankGizmo& other)
    : SceneObject(other),
      area(other.area),
      shown(other.shown),
      backgroundImage(other.backgroundImage),
      foregroundImage(other.foregroundImage),
      mubImage(other.mubImage),
      mubTopImage(other.mubTopImage),
      host(other.host),
      level(other.level),
      original{other.tankBody, other.gravityField, other.liquidField} {}

TankGizmo::~TankGizmo() = default;

std::unique_ptr<RozAva::Cloneable> TankGizmo::clone(CopyMap* map) {
    return recorded(std::unique_ptr<TankGizmo>(new TankGizmo(*this)), map);
}

void TankGizmo::remap(CopyMap& map) {
    SceneObject::remap(map);
    tankBody = findCopy(original.tankBody, map);
    gravityField = findCopy(original.gravityField, map);
    liquidField = findCopy(original.liquidField, map);
    original = OriginalParts();
    level = findCopy(level, map);
    // A copy whose world holds no copies of the tank makes its own.
    if (!tankBody) buildTank();
}

void TankGizmo::handleAdd(Dez::Scene* added) {
    SceneObject::handleAdd(added);
    updatePosition();
    // A copy of a gauge with a tank is added to the copied scene before its
    // remap, while the copied world already holds the tank's copies: it takes
    // those in remap() rather than building a second tank beside them.
    if (!tankBody && !original.tankBody) buildTank();
}

// Two side walls, a lid and a floor; inside the liquid rectangle the upward
// liquid field outweighs gravity by a little, so the balls float and settle.
void TankGizmo::buildTank() {
    ZezuZod::World* world = scene ? scene->getSimulation() : nullptr;
    if (!world) return;
    area = kArea;
    auto body = std::make_unique<ZezuZod::Body>("", 4);
    body->setIsStatic(true);
    body->addRectangleGeom(20, 200, 20, 1, -41, 0, 0);
    body->addRectangleGeom(20, 200, 20, 1, 37, 0, 0);
    body->addRectangleGeom(100, 20, 20, 1, 0, 81, 0);
    body->addRectangleGeom(100, 100, 20, 1, 0, -121, 0);
    body->setCategoryBits(MubBall::CATEGORY_STATIC_GEOM);
    body->setCollideBits(MubBall::CATEGORY_FALLING);
    body->addTag(MubBall::TAG_UNWALKABLE);
    ZezuZod::Body* made = body.get();
    if (!world->add(std::move(body))) tankBody = made;
    gravityField = addToWorld(*world, std::make_unique<ZezuZod::LinearForceField>(
                                          ZezuZod::ForceField::FIELD_GRAVITY, RozAva::Vector2(0, -7), 0, 0, nullptr));
    RozAva::Rect liquid(-100, -71, 200, getLiquidHeight(), false);
    liquidField = addToWorld(*world, std::make_unique<ZezuZod::LinearForceField>(ZezuZod::ForceField::FIELD_GRAVITY,
                                                                                 RozAva::Vector2(0, 7.1f), 1.0f, 0.01f,
                                                                                 &liquid));
}

void TankGizmo::handleRemove(Dez::Scene* removed) {
    SceneObject::handleRemove(removed);
    dropPart(liquidField);
    dropPart(gravityField);
    dropPart(tankBody);
}

void TankGizmo::unconditionalTick() {
    if (auto* rect = liquidField ? dynamic_cast<RozAva::Rect*>(liquidField->getBoundary()) : nullptr) {
        rect->set(-100, -71, 200, getLiquidHeight(), false);
    }
    if (!slide) return;
    const float t = host.getAppTime();
    if (slide->canEval(t)) {
        setPosition(slide->eval(t), float(surfaceHeight() / 2));
    } else {
        slide.reset();
    }
}

void TankGizmo::updatePosition() {
    const int w = surfaceWidth();
    setPosition(float(shown ? w - 30 : w + 60), float(surfaceHeight() / 2));
}

void TankGizmo::startSlide(float from, float to) {
    const float t = host.getAppTime();
    slide = std::make_unique<RozAva::SmoothTransitionFunction>(t, t + 1.0f, from, to);
}

void TankGizmo::show() {
    if (shown) return;
    shown = true;
    const int w = surfaceWidth();
    startSlide(float(w + 60), float(w - 30));
}

void TankGizmo::hide() {
    if (!shown) return;
    shown = false;
    const int w = surfaceWidth();
    startSlide(float(w - 30), float(w + 60));
}

float TankGizmo::getTankHeight() const {
    return heightOf(foregroundImage);
}

// The liquid stands on a line 39 pixels above the foreground's lower edge and
// rises from it; the surface image is centred on its top.
void TankGizmo::draw(Dez::Graphics* g, Dez::Camera* camera) {
    const RozAva::Vector2 p = getPosition();
    const float h = getLiquidHeight();
    const float floorY = p.y + heightOf(foregroundImage) * 0.5f - 39.0f;
    g->pushDebug("TankGizmo");
    if (backgroundImage) {
        g->pushTransform();
        g->translate(p.x, p.y);
        g->drawImage(backgroundImage);
        g->popTransform();
    }
    if (mubImage && mubImage->getWidth() > 0 && mubImage->getHeight() > 0) {
        g->pushTransform();
        g->translate(0.0f, -heightOf(mubImage) * 0.5f);
        g->scale(widthOf(backgroundImage) / widthOf(mubImage), h / heightOf(mubImage));
        g->translate(p.x, floorY);
        g->drawImage(mubImage);
        g->popTransform();
    }
    if (mubTopImage) {
        g->pushTransform();
        g->translate(0.0f, -h);
        g->translate(p.x, floorY);
        g->drawImage(mubTopImage);
        g->popTransform();
    }
    drawTankBalls(g, shown || slide ? nullptr : camera, p);
    if (foregroundImage) {
        g->pushTransform();
        g->translate(p.x, p.y);
        g->drawImage(foregroundImage);
        g->popTransform();
    }
    ZezuZod::World* world = scene ? scene->getSimulation() : nullptr;
    if (host.isVisualDebug() && world && camera) {
        GeometryRenderer* renderer = RendererFactory::gInstance.getGeometryRenderer();
        for (int i = 0; i < world->getBodyCount(); ++i) renderer->render(g, camera, world->getBody(i));
    }
    g->popDebug();
}

// A ball far to the left of the tank (x below -200) and every later one are
// drawn without the gauge's offset.
void TankGizmo::drawTankBalls(Dez::Graphics* g, Dez::Camera* camera, const RozAva::Vector2& at) {
    if (!level) return;
    g->pushTransform();
    RozAva::Vector2 offset = at;
    for (int i = 0; i < level->getTankBallCount(); ++i) {
        MubBall* ball = level->getTankBall(i);
        if (ball->getPosition().x < -200.0f) offset = RozAva::Vector2(0.0f, 0.0f);
        ball->draw(g, camera, offset.x, offset.y);
    }
    g->popTransform();
}

float TankGizmo::getLiquidHeight(int) const {
    if (!level) return 0.0f;
    const float f = float(level->getTankBallCount()) / float(level->ballsRequired);
    return f < 1.0f ? kFullLiquidHeight * f : kFullLiquidHeight;
}
