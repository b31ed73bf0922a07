// The end-of-level tank: the continue button drops on its chain into the
// level's tank scene, and the big tank is laid out for the window.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/HeightBoundary.h"
#include "engine/core/Random.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/content/SceneFactory.h"
#include "game/effects/LensFlare.h"
#include "game/effects/Water.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "physics/Body.h"
#include "physics/Hinge.h"
#include "physics/RadialForceField.h"
#include "physics/World.h"

namespace {

Dez::Environment* env() {
    return Dez::Environment::instance();
}

// The pattern must hold exactly one int conversion: "rope%d" with 3 gives "rope3". A name longer
// than 31 characters is cut.
std::string numbered(const char* pattern, int j) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, j);
    return name;
}

Dez::ButtonGizmo* buttonIn(Dez::Scene* scene, const char* id) {
    // The cast gives null both for a missing object and for one that is not a button, so the two
    // cases share one message.
    auto* button = dynamic_cast<Dez::ButtonGizmo*>(scene->getObjectById(id));
    if (!button) env()->debugLog("the tank has no button '%s'\n", id);
    return button;
}

// Puts a fresh hinge at the anchor in place of the named joint, between the
// same two bodies, under the same name.
void replaceWithHinge(ZezuZod::World* world, ZezuZod::Joint* old, const std::string& name,
                      const RozAva::Vector2& anchor) {
    // Made before the old joint goes, because it reads its two bodies from it. After the next line
    // the caller's pointer to the old joint is dead, and the name is free for the new hinge.
    auto hinge = std::make_unique<ZezuZod::Hinge>(anchor, old->getBody1(), old->getBody2());
    world->takeOut(old).reset();
    // The world keeps the hinge it takes; a refused one goes with this call.
    world->add(std::move(hinge), name.c_str());
}

// Hangs the chain of the end-of-level scene from the anchor point p.
void hangChain(ZezuZod::World* world, const RozAva::Vector2& p) {
    int j = 0;
    // Links are numbered from 0 without gaps. The loop ends at the first number that lacks its
    // rope or its hinge, so links after a gap are not moved.
    for (;; ++j) {
        ZezuZod::Body* rope = world->getBodyById(numbered("rope%d", j));
        ZezuZod::Joint* joint = rope ? world->getJointById(numbered("hinge%d", j)) : nullptr;
        if (!joint) break;
        rope->setPosition(p);
        // The links stand a little apart, on alternating sides, so the chain
        // falls into a natural hang rather than a straight line.
        const float side = (j % 2 == 1) ? 1.0f : -1.0f;
        // Even links hang to the left, odd ones to the right: with p.x = 100 and r = 0.4, hinge0
        // lands at 84.6 and hinge1 at 115.4, while both rope bodies sit at p itself.
        const float r = RozAva::randomUnit();
        replaceWithHinge(world, joint, numbered("hinge%d", j), RozAva::Vector2(p.x + side * (15.0f + r), p.y));
    }
    if (j == 0) env()->debugLog("the end-of-level chain has no links\n");
    if (ZezuZod::Joint* top = world->getJointById("chainTopJoint")) {
        replaceWithHinge(world, top, "chainTopJoint", RozAva::Vector2(p.x + 15.0f, p.y));
    } else {
        env()->debugLog("the end-of-level chain has no 'chainTopJoint'\n");
    }
    if (ZezuZod::Body* block = world->getBodyById("buttonblock")) {
        block->setPosition(p.x - 75.0f, p.y);
    } else {
        env()->debugLog("the end-of-level chain has no 'buttonblock'\n");
    }
}

