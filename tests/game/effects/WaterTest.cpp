/*
 * Checks a water surface made of points joined by springs, with a force field below it and drops
 * thrown when a body crosses it. Adding the water to a scene creates the field in that scene's
 * simulation, and each tick moves the points and passes the inner heights on to the field's own
 * line. Body crossings push the surface and, if fast enough, start a "splash" effect in the flow
 * model's level, which need not be the scene the water is in. Most tests calm the surface first,
 * because a new water starts with random speeds.
 */
#include "game/effects/Water.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/HeightBoundary.h"
#include "engine/graphics/SDL2TriStrip.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/level/LevelModel.h"
#include "physics/Body.h"
#include "physics/LinearForceField.h"
#include "physics/World.h"
#include "support/GameFlowFixture.h"

namespace {

using RozAva::HeightBoundary;
using RozAva::Vector2;

const unsigned int kBlue = 0xC0336699u;

// The game object and flow model on a data folder whose effects file has the
// "splash"; the water's surface runs from x 0 to 300 at height 10 over a
// bottom at -50, with a sample point every 30 units (11 points).
class WaterTest : public GameFlowFixture {
protected:
    WaterTest() {
        // The 48 slots hold the largest burst, 40 drops, without overwriting any. A splash
        // replaces the speeds given here with its own.
        env.write("fx.xml",
                  "<effects><particleeffect name='splash' maxparticles='48'>"
                  "<particle image='IMAGE_DROP' speed='2 5' lifespan='1'/></particleeffect></effects>");
        EffectsFactory::init("fx.xml", rez->getTickClock());
        // A fixed seed makes values drawn from std::rand repeat from run to run.
        std::srand(7);
    }
    ~WaterTest() override { EffectsFactory::destroy(); }

    // Its drops go to the flow model's level.
    std::unique_ptr<Water> makeWater(int segments = 10) {
        // This line ends with the function, so the water has to keep a copy of its own rather than
        // the address.
        HeightBoundary surface(10, -50, 0, 300, segments);
        return std::make_unique<Water>("lake", ZezuZod::ForceField::FIELD_GRAVITY, Vector2(0, 20), 0.5f, 0.1f,
                                       &surface, kBlue, true, 0.25f, model);
    }
    // A still surface: every point at rest.
    static void calm(Water& water) {
        for (int i = 0; i < water.getSurface()->getPointCount(); ++i) water.velocityAt(i) = 0;
    }
    // The x picks the surface point that is hit, and the vertical speed decides how hard.
    static std::unique_ptr<ZezuZod::Body> movingBody(float x, float vy) {
        auto body = std::make_unique<ZezuZod::Body>("b", 1);
        body->setPosition(x, 0);
        body->setVelocity(0, vy);
        return body;
    }
    static std::vector<SimpleParticleEffect*> dropsIn(Dez::Scene* scene) {
        std::vector<SimpleParticleEffect*> found;
        for (Dez::SceneObject* obj : scene->getObjects())
            if (auto* drops = dynamic_cast<SimpleParticleEffect*>(obj)) found.push_back(drops);
        return found;
    }
    static HeightBoundary* fieldLine(Water& water) {
        return static_cast<HeightBoundary*>(water.getForceField()->getBoundary());
    }
};

TEST_F(WaterTest, ANewWaterHasOneRandomSpeedPerPointAndAStripOfTwoVerticesEach) {
    auto water = makeWater();
    // Ten segments have eleven points, and each point needs a top and a bottom vertex, 22 in all.
    ASSERT_EQ(water->getVelocities().size(), 11u);
    bool anyMoving = false;
    for (float v : water->getVelocities()) {
        EXPECT_GE(v, -2.0f);
        EXPECT_LE(v, 2.0f);
        anyMoving |= v != 0;
    }
    EXPECT_TRUE(anyMoving);
    auto* strip = dynamic_cast<Dez::SDL2TriStrip*>(water->getStrip());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetVertCount(), 22);
    // The colour's top byte is its alpha and reaches the vertices as a fraction of 255.
    EXPECT_FLOAT_EQ(strip->GetVerts()[0].a, 0xC0 / 255.0f);
    EXPECT_TRUE(water->isEnabled());
    EXPECT_TRUE(water->splashEnabled);
    EXPECT_EQ(water->getForceField(), nullptr);  // until it is in a scene
}

