// Our pool scene run headless with real ODE: a crate dropped into the pool,
// a hinged plank and a motorised wheel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/HeightBoundary.h"
#include "engine/scene/Scene.h"
#include "game/content/SceneFactory.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/effects/Water.h"
#include "game/level/LevelModel.h"
#include "physics/Body.h"
#include "physics/MaterialFactory.h"
#include "physics/World.h"
#include "support/GameFlowFixture.h"
#include "support/BuildPaths.h"

namespace {

std::string gameFile(const std::string& path) {
    std::ifstream in(std::string(BuildPaths::gameDir()) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The surface of the pool's water; the plank's hinge and the wheel's axle.
const float kSurface = -140.0f;
const RozAva::Vector2 kPlankHinge(-210, 120);
const RozAva::Vector2 kAxle(-300, 200);

// A level is being played, so splashes have a scene to go to; the pool scene
// itself is loaded from the built game data and stepped on its own.
class PoolSceneTest : public GameFlowFixture {
protected:
    PoolSceneTest() {
        for (const char* path :
             {"properties/materials.xml", "properties/fx.xml", "res/scenes/pool.scene", "res/scenes/pool.resrc"}) {
            const std::string text = gameFile(path);
            EXPECT_FALSE(text.empty()) << path;
            env.write(path, text);
        }
        MaterialFactory::init("properties/materials.xml");
        EffectsFactory::init("properties/fx.xml", rez->getTickClock());
        level = playLevel("lake");
        pool = SceneFactory::instance()->getScene("pool", "res/scenes");
    }
    ~PoolSceneTest() override {
        pool.reset();
        EffectsFactory::destroy();
        MaterialFactory::destroy();
    }

    void step(Dez::Scene* scene, int n = 1) {
        for (int i = 0; i < n; ++i) scene->tick(0.0f, 1.0f, true);
    }
    static ZezuZod::Body* body(Dez::Scene* scene, const char* id) {
        return scene->getSimulation()->getBodyById(id);
    }
    int splashes() const {
        return int(std::count_if(level->getScene()->getObjects().begin(), level->getScene()->getObjects().end(),
                                 [](Dez::SceneObject* obj) { return dynamic_cast<SimpleParticleEffect*>(obj); }));
    }
    // Where a point given in the body's own frame is in the world.
    static RozAva::Vector2 worldPoint(ZezuZod::Body* b, float x, float y) {
        const double a = b->getRotation();
        const RozAva::Vector2 p = b->getPosition();
        return RozAva::Vector2(float(p.x + x * std::cos(a) - y * std::sin(a)),
                               float(p.y + x * std::sin(a) + y * std::cos(a)));
    }

    LevelModel* level = nullptr;
    SceneFactory::SceneHandle pool;
};

TEST_F(PoolSceneTest, TheCrateFallsInSplashesOnceAndFloatsAtTheSurface) {
    ASSERT_NE(level, nullptr);
    ZezuZod::Body* crate = body(pool.get(), "crate");
    ASSERT_NE(crate, nullptr);
    int entryStep = -1;
    float lowest = crate->getPosition().y;
    for (int i = 0; i < 500; ++i) {
        step(pool.get());
        lowest = std::min(lowest, crate->getPosition().y);
        if (entryStep < 0 && splashes() > 0) entryStep = i;
    }
    // It hit the water at speed, went under by less than the pool's depth,
    // and came back up to rest with its centre at the surface line.
    EXPECT_GT(entryStep, 30);
    EXPECT_EQ(splashes(), 1);
    EXPECT_LT(lowest, kSurface - 20);
    EXPECT_GT(lowest, -235.0f);
    EXPECT_NEAR(crate->getPosition().y, kSurface, 12.0f);
    EXPECT_NEAR(crate->getPosition().x, 230.0f, 2.0f);
    EXPECT_LT(std::fabs(crate->getVelocity().y), 1.0f);
    EXPECT_NEAR(crate->getRotation(), 0.0f, 0.05f);
    // The drops were thrown at the surface over the crate.
    // The last effect added; the level's buttons may lie above it.
    SimpleParticleEffect* drops = nullptr;
    for (Dez::SceneObject* object : level->getScene()->getObjects()) {
        if (auto* effect = dynamic_cast<SimpleParticleEffect*>(object)) drops = effect;
    }
    ASSERT_NE(drops, nullptr);
    EXPECT_NEAR(drops->getPosition().x, 230.0f, 2.0f);
    EXPECT_NEAR(drops->getPosition().y, kSurface, 10.0f);
    EXPECT_GE(drops->burstCount, 10);
}

TEST_F(PoolSceneTest, ThePlankTurnsOnItsHingeUntilItsStop) {
    ZezuZod::Body* plank = body(pool.get(), "plank");
    ASSERT_NE(plank, nullptr);
    step(pool.get(), 20);
    EXPECT_LT(plank->getRotation(), -0.05f);  // under way, its long end going down
    step(pool.get(), 280);
    EXPECT_NEAR(plank->getRotation(), -0.6f, 0.05f);
    // The point of the plank at the hinge stays at the hinge.
    const RozAva::Vector2 pinned = worldPoint(plank, -60, 0);
    EXPECT_NEAR(pinned.x, kPlankHinge.x, 1.0f);
    EXPECT_NEAR(pinned.y, kPlankHinge.y, 1.0f);
}

TEST_F(PoolSceneTest, TheWheelTurnsUnderItsMotorAboutItsAxle) {
    ZezuZod::Body* wheel = body(pool.get(), "wheel");
    ASSERT_NE(wheel, nullptr);
    step(pool.get(), 10);
    float turned = 0;
    float last = wheel->getRotation();
    for (int i = 0; i < 100; ++i) {
        step(pool.get());
        float delta = wheel->getRotation() - last;
        if (delta < -3.14159f) delta += 6.2831853f;
        if (delta > 3.14159f) delta -= 6.2831853f;
        turned += delta;
        last = wheel->getRotation();
    }
    EXPECT_NEAR(wheel->getRotationSpeed(), 0.05f, 0.002f);
    EXPECT_NEAR(turned, 5.0f, 0.1f);
    EXPECT_NEAR(wheel->getPosition().x, kAxle.x, 0.5f);
    EXPECT_NEAR(wheel->getPosition().y, kAxle.y, 0.5f);
}

TEST_F(PoolSceneTest, ACopyGoesOnLikeTheOriginal) {
    step(pool.get(), 250);
    ASSERT_EQ(splashes(), 1);
    RozAva::Cloneable::CopyMap map;
    SceneFactory::SceneHandle copy = SceneFactory::instance()->cloneScene(pool.get(), map);
    for (int i = 0; i < 100; ++i) {
        step(pool.get());
        step(copy.get());
    }
    // No second splash: the copy's water knew the crate was in it already.
    EXPECT_EQ(splashes(), 1);
    for (const char* id : {"crate", "plank", "wheel"}) {
        ZezuZod::Body* original = body(pool.get(), id);
        ZezuZod::Body* copied = body(copy.get(), id);
        ASSERT_NE(copied, nullptr) << id;
        ASSERT_NE(copied, original) << id;
        EXPECT_NEAR(copied->getPosition().x, original->getPosition().x, 0.5f) << id;
        EXPECT_NEAR(copied->getPosition().y, original->getPosition().y, 0.5f) << id;
        EXPECT_NEAR(std::remainder(copied->getRotation() - original->getRotation(), 6.2831853f), 0.0f, 0.02f) << id;
    }
    auto* water = dynamic_cast<Water*>(map[pool->getObjectById("water")]);
    ASSERT_NE(water, nullptr);
    auto* originalWater = dynamic_cast<Water*>(pool->getObjectById("water"));
    for (int i = 0; i < water->getSurface()->getPointCount(); ++i) {
        EXPECT_NEAR(water->getSurface()->getHeight(i), originalWater->getSurface()->getHeight(i), 0.5f) << i;
    }
    SceneFactory::instance()->releaseScene(std::move(copy));
}

}  // namespace
