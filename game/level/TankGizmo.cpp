#include "game/level/TankGizmo.h"

#include "engine/core/Rect.h"
#include "engine/platform/Environment.h"
#include "engine/scene/Scene.h"
#include "game/balls/MubBall.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "physics/Body.h"
#include "physics/LinearForceField.h"
#include "physics/World.h"

namespace {

LevelModel* currentLevel() {
    Rez* rez = Rez::instance();
    return rez && rez->model ? rez->model->getLevelModel() : nullptr;
}

template <typename T>
T* copyOf(T* original, RozAva::Cloneable::CopyMap& map) {
    if (!original) return nullptr;
    auto found = map.find(original);
    return found == map.end() ? nullptr : dynamic_cast<T*>(found->second);
}

}  // namespace

TankGizmo::TankGizmo()
    : SceneObject("", 0.0f),
      backgroundImage(Dez::Environment::getImage("IMAGE_GLOBAL_PROGRESS_WIDGET_BACKGROUND")),
      foregroundImage(Dez::Environment::getImage("IMAGE_GLOBAL_PROGRESS_WIDGET_FOREGROUND")),
      mubImage(Dez::Environment::getImage("IMAGE_GLOBAL_PROGRESS_WIDGET_MUB")),
      mubTopImage(Dez::Environment::getImage("IMAGE_GLOBAL_PROGRESS_WIDGET_MUB_TOP")) {}

TankGizmo::TankGizmo(const TankGizmo& other)
    : SceneObject(other),
      area(other.area),
      shown(other.shown),
      backgroundImage(other.backgroundImage),
      foregroundImage(other.foregroundImage),
      mubImage(other.mubImage),
      mubTopImage(other.mubTopImage),
      tankBody(other.tankBody),
      gravityField(other.gravityField),
      liquidField(other.liquidField) {}

TankGizmo::~TankGizmo() {
    delete tankBody;
    delete liquidField;
    delete gravityField;
}

TankGizmo* TankGizmo::clone(CopyMap* map) {
    auto* copy = new TankGizmo(*this);
    if (map) (*map)[this] = copy;
    return copy;
}

void TankGizmo::remap(CopyMap& map) {
    SceneObject::remap(map);
    tankBody = copyOf(tankBody, map);
    gravityField = copyOf(gravityField, map);
    liquidField = copyOf(liquidField, map);
}

void TankGizmo::handleAdd(Dez::Scene* added) {
    SceneObject::handleAdd(added);
    if (!tankBody) buildTank();
}

// Two side walls, a lid and a floor; inside the liquid rectangle the upward
// liquid field outweighs gravity by a little, so the balls float and settle.
void TankGizmo::buildTank() {
    ZezuZod::World* world = scene ? scene->getSimulation() : nullptr;
    if (!world) return;
    area = kArea;
    tankBody = new ZezuZod::Body("", 4);
    tankBody->setIsStatic(true);
    tankBody->addRectangleGeom(20, 200, 20, 1, -41, 0, 0);
    tankBody->addRectangleGeom(20, 200, 20, 1, 37, 0, 0);
    tankBody->addRectangleGeom(100, 20, 20, 1, 0, 81, 0);
    tankBody->addRectangleGeom(100, 100, 20, 1, 0, -121, 0);
    tankBody->setCategoryBits(MubBall::CATEGORY_STATIC_GEOM);
    tankBody->setCollideBits(MubBall::CATEGORY_FALLING);
    tankBody->addTag(MubBall::TAG_UNWALKABLE);
    world->add(tankBody);
    gravityField = new ZezuZod::LinearForceField(ZezuZod::ForceField::FIELD_GRAVITY, RozAva::Vector2(0, -7), 0, 0, nullptr);
    world->add(gravityField, nullptr);
    RozAva::Rect liquid(-100, -71, 200, getLiquidHeight(), false);
    liquidField =
        new ZezuZod::LinearForceField(ZezuZod::ForceField::FIELD_GRAVITY, RozAva::Vector2(0, 7.1f), 1.0f, 0.01f, &liquid);
    world->add(liquidField, nullptr);
}

void TankGizmo::handleRemove(Dez::Scene* removed) {
    ZezuZod::World* world = scene ? scene->getSimulation() : nullptr;
    SceneObject::handleRemove(removed);
    if (world) {
        if (liquidField) world->remove(liquidField);
        if (gravityField) world->remove(gravityField);
        if (tankBody) world->remove(tankBody);
    }
    delete liquidField;
    delete gravityField;
    delete tankBody;
    liquidField = nullptr;
    gravityField = nullptr;
    tankBody = nullptr;
}

void TankGizmo::unconditionalTick() {
    if (auto* rect = liquidField ? dynamic_cast<RozAva::Rect*>(liquidField->getBoundary()) : nullptr) {
        rect->set(-100, -71, 200, getLiquidHeight(), false);
    }
}

float TankGizmo::getLiquidHeight(int) const {
    LevelModel* level = currentLevel();
    if (!level) return 0.0f;
    const float f = float(level->getTankBallCount()) / float(level->ballsRequired);
    return f < 1.0f ? kFullLiquidHeight * f : kFullLiquidHeight;
}