TEST_F(WaterTest, InASceneTheWaterOwnsAFieldUnderItsSurfaceThatTheWorldCopyLeavesOut) {
    Dez::Scene scene("pond", true);
    auto water = makeWater();
    water->setEnabled(false);
    // The scene doesn't own the water, and the water, declared later, is destroyed before it. The
    // test therefore takes it out of the scene while both still exist.
    scene.addObjectUnowned(*water);
    ZezuZod::LinearForceField* field = water->getForceField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(scene.getSimulation()->getForceFieldCount(), 1);
    EXPECT_EQ(field->getListener(), water.get());
    EXPECT_FALSE(field->enabled);  // switched off before it was added
    // The scene's copy brings its own water, which makes its own field. If the world copied this
    // one as well, the copied simulation would hold two fields instead of the one expected below.
    EXPECT_FALSE(field->cloneWithWorld);
    EXPECT_TRUE(field->antigravAffected);
    EXPECT_EQ(field->getForce().y, 20.0f);
    EXPECT_TRUE(field->contains(Vector2(150, 0)));
    EXPECT_FALSE(field->contains(Vector2(150, 11)));
    water->setEnabled(true);
    EXPECT_TRUE(field->enabled);

    // The scene's copy holds a copy of the water with a field of its own.
    RozAva::Cloneable::CopyMap map;
    std::unique_ptr<Dez::Scene> copy = RozAva::Cloneable::typedClone(scene, &map);
    copy->remap(map);
    auto* copiedWater = dynamic_cast<Water*>(map[water.get()]);
    ASSERT_NE(copiedWater, nullptr);
    EXPECT_EQ(copy->getSimulation()->getForceFieldCount(), 1);
    ASSERT_NE(copiedWater->getForceField(), nullptr);
    EXPECT_NE(copiedWater->getForceField(), field);
    EXPECT_EQ(copiedWater->getForceField()->getListener(), copiedWater);
    EXPECT_EQ(copiedWater->getVelocities(), water->getVelocities());

    (void)scene.removeObject(water.get());
    EXPECT_EQ(water->getForceField(), nullptr);
    EXPECT_EQ(scene.getSimulation()->getForceFieldCount(), 0);
}

TEST_F(WaterTest, AWaterOutsideAnySceneCopiesFromItsOwnSurface) {
    auto water = makeWater();
    std::unique_ptr<Water> copy = RozAva::Cloneable::typedClone(*water, nullptr);
    EXPECT_EQ(copy->getSurface()->getPointCount(), 11);
    EXPECT_EQ(copy->getVelocities(), water->getVelocities());
    EXPECT_EQ(dynamic_cast<Dez::SDL2TriStrip*>(copy->getStrip())->GetVertCount(), 22);
    EXPECT_EQ(copy->getColor(), kBlue);
    EXPECT_EQ(copy->id, "lake");

    // Onto a new surface line: its points, with fresh speeds.
    HeightBoundary wider(40, -80, -100, 500, 20);
    // Speeds and strip follow the new line, not the copied water: 20 segments give 21 points and
    // 42 vertices.
    Water moved(*water, &wider);
    EXPECT_EQ(moved.getSurface()->getPointCount(), 21);
    EXPECT_EQ(moved.getVelocities().size(), 21u);
    EXPECT_FLOAT_EQ(moved.getSurface()->getHeight(3), 40.0f);
    EXPECT_EQ(dynamic_cast<Dez::SDL2TriStrip*>(moved.getStrip())->GetVertCount(), 42);
}