// Gives a tank body a single box geom; it is out of the world meanwhile.
void reshape(ZezuZod::Body* body, float width, float height) {
    // Without this a repeated layout would pile a second box on the first.
    if (body->getGeomCount() > 0) body->removeGeom(0);
    body->addRectangleGeom(width, height, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

// Prepares the end-of-level scene on its own, merges it into the tank, and only then lays the tank
// out. If that scene is missing, the layout, the flare test and the cheer still run, just without
// a falling button.
void Rez::dropContinueButton() {
    LevelModel* level = model->getLevelModel();
    Dez::Scene* tank = level ? level->tankScene.get() : nullptr;
    Dez::Graphics* graphics = env()->getGraphics();
    if (!tank || !graphics) {
        env()->debugLog("no tank scene to drop the continue button into\n");
        return;
    }
    SceneFactory* scenes = SceneFactory::instance();
    SceneFactory::SceneHandle eol = scenes ? scenes->getScene("EOL", "res/scenes") : nullptr;
    ZezuZod::World* eolWorld = eol ? eol->getSimulation() : nullptr;
    if (eolWorld) {
        const float w = float(graphics->getWidth());
        const float h = float(graphics->getHeight());
        const float inset = float(env()->getSafeZoneInset());
        // The anchor lies 100 layout pixels in from the right and above the upper edge of the
        // window, so the chain starts out of sight. At 1600 x 1200 with no inset it is screen
        // point (1400, -300); the inset lifts it further.
        const RozAva::Vector2 anchor = tank->getCamera()->screenToWorld(
            RozAva::Vector2(w - w / 800.0f * 100.0f, -((2.0f * inset + 150.0f) * h / 600.0f)), 0.0f);
        hangChain(eolWorld, anchor);
        for (const char* id : {"continue_button", "button_flush"}) {
            if (Dez::ButtonGizmo* button = buttonIn(eol.get(), id)) button->fireOnMouseDown = true;
        }
        // Switched off before the merge, so the force does not act on the tank's contents the
        // moment it arrives there.
        if (ZezuZod::ForceField* flush = eolWorld->getForceFieldById("flushForce")) {
            flush->enabled = false;
        } else {
            env()->debugLog("the end-of-level scene has no 'flushForce'\n");
        }
        // From here on the chain, its buttons and the flush force are looked up in the tank, not
        // in the scene they came from.
        tank->swallow(*eol);
    } else {
        env()->debugLog("the end-of-level scene 'EOL' is missing: no continue button drops\n");
    }
    // The handle goes back to the factory even if the scene had no simulation and nothing was
    // merged.
    if (eol) scenes->releaseScene(std::move(eol));
    // Must follow the merge, since the layout also places the flush button and the flush force
    // that came with it.
    updateTankScene();
    if (auto* stats = dynamic_cast<Dez::ButtonGizmo*>(tank->getObjectById("submit_level_stats"))) {
        PlayerProfile* profile = getCurrentProfile();
        // Shows the online setting as pressed or not; without a profile it counts as off.
        stats->setIsDown(profile && profile->isOnlinePlayEnabled());
        stats->setVisible(false);
    }
    if (Dez::SceneObject* button = tank->getObjectById("continue_button")) {
        auto flare = std::make_unique<LensFlare>(*this, "", 1.5f, 0.8f, 600.0f, 10.0f, 0.0f);
        flare->setAnchor(button, true);
        tank->addObject(std::move(flare));
    }
    level->setTimeBugProbability(0.0f);
    Dez::Environment::playSound("SOUND_GLOBAL_CHEER", false, 1.0f);
}

// Works out each position from the window size alone, not from the previous layout, so it can run
// again without drift. Running it does empty the water.
void Rez::updateTankScene() {
    LevelModel* level = model->getLevelModel();
    Dez::Graphics* graphics = env()->getGraphics();
    if (!level || !graphics) return;
    Dez::Scene* tank = level->tankScene.get();
    if (!tank || !tank->getSimulation()) {
        env()->debugLog("the level has no tank scene to lay out\n");
        return;
    }
    const float w = float(graphics->getWidth());
    const float h = float(graphics->getHeight());
    // The layout is drawn for 800 x 600. s and ys are the same number, used for sizes and for
    // vertical stretch; at 1600 x 900 both are 1.5 and xs is 2.
    const float s = h / 600.0f;
    const float xs = w / 800.0f;
    const float ys = h / 600.0f;
    Dez::Camera* levelCamera = level->getScene() ? level->getScene()->getCamera() : nullptr;
    env()->debugLog("scale=%0.2f   xscale=%0.2f   yscale=%0.2f   baseZoom=%0.2f\n", s, xs, ys,
                    levelCamera ? levelCamera->getBaseZoom() : model->getBaseZoom());
    const float cx = float(graphics->getWidth() / 2);
    const float cy = float(graphics->getHeight() / 2);
    Dez::Camera* camera = tank->getCamera();
    auto world = [camera](float x, float y) { return camera->screenToWorld(RozAva::Vector2(x, y), 0.0f); };
    // The second term is half the wall's box in pixels: 60 * s units at xs pixels each. The wall's
    // inner face thus falls 115 * s pixels from the center, exactly where the water ends. At 1600
    // x 900 the left wall is centered at 800 - 172.5 - 180 = 447.5 and its face is at 627.5.
    const RozAva::Vector2 leftWall = world(cx - 115.0f * s - 60.0f * xs * ys, cy);
    const RozAva::Vector2 rightWall = world(cx + 115.0f * s + 60.0f * xs * ys, cy);
    // Built the same way: 125 * xs * ys is half the bottom's height in pixels, which puts its
    // upper face 160 * s below the center, before the small shift in the table.
    const RozAva::Vector2 floor = world(cx, cy + 160.0f * s + 125.0f * xs * ys);
    const RozAva::Vector2 waterLeft = world(cx - 115.0f * s, cy);
    const RozAva::Vector2 waterRight = world(cx + 115.0f * s, cy);
    const RozAva::Vector2 waterBase = world(cx, cy + 170.0f * s);

    ZezuZod::World* physics = tank->getSimulation();
    // Tested before anything is changed, so a tank without this wall stays wholly as it was. Other
    // bodies that are missing are only skipped.
    ZezuZod::Body* left = physics->getBodyById("bigTankLeftWall");
    if (!left) {
        env()->debugLog("the tank has no 'bigTankLeftWall': it is not laid out\n");
        return;
    }
    struct Piece {
        const char* id;
        float width, height;
        RozAva::Vector2 position;
        float rotation;
        bool collides;
    };
    // Sizes are in world units. Dividing the bottom's width by xs makes it 300 * s pixels wide on
    // screen, enough to reach under both walls, whose inner faces are 230 * s apart.
    const Piece pieces[] = {
        {"bigTankLeftWall", 120.0f * s, 800.0f * s, leftWall, 0.0f, true},
        {"bigTankRightWall", 120.0f * s, 800.0f * s, rightWall, 0.0f, true},
        {"bigTankBottom", 300.0f * s / xs, 250.0f * ys, RozAva::Vector2(floor.x, floor.y + 10.0f * s), 0.0f, true},
        // The sloped floors open only when the tank is flushed.
        {"bigTankBottom1", 300.0f * s, 250.0f * ys, RozAva::Vector2(floor.x, floor.y - 30.0f * s), -0.3f, false},
        {"bigTankBottom2", 300.0f * s, 250.0f * ys, RozAva::Vector2(floor.x, floor.y - 30.0f * s), 0.3f, false},
    };
    for (const Piece& piece : pieces) {
        ZezuZod::Body* body = physics->getBodyById(piece.id);
        if (!body) {
            env()->debugLog("the tank has no '%s'\n", piece.id);
            continue;
        }
        // The body is owned by this local while its shape changes, so the raw pointer stays valid
        // until the world takes it back at the end of the pass.
        std::unique_ptr<ZezuZod::Body> reshaped = physics->takeOut(body);
        reshape(body, piece.width, piece.height);
        body->setPosition(piece.position);
        body->setRotation(piece.rotation);
        body->collisionsEnabled = piece.collides;
        physics->add(std::move(reshaped));
    }

    // The water starts again empty, at the floor.
    if (auto* water = dynamic_cast<Water*>(tank->getObjectById("tankMub"))) {
        // Both heights are the base line, which leaves no depth, and the span runs between the
        // walls' inner faces. The fresh water is built from the old one, so the old one must still
        // exist here.
        RozAva::HeightBoundary surface(waterBase.y, waterBase.y, waterLeft.x, waterRight.x, 7);
        auto fresh = std::make_unique<Water>(*water, &surface);
        // The old water goes once the fresh one has taken its place.
        std::unique_ptr<Dez::SceneObject> stale = tank->removeObject(water);
        tank->addObject(std::move(fresh));
    } else {
        env()->debugLog("the tank has no water 'tankMub'\n");
    }
    if (auto* flush = dynamic_cast<ZezuZod::RadialForceField*>(physics->getForceFieldById("flushForce"))) {
        // Centers the flush on the base of the water, which moves with the window size.
        flush->setCentre(waterBase);
    } else {
        env()->debugLog("the tank has no 'flushForce'\n");
    }
    if (Dez::SceneObject* gush = tank->getObjectById("mubGush")) {
        // Top middle of the window, so the gush enters from the upper edge.
        gush->setPosition(world(float(graphics->getWidth() / 2), 0.0f));
    } else {
        env()->debugLog("the tank has no 'mubGush'\n");
    }
    if (auto* stats = dynamic_cast<Dez::ButtonGizmo*>(tank->getObjectById("submit_level_stats"))) {
        // In the screen context the position is in pixels and does not go through the camera: at
        // 1600 x 900 the button sits at (1470, 860). The margins do not scale with the window.
        stats->setContext(Dez::SceneObject::CONTEXT_SCREEN);
        stats->setPosition(w - 130.0f, h - 40.0f);
        stats->setVisible(false);
    }
    if (auto* flushButton = dynamic_cast<Dez::ButtonGizmo*>(tank->getObjectById("button_flush"))) {
        flushButton->setPosition(world(float(3 * graphics->getWidth() / 4), float(3 * graphics->getHeight() / 4)));
        // The flush button covers 240 x 150 units of the tank's world whatever
        // its image's size: pixels of an 800-wide surface, as the tank's camera
        // shows W / 800 pixels to a unit.
        Dez::Image* image = flushButton->getImage();
        if (image && image->getWidth() > 0 && image->getHeight() > 0) {
            // An image of 120 x 75 gets a scale of 2 both ways. The size test above keeps a zero
            // out of the division.
            flushButton->setScale(240.0f / float(image->getWidth()), 150.0f / float(image->getHeight()));
        } else {
            // With no usable image there is nothing to divide by, so the scale carries the full
            // size itself.
            flushButton->setScale(240.0f, 150.0f);
        }
    }
}
