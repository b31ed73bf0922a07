// The end-of-level tank: the continue button's chain and the big tank laid
// out for the drawing surface.
#include <gtest/gtest.h>

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/HeightBoundary.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/content/SceneFactory.h"
#include "game/effects/LensFlare.h"
#include "game/effects/Water.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfileFactory.h"
#include "physics/Body.h"
#include "physics/Hinge.h"
#include "physics/RadialForceField.h"
#include "physics/World.h"
#include "support/GameFlowFixture.h"
#include "support/LogCapture.h"
#include "support/BuildPaths.h"

namespace {

// Reads a file of the built game data whole and in binary, so its bytes reach the test's data
// folder unchanged. A file that cannot be opened gives an empty string, not an error.
std::string tankSceneGameFile(const std::string& path) {
    std::ifstream in(std::string(BuildPaths::gameDir()) + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The width and height of a body's first box.
RozAva::Vector2 boxOf(ZezuZod::Body* body) {
    // A geom may be a transform that wraps the real shape in order to place it off the body's
    // centre. It is unwrapped first, because dGeomBoxGetLengths needs a box. The third length, the
    // depth, is dropped.
    dGeomID geom = body->getGeom(0);
    if (dGeomGetClass(geom) == dGeomTransformClass) geom = dGeomTransformGetGeom(geom);
    dVector3 lengths;
    dGeomBoxGetLengths(geom, lengths);
    return RozAva::Vector2(float(lengths[0]), float(lengths[1]));
}

class TankSceneTest : public GameFlowFixture {
protected:
    // A level being played on a surface of the given size, with the game's
    // own end-of-level scene unless another is given.
    void play(int width, int height, const std::string& eolScene = tankSceneGameFile("res/scenes/EOL.scene")) {
        // The surface size and the scene files are set before the level is played, because the
        // tank scene is made along with the level. The cheer sound is loaded as well, so that
        // dropping the button can play it.
        env.recording().setSize(width, height);
        env.write("res/scenes/EOL.scene", eolScene);
        env.write("res/scenes/EOL.resrc", tankSceneGameFile("res/scenes/EOL.resrc"));
        env.write("cheer.xml",
                  "<list><resources id='cheer'><sound id='SOUND_GLOBAL_CHEER' path='sounds/cheer'/></resources></list>");
        resources->parseResourceFile("cheer.xml", nullptr);
        resources->loadResourceGroup("cheer");
        level = playLevel("Tanked");
        // A failed assertion in a helper returns from the helper alone, and the test that called
        // it runs on. The pointers start out null, so such a test does not use a stale scene.
        ASSERT_NE(level, nullptr);
        ASSERT_NE(level->tankScene, nullptr);
        // Borrowed: the level owns the tank scene, so this pointer is good for as long as the
        // level is.
        tank = level->tankScene.get();
    }
    ZezuZod::Body* body(const char* id) { return tank->getSimulation()->getBodyById(id); }
    // Turns a pixel of the surface into world coordinates at depth 0, through the tank's own
    // camera. Expected places can so be written in pixels and stay right when the camera zooms for
    // another size.
    RozAva::Vector2 worldOf(float x, float y) { return tank->getCamera()->screenToWorld(RozAva::Vector2(x, y), 0.0f); }
    // Looked up anew on each call, because a resize replaces the water object. The cast gives null
    // both when the id is missing and when it belongs to another kind of object.
    Water* water() { return dynamic_cast<Water*>(tank->getObjectById("tankMub")); }

    LevelModel* level = nullptr;
    Dez::Scene* tank = nullptr;
    LogCapture log;
};

TEST_F(TankSceneTest, At800By600TheTankHasItsDrawnSizes) {
    play(800, 600);
    // Playing the level makes the tank scene; this call lays it out. The scales are measured
    // against 800 by 600, so at this size they are all 1 and the checks below see the plain design
    // sizes.
    rez->dropContinueButton();
    EXPECT_TRUE(log.contains("scale=1.00   xscale=1.00   yscale=1.00   baseZoom=1.00"));
    for (const char* wall : {"bigTankLeftWall", "bigTankRightWall"}) {
        ASSERT_NE(body(wall), nullptr) << wall;
        // A single geom, so boxOf, which looks at the first, measures the wall's whole shape and
        // not a leftover beside a new one.
        EXPECT_EQ(body(wall)->getGeomCount(), 1) << wall;
        EXPECT_NEAR(boxOf(body(wall)).x, 120.0f, 1e-3f) << wall;
        EXPECT_NEAR(boxOf(body(wall)).y, 800.0f, 1e-3f) << wall;
    }
    for (const char* floor : {"bigTankBottom", "bigTankBottom1", "bigTankBottom2"}) {
        EXPECT_NEAR(boxOf(body(floor)).x, 300.0f, 1e-3f) << floor;
        EXPECT_NEAR(boxOf(body(floor)).y, 250.0f, 1e-3f) << floor;
    }
    // The wall centres are at 225 and 575 pixels, both 175 from the middle at 400. With a width of
    // 120 the inner faces are at 225 + 60 = 285 and 575 - 60 = 515, which is where the water is
    // expected to begin and end.
    const RozAva::Vector2 left = worldOf(225.0f, 300.0f);
    EXPECT_NEAR(body("bigTankLeftWall")->getPosition().x, left.x, 1e-3f);
    EXPECT_NEAR(body("bigTankLeftWall")->getPosition().y, left.y, 1e-3f);
    EXPECT_NEAR(body("bigTankRightWall")->getPosition().x, worldOf(575.0f, 300.0f).x, 1e-3f);
    // The sloped floors wait for the flush; the flat one holds the balls.
    EXPECT_TRUE(body("bigTankBottom")->collisionsEnabled);
    EXPECT_FALSE(body("bigTankBottom1")->collisionsEnabled);
    EXPECT_FALSE(body("bigTankBottom2")->collisionsEnabled);
    // The two sloped floors mirror each other, by 0.3 radians either way. A change to one angle
    // needs the same change to the other.
    EXPECT_NEAR(body("bigTankBottom1")->getRotation(), -0.3f, 1e-4f);
    EXPECT_NEAR(body("bigTankBottom2")->getRotation(), 0.3f, 1e-4f);

    // One height, 470 pixels down, serves as the centre of the flush force and as the bottom of
    // the water, so the pull sits at the floor of the pool.
    const RozAva::Vector2 base = worldOf(400.0f, 470.0f);
    auto* flush = dynamic_cast<ZezuZod::RadialForceField*>(tank->getSimulation()->getForceFieldById("flushForce"));
    ASSERT_NE(flush, nullptr);
    EXPECT_NEAR(flush->getCentre().y, base.y, 1e-3f);
    ASSERT_NE(water(), nullptr);
    RozAva::HeightBoundary* surface = water()->getSurface();
    EXPECT_EQ(surface->getPointCount(), 8);  // 7 segments
    EXPECT_NEAR(surface->getMinX(), worldOf(285.0f, 300.0f).x, 1e-3f);
    EXPECT_NEAR(surface->getMaxX(), worldOf(515.0f, 300.0f).x, 1e-3f);
    EXPECT_NEAR(surface->getBottom(), base.y, 1e-3f);
    auto* stats = dynamic_cast<Dez::ButtonGizmo*>(tank->getObjectById("submit_level_stats"));
    ASSERT_NE(stats, nullptr);
    // In the screen context a position is in pixels, so the button's place is compared directly
    // and not through worldOf, as the flush button's is.
    EXPECT_EQ(stats->getContext(), Dez::SceneObject::CONTEXT_SCREEN);
    EXPECT_FLOAT_EQ(stats->getPosition().x, 670.0f);
    EXPECT_FLOAT_EQ(stats->getPosition().y, 560.0f);
    // The flush button covers 240 x 150 pixels at three quarters of the screen,
    // whatever the size of its image.
    auto* flushButton = dynamic_cast<Dez::ButtonGizmo*>(tank->getObjectById("button_flush"));
    ASSERT_NE(flushButton, nullptr);
    EXPECT_NEAR(flushButton->getWidth(), 240, 1);
    EXPECT_NEAR(flushButton->getHeight(), 150, 1);
    EXPECT_NEAR(flushButton->getPosition().x, worldOf(600.0f, 450.0f).x, 1e-3f);
}

TEST_F(TankSceneTest, OnlyARealResizeRebuildsTheTankAndEmptiesItsWater) {
    play(800, 600);
    rez->dropContinueButton();
    Water* filled = water();
    ASSERT_NE(filled, nullptr);
    // Raises the surface first. Without that the water could already be level with its bottom, and
    // the emptiness check after the resize would pass with no rebuild at all.
    filled->adjustSurfaceHeight(50.0f);
    ZezuZod::Body* wall = body("bigTankLeftWall");
    const RozAva::Vector2 before = wall->getPosition();

    log.clear();
    // A resize event with the same size is logged but lays nothing out: no scale line appears, and
    // the water is the same object with its contents.
    rez->windowResized(800, 600, 800, 600);
    EXPECT_TRUE(log.contains("resized from 800x600 to 800x600"));
    EXPECT_FALSE(log.contains("scale="));
    EXPECT_EQ(water(), filled);

    // The drawing surface gets its new size before the game is told, as the layout may read the
    // size from there. Both scales come out at 1.28: 1024 / 800 and 768 / 600.
    env.recording().setSize(1024, 768);
    rez->windowResized(800, 600, 1024, 768);
    EXPECT_TRUE(log.contains("scale=1.28   xscale=1.28   yscale=1.28"));
    ASSERT_NE(water(), nullptr);
    // From here on the old pointer is compared and no longer used, since the water it pointed to
    // has been replaced.
    EXPECT_NE(water(), filled);
    RozAva::HeightBoundary* surface = water()->getSurface();
    for (int i = 0; i < surface->getPointCount(); ++i)
        EXPECT_FLOAT_EQ(surface->getHeight(i), surface->getBottom()) << i;
    // The wall is still the same body, so pointers to it survive a resize. Its box has been made
    // anew: 800 * 1.28 = 1024 high.
    EXPECT_NEAR(boxOf(wall).y, 800.0f * 1.28f, 1e-2f);
    EXPECT_NE(wall->getPosition().x, before.x);
}

TEST_F(TankSceneTest, TheButtonHangsFromItsChainAndTheLevelCheers) {
    play(1280, 720);
    // Where the chain hangs: near the top right corner, above the screen.
    const RozAva::Vector2 anchor = worldOf(1280.0f - 160.0f, -((2.0f * env.getSafeZoneInset() + 150.0f) * 1.2f));
    // The anchor above is worked out before the drop, with the camera as the level left it. Its
    // height uses the vertical scale, 720 / 600 = 1.2.
    rez->dropContinueButton();
    // A wide window has two different scales: 1280 / 800 = 1.6 across and 720 / 600 = 1.2 down.
    // The general scale is the smaller, so things keep their shape and still fit the height.
    EXPECT_EQ(log.count("scale=1.20   xscale=1.60   yscale=1.20   baseZoom=1.20"), 1);
    ZezuZod::World* world = tank->getSimulation();
    for (int j = 0; j < 3; ++j) {
        auto* hinge = dynamic_cast<ZezuZod::Hinge*>(world->getJointById("hinge" + std::to_string(j)));
        ASSERT_NE(hinge, nullptr) << j;
        const float out = hinge->getAnchor().x - anchor.x;
        // The links hang alternately left and right of the chain's line: hinges 0 and 2 at -15 and
        // hinge 1 at +15. Multiplying by the side makes one range serve both, with less than one
        // unit of play.
        const float side = j % 2 == 1 ? 1.0f : -1.0f;
        EXPECT_GE(out * side, 15.0f) << j;
        EXPECT_LT(out * side, 16.0f) << j;
        EXPECT_FLOAT_EQ(hinge->getAnchor().y, anchor.y) << j;
    }
    auto* top = dynamic_cast<ZezuZod::Hinge*>(world->getJointById("chainTopJoint"));
    ASSERT_NE(top, nullptr);
    EXPECT_FLOAT_EQ(top->getAnchor().x, anchor.x + 15.0f);
    EXPECT_FLOAT_EQ(body("buttonblock")->getPosition().x, anchor.x - 75.0f);

    auto* button = dynamic_cast<Dez::ButtonGizmo*>(tank->getObjectById("continue_button"));
    auto* flushButton = dynamic_cast<Dez::ButtonGizmo*>(tank->getObjectById("button_flush"));
    auto* stats = dynamic_cast<Dez::ButtonGizmo*>(tank->getObjectById("submit_level_stats"));
    ASSERT_TRUE(button && flushButton && stats);
    EXPECT_TRUE(button->fireOnMouseDown);
    EXPECT_TRUE(flushButton->fireOnMouseDown);
    // The flush force must be off until the player flushes; enabled from the start it would pull
    // at the balls while they are still arriving.
    EXPECT_FALSE(world->getForceFieldById("flushForce")->enabled);
    EXPECT_FALSE(stats->isVisible());
    EXPECT_FALSE(stats->isDown());  // no profile
    const auto& objects = tank->getObjects();
    EXPECT_EQ(std::count_if(objects.begin(), objects.end(),
                            [](Dez::SceneObject* o) { return dynamic_cast<LensFlare*>(o) != nullptr; }),
              1);
    EXPECT_EQ(level->getTimeBugProbability(), 0.0f);
    const auto& calls = env.sounds().calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "play sounds/cheer 1.00"), 1);
    // The held scene went back to the factory; its clone was given back.
    EXPECT_EQ(SceneFactory::instance()->getRefCount("EOL"), 0);
}

// The chain hangs from above the screen's top edge: it must be long enough
// for the button to swing into view, where the player can press it.
class TankDropTest : public TankSceneTest, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(TankDropTest, TheDroppedContinueButtonComesToRestOnScreen) {
    const int width = GetParam().first;
    const int height = GetParam().second;
    play(width, height);
    rez->dropContinueButton();
    // 600 updates are 12 s of game time at 50 a second, long enough for the swing of the chain to
    // die down before the place is measured.
    updates(600);
    auto* button = dynamic_cast<Dez::ButtonGizmo*>(tank->getObjectById("continue_button"));
    ASSERT_NE(button, nullptr);
    const RozAva::Vector2 at = tank->getCamera()->worldToScreen(button->getPosition(), 0.0f);
    // The bounds are shares of the window, so they hold for every size in the list: at 1280 by 720
    // the button has to rest between 72 and 432 down and between 640 and about 1242 across.
    EXPECT_GT(at.y, 0.1f * height);
    EXPECT_LT(at.y, 0.6f * height);
    EXPECT_GT(at.x, 0.5f * width);
    EXPECT_LT(at.x, 0.97f * width);
    // Upright, give or take a little swing.
    EXPECT_NEAR(std::remainder(button->getRotation(), 2.0 * M_PI), 0.0, 0.2);
}

// Two shapes of window are covered, 16:9 at two sizes and 4:3, since the horizontal and vertical
// scales differ in the first and agree in the second.
INSTANTIATE_TEST_SUITE_P(WindowSizes, TankDropTest,
                         testing::Values(std::make_pair(1280, 720), std::make_pair(800, 600),
                                         std::make_pair(1920, 1080)));

TEST_F(TankSceneTest, MissingPartsAreLoggedAndPassedOver) {
    // This scene has one wall and one chain link and nothing else, so the layout meets nearly
    // every missing part in a single run.
    play(800, 600,
         "<scene><rectangle id='bigTankLeftWall' x='0' y='0' width='10' height='10' static='true'/>"
         "<circle id='rope0' x='0' y='0' radius='5' mass='1'/></scene>");
    rez->dropContinueButton();
    // Each message is expected exactly once: a missing part is reported where it is needed and
    // does not stop the steps after it, nor is it reported again by them.
    for (const char* missing :
         {"tank has no button 'continue_button'", "chain has no 'chainTopJoint'", "chain has no 'buttonblock'",
          "end-of-level scene has no 'flushForce'", "tank has no 'flushForce'", "tank has no 'bigTankRightWall'",
          "tank has no water 'tankMub'", "tank has no 'mubGush'"})
        EXPECT_EQ(log.count(missing), 1) << missing;
    // The part that is there is still laid out: the wall goes from the 10 units of the scene to
    // the usual 120.
    EXPECT_NEAR(boxOf(body("bigTankLeftWall")).x, 120.0f, 1e-3f);
    EXPECT_EQ(level->getTimeBugProbability(), 0.0f);
}

TEST_F(TankSceneTest, WithoutTheEndOfLevelSceneTheLevelGoesOn) {
    // The text is broken XML, so the scene cannot be read. play() still asserts that the level has
    // a tank scene, so what is left is one without the chain or walls, and dropping the button has
    // to cope with that.
    play(800, 600, "<scene");
    rez->dropContinueButton();
    EXPECT_TRUE(log.contains("chain has no links"));
    EXPECT_TRUE(log.contains("tank has no 'bigTankLeftWall'"));
    EXPECT_EQ(level->getTimeBugProbability(), 0.0f);
}

TEST_F(TankSceneTest, TheStatsCheckBoxDropsDownForAPlayerWhoPlaysOnline) {
    // The store is read when the profiles are set up, so the old factory goes first, then the
    // values are written, then init reads them. Writing the values after init would leave the test
    // without its player.
    PlayerProfileFactory::destroy();
    env.store().values() = {{"profile_0", "Ann,1,0,0,0,_,_,0"}, {"mrpp", "0"}};
    PlayerProfileFactory::init();
    play(800, 600);
    rez->dropContinueButton();
    auto* stats = dynamic_cast<Dez::ButtonGizmo*>(tank->getObjectById("submit_level_stats"));
    ASSERT_NE(stats, nullptr);
    // Down means checked. Without a profile the same button stays up, as the chain test shows; it
    // is hidden in both cases at this point.
    EXPECT_TRUE(stats->isDown());
    EXPECT_FALSE(stats->isVisible());
    // The game is destroyed while the profiles still exist, and the profiles after it, so that
    // this player does not reach the next test.
    Rez::destroy();
    PlayerProfileFactory::destroy();
}

}  // namespace