TEST_F(WaterTest, SpringsPullNeighboursAndOnlyFastPointsAreDamped) {
    Dez::Scene scene("pond", true);
    HeightBoundary peak(0, -50, 0, 60, 2);
    Water water("peak", ZezuZod::ForceField::FIELD_GRAVITY, Vector2(0, 20), 0, 0, &peak, kBlue, true, 0, nullptr);
    scene.addObjectUnowned(water);
    calm(water);
    water.getSurface()->setHeight(1, 10);
    // A tick applies the springs first, then moves the points, then damps. A height difference of
    // 10 gives a pull of 0.5 per spring, so the middle gets -1 and drops from 10 to 9 within the
    // same tick.
    water.tick();
    // Both springs pull the middle point down by 0.5; the ends take the pull
    // as speed but never move.
    EXPECT_FLOAT_EQ(water.getVelocities()[1], -1.0f);
    EXPECT_FLOAT_EQ(water.getSurface()->getHeight(1), 9.0f);
    EXPECT_FLOAT_EQ(fieldLine(water)->getHeight(1), 9.0f);
    EXPECT_FLOAT_EQ(water.getVelocities()[0], 0.5f);
    EXPECT_FLOAT_EQ(water.getSurface()->getHeight(0), 0.0f);
    EXPECT_FLOAT_EQ(water.getSurface()->getHeight(2), 0.0f);

    struct Case {
        float speed, after;
    };
    // Above a speed of 1 in either direction a tick takes off 5 percent: 2 becomes 1.9, while
    // exactly 1 stays. The move comes before the damping, so the height still changes by the full
    // 2.
    for (const Case& c : {Case{0.9f, 0.9f}, Case{2.0f, 1.9f}, Case{-3.0f, -2.85f}, Case{1.0f, 1.0f}}) {
        // The previous round moved the middle point; a flat line keeps the springs from adding to
        // the speed under test.
        for (int i = 0; i < 3; ++i) water.getSurface()->setHeight(i, 0);
        calm(water);
        water.velocityAt(1) = c.speed;
        water.tick();
        EXPECT_FLOAT_EQ(water.getVelocities()[1], c.after) << c.speed;
        EXPECT_FLOAT_EQ(water.getSurface()->getHeight(1), c.speed) << c.speed;
    }
    (void)scene.removeObject(&water);
}

TEST_F(WaterTest, EndPointsMoveOnlyWithTheSurfaceAdjustment) {
    Dez::Scene scene("pond", true);
    auto water = makeWater();
    scene.addObjectUnowned(*water);
    // The random starting speeds are kept here to make waves.
    for (int i = 0; i < 200; ++i) water->tick();
    EXPECT_EQ(water->getSurface()->getHeight(0), 10.0f);
    EXPECT_EQ(water->getSurface()->getHeight(10), 10.0f);
    EXPECT_NE(water->getSurface()->getHeight(5), 10.0f);

    const float middle = water->getSurface()->getHeight(5);
    // The shift lifts the ends and the middle alike, so the wave keeps its shape. The field has a
    // line of its own, which this call leaves as it was.
    water->adjustSurfaceHeight(30);
    EXPECT_EQ(water->getSurface()->getHeight(0), 40.0f);
    EXPECT_EQ(water->getSurface()->getHeight(10), 40.0f);
    EXPECT_FLOAT_EQ(water->getSurface()->getHeight(5), middle + 30);
    // The field's line takes the inner heights at the next tick and keeps its ends.
    EXPECT_EQ(fieldLine(*water)->getHeight(0), 10.0f);
    water->tick();
    EXPECT_EQ(fieldLine(*water)->getHeight(0), 10.0f);
    EXPECT_FLOAT_EQ(fieldLine(*water)->getHeight(5), water->getSurface()->getHeight(5));
    (void)scene.removeObject(water.get());
}

