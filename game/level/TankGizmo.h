#pragma once

#include <memory>

#include "engine/core/Function.h"
#include "engine/scene/SceneObject.h"

namespace Dez {
class Camera;
class Graphics;
class Image;
}  // namespace Dez

class LevelHost;
class LevelModel;
class MubBall;

namespace ZezuZod {
class Body;
class LinearForceField;
}  // namespace ZezuZod

// The tank gauge of a level: a small tank in the level's tank scene into which
// the balls that reach the end of the pipe fall. It builds the tank's static
// walls, a downward gravity and a liquid field whose height follows the share
// of required balls that have arrived, so the balls float at the liquid's
// surface. Its area sizes the balls to fit. On screen it is a gauge at the
// right edge, resting past it until shown; show and hide slide it over one
// second.
class TankGizmo : public Dez::SceneObject {
public:
    static constexpr float kArea = 11076.0f;  // square world units of the tank's own world
    static constexpr float kFullLiquidHeight = 142.0f;  // world units of the tank's own world

    // The level is the one whose tank it shows.
    explicit TankGizmo(LevelModel& level);
    ~TankGizmo() override;
    TankGizmo& operator=(const TankGizmo&) = delete;

    // The copy holds no tank parts of its own until remap() finds the copies
    // of the original's parts (made with the copy of the tank's world) and
    // the copy of its level.
    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    void remap(CopyMap& map) override;
    bool tick() override { return false; }
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;
    // Builds the tank in the scene's world, unless the gauge has one already.
    void handleAdd(Dez::Scene* scene) override;
    // Takes the tank out of the scene's world and deletes it.
    void handleRemove(Dez::Scene* scene) override;

    // Every update, paused or not: the liquid field follows the fill and a
    // running slide moves the gauge.
    void unconditionalTick();
    // 30 pixels inside the right edge when shown, 60 past it otherwise.
    void updatePosition();
    void show();
    void hide();
    bool isSliding() const { return slide != nullptr; }
    float getTankHeight() const;
    // The liquid's height in the small tank, whatever the argument.
    float getLiquidHeight(int unused = 0) const;

    float area = 0.0f;
    bool shown = false;
    Dez::Image* backgroundImage;
    Dez::Image* foregroundImage;
    Dez::Image* mubImage;
    Dez::Image* mubTopImage;
    // The tank's parts, owned by the world of the gauge's scene, which
    // deletes them as handleRemove() takes them out (or when it ends first).
    // Null while the gauge is in no scene.
    ZezuZod::Body* tankBody = nullptr;
    ZezuZod::LinearForceField* gravityField = nullptr;
    ZezuZod::LinearForceField* liquidField = nullptr;

private:
    // The original's parts, which a copy looks up in remap().
    struct OriginalParts {
        ZezuZod::Body* tankBody = nullptr;
        ZezuZod::LinearForceField* gravityField = nullptr;
        ZezuZod::LinearForceField* liquidField = nullptr;
    };

    TankGizmo(const TankGizmo& other);
    void buildTank();
    void startSlide(float from, float to);
    void drawTankBalls(Dez::Graphics* g, Dez::Camera* camera, const RozAva::Vector2& at);

    LevelHost& host;
    LevelModel* level;
    std::unique_ptr<RozAva::Function> slide;
    OriginalParts original;
};