TEST_F(WaterTest, AnImpactPushesTheNearestPointAndThePointsTwoAway) {
    struct Case {
        float x;
        std::vector<float> after;  // the speeds of points 0 to 10
    };
    const Case cases[] = {
        {150, {0, 0, 0, -1, 0, 2, 0, -1, 0, 0, 0}},
        {0, {2, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {59, {0, 2, 0, -1, 0, 0, 0, 0, 0, 0, 0}},  // truncated toward point 1
        {285, {0, 0, 0, 0, 0, 0, 0, -1, 0, 2, 0}},
        {300, {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 2}},
        {-40, {2, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto water = makeWater();
        calm(*water);
        // The point hit is int(x / 30), held to 0 to 10: 285 / 30 = 9.5 hits point 9, and -40 hits
        // point 0. It gets the full 2 and the points two away get -1 each; a neighbour past the
        // end, such as 11 for x 285, is left out.
        water->impactSurface(c.x, 2);
        EXPECT_EQ(water->getVelocities(), c.after) << c.x;
    }
}

TEST_F(WaterTest, ACrossingBodyThrowsDropsIntoTheLevelByItsSpeed) {
    LevelModel* level = playLevel("lake");
    ASSERT_NE(level, nullptr);
    Dez::Scene* levelScene = level->getScene();
    ASSERT_NE(levelScene, nullptr);
    struct Case {
        float speed;
        int burst;  // 0: no drops
        float speedMin, speedMax;
        float impact;
    };
    // The impact is 0.8 x speed held within -16 to 16: 5 gives 4, while 60 would give 48 and stops
    // at 16. Drops need a speed of at least 5 in either direction, so 4.99 throws none. The
    // fastest drop gets the size of the impact, and the burst stops at 40.
    const Case cases[] = {
        {-3, 0, 0, 0, -2.4f},      {-50, 40, 10, 16, -16},  {5, 10, 2.5f, 4, 4},
        {4.99f, 0, 0, 0, 3.992f},  {60, 40, 10, 16, 16},    {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Drops left by the previous case would spoil the count below. dropsIn returns a list of
        // its own, so taking objects out of the scene doesn't disturb this loop.
        for (SimpleParticleEffect* old : dropsIn(levelScene)) {
            levelScene->removeObject(old).reset();
        }
        auto water = makeWater();
        calm(*water);
        // 155 / 30 truncates to point 5. Its raised height shows that the drops start on the
        // surface as it stands, at the body's x of 155 and not the point's 150.
        water->getSurface()->setHeight(5, 12);
        auto body = movingBody(155, c.speed);
        water->handleBodyEnter(nullptr, body.get());
        EXPECT_FLOAT_EQ(water->getVelocities()[5], c.impact) << c.speed;
        EXPECT_FLOAT_EQ(water->getVelocities()[3], -c.impact / 2) << c.speed;
        EXPECT_FLOAT_EQ(water->getVelocities()[7], -c.impact / 2) << c.speed;
        EXPECT_FLOAT_EQ(water->getVelocities()[4], 0) << c.speed;
        const auto drops = dropsIn(levelScene);
        if (c.burst == 0) {
            EXPECT_TRUE(drops.empty()) << c.speed;
            continue;
        }
        ASSERT_EQ(drops.size(), 1u) << c.speed;
        SimpleParticleEffect* splash = drops[0];
        EXPECT_EQ(splash->burstCount, c.burst) << c.speed;
        EXPECT_FLOAT_EQ(splash->getDefinitions()[0]->speedMin, c.speedMin) << c.speed;
        EXPECT_FLOAT_EQ(splash->getDefinitions()[0]->speedMax, c.speedMax) << c.speed;
        EXPECT_EQ(splash->color, kBlue);
        EXPECT_TRUE(splash->isTransient());
        EXPECT_EQ(splash->getDepth(), 0.01f);
        EXPECT_FLOAT_EQ(splash->getPosition().x, 155.0f);
        EXPECT_FLOAT_EQ(splash->getPosition().y, 12.0f);  // the nearest point's height
        EXPECT_EQ(water->getScene(), nullptr);  // not the water's own scene
    }

    // Leaving throws drops as entering does; with splashes off only the surface reacts.
    auto water = makeWater();
    calm(*water);
    auto body = movingBody(150, 10);
    // The last case above cleared the scene and threw nothing, so these counts start from zero.
    // Each exit at speed 10 adds 8 to the point, 16 after both.
    water->handleBodyExit(nullptr, body.get());
    EXPECT_EQ(dropsIn(levelScene).size(), 1u);
    water->splashEnabled = false;
    water->handleBodyExit(nullptr, body.get());
    EXPECT_EQ(dropsIn(levelScene).size(), 1u);
    EXPECT_FLOAT_EQ(water->getVelocities()[5], 16.0f);
}

TEST_F(WaterTest, WithoutALevelOrASplashEffectNoDropsAreThrown) {
    // At start-up no state has a level.
    auto water = makeWater();
    calm(*water);
    auto body = movingBody(150, -30);
    // The cap holds for a single impact, not for the sum: the three splashes in this test add -16
    // each, whatever becomes of the drops, and reach -48.
    water->splash(body.get());
    EXPECT_FLOAT_EQ(water->getVelocities()[5], -16.0f);

    // In a level, but with an effects file that has no "splash".
    LevelModel* level = playLevel("lake");
    ASSERT_NE(level, nullptr);
    env.write("fx2.xml", "<effects/>");
    EffectsFactory::init("fx2.xml", rez->getTickClock());
    water->splash(body.get());
    EXPECT_TRUE(dropsIn(level->getScene()).empty());
    EffectsFactory::destroy();
    water->splash(body.get());
    EXPECT_TRUE(dropsIn(level->getScene()).empty());
    EXPECT_FLOAT_EQ(water->getVelocities()[5], -48.0f);
}

TEST_F(WaterTest, TheSurfaceIsDrawnAsOneStripDownToTheBottom) {
    Dez::Scene scene("pond", true);
    auto water = makeWater(2);  // points at x 0, 150 and 300
    scene.addObjectUnowned(*water);
    calm(*water);
    water->getSurface()->setHeight(1, 30);
    Dez::Camera* camera = scene.getCamera();
    RecordingGraphics& g = env.recording();
    // Both values are set beforehand so that the test can see z writing restored after the strip,
    // and the strip's vertices taking the current z.
    g.setZWriteEnabled(true);
    g.setZ(0.75f);
    g.clear();
    water->draw(&g, camera);
    const std::vector<std::string> expected = {"pushDebug", "setColor", "setZWriteEnabled", "drawTriStrip",
                                               "setZWriteEnabled", "popDebug"};
    EXPECT_EQ(g.names(), expected);
    EXPECT_EQ(g.calls[0].text, "Water");
    EXPECT_EQ(g.calls[1].args[0], double(kBlue));
    EXPECT_EQ(g.calls[2].args[0], 0.0);
    EXPECT_EQ(g.calls[4].args[0], 1.0);
    EXPECT_EQ(g.calls[3].strip, water->getStrip());

    const Dez::Vertex* v = static_cast<Dez::SDL2TriStrip*>(water->getStrip())->GetVerts();
    // One screen height serves the whole bottom, as it lies at -50 throughout. The vertices come
    // in pairs, the bottom at 2i and the surface at 2i + 1.
    const float bottom = camera->worldToScreen(Vector2(0, -50), 0.25f).y;
    const float xs[] = {0, 150, 300};
    const float heights[] = {10, 30, 10};
    for (int i = 0; i < 3; ++i) {
        const Vector2 top = camera->worldToScreen(Vector2(xs[i], heights[i]), 0.25f);
        EXPECT_FLOAT_EQ(v[2 * i].x, top.x) << i;
        EXPECT_FLOAT_EQ(v[2 * i].y, bottom) << i;
        EXPECT_FLOAT_EQ(v[2 * i + 1].y, top.y) << i;
        EXPECT_EQ(v[2 * i + 1].z, 0.75f) << i;
    }

    // A disabled water neither moves nor draws.
    water->setEnabled(false);
    g.clear();
    water->draw(&g, camera);
    EXPECT_TRUE(g.calls.empty());
    // With a speed set, a tick that ran would move the point, so an unchanged 30 shows that the
    // water stands still.
    water->velocityAt(1) = 5;
    water->tick();
    EXPECT_EQ(water->getSurface()->getHeight(1), 30.0f);
    (void)scene.removeObject(water.get());
}

}  // namespace
