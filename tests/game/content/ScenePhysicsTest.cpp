// The physics elements of scene files: geometry with its tags and bits, force
// fields, water and joints, read from small scene files.
#include <gtest/gtest.h>
#include <ode/ode.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/HeightBoundary.h"
#include "engine/core/Rect.h"
#include "engine/scene/Scene.h"
#include "game/content/SceneFactory.h"
#include "game/effects/Water.h"
#include "game/flow/Rez.h"
#include "physics/Body.h"
#include "physics/Hinge.h"
#include "physics/LinearForceField.h"
#include "physics/Material.h"
#include "physics/MaterialFactory.h"
#include "physics/Motor.h"
#include "physics/RadialForceField.h"
#include "physics/Slider.h"
#include "physics/World.h"
#include "scene/SceneTestSupport.h"
#include "support/LogCapture.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/TempFolder.h"

namespace {

using Dez::Scene;
using ZezuZod::Body;
using ZezuZod::ForceField;

// Each test writes small scene elements to a temporary folder, loads them through the scene
// factory and inspects the bodies, force fields, joints and objects that come out. The materials
// have to exist before a scene is loaded, because geometry resolves its material by id while it is
// read. The loaded scene handle must stay in scope for as long as a test uses the raw pointers
// taken from it. Most checks read the result straight after loading; a few step or tick the scene
// first, to see that the values also hold in motion.
class ScenePhysicsTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the folder and the resource environment
    // are already in place when the first file is written. The materials file has to be written
    // before the factory that reads it is initialised.
    ScenePhysicsTest() {
        data.write("materials.xml",
                   "<materials><material id='rock' friction='0.6'/><material id='ice' friction='0.02'/></materials>");
        MaterialFactory::init("materials.xml");
        SceneFactory::init();
    }
    // The body runs before the members are destroyed, so the temporary folder and the log setup
    // still exist while the factories shut down. Scenes go first and materials after them, the
    // reverse of the order in which they were set up.
    ~ScenePhysicsTest() override {
        SceneFactory::destroy();
        MaterialFactory::destroy();
        Rez::destroy();
    }

    // A scene file of the given children, loaded as a clone.
    SceneFactory::SceneHandle load(const std::string& children) {
        // The counter gives each load its own name, "s1", then "s2", so a test that loads several
        // scenes never asks the factory for the same name twice.
        const std::string name = "s" + std::to_string(++files);
        data.write("res/scenes/" + name + ".scene", "<scene>" + children + "</scene>");
        return SceneFactory::instance()->getScene(name.c_str(), "res/scenes");
    }
    static ZezuZod::World& world(Scene& s) { return *s.getSimulation(); }
    static Body* body(Scene& s, const std::string& id) { return s.getSimulation()->getBodyById(id); }
    // Water is found by its type among the scene's objects, not by id. The first one wins, and
    // null means the scene holds none, which the test of skipped elements uses as its proof.
    static Water* waterIn(Scene& s) {
        for (Dez::SceneObject* obj : s.getObjects())
            if (auto* water = dynamic_cast<Water*>(obj)) return water;
        return nullptr;
    }
    // Tests compare the returned pointer with a body's material, so they check that both are the
    // same object and not just equal friction.
    ZezuZod::Material* material(const char* id) { return MaterialFactory::instance()->get(id); }

    // Must be declared before the environment, whose initialiser reads this folder's path.
    // Destruction runs the other way round, so the folder outlives the environment that points to
    // it.
    TempFolder data;
    ResourceFolderEnvironment env{data.path().string()};
    int files = 0;
    scenetest::CoreLogThroughEnvironment coreLog;
};

TEST_F(ScenePhysicsTest, GeometryDefaultsTagsAndBitsFollowTheElement) {
    struct Case {
        const char* element;
        bool isStatic;
        // The masks mirror the categories: plain static geometry is 0x20 and moving geometry 0x80.
        // Static collides with 0x9B, which contains 0x80 but not 0x20, so static does not meet
        // static; moving uses 0xBB, which is 0x9B plus 0x20. With nogeomcollisions a static body
        // becomes 0x40 and its mask drops 0x80, leaving 0x1B.
        unsigned long category, collide;
        float mass;
        bool canHost;
        const char* tags;  // "name" or "name=value", each present
    };
    // The rows pin down which setting wins. Rectangles move unless static='true', while circles
    // and composites stay put unless static='false'. A static body weighs 1 even when a mass is
    // given. The attribute nogeomcollisions changes nothing on a moving body or on one tagged
    // nodrag, and stopsign beats nodrag when both are present. The tags deadly and detaching stop
    // a circle from hosting, but a deadly composite still can. Of a repeated tag, as in
    // 'a=1,b,a=2', the last value stays.
    const Case cases[] = {
        {"<circle id='g' radius='5'/>", true, 0x20, 0x9B, 1, true, "walkable"},
        {"<rectangle id='g' width='4' height='2' mass='5'/>", false, 0x80, 0xBB, 5, true, "walkable"},
        {"<rectangle id='g' width='4' height='2' mass='5' static='true'/>", true, 0x20, 0x9B, 1, true, "walkable"},
        {"<circle id='g' radius='5' static='false' mass='3'/>", false, 0x80, 0xBB, 3, true, "walkable"},
        {"<compositegeom id='g'><circle radius='2'/></compositegeom>", true, 0x20, 0x9B, 1, true, "walkable"},
        {"<rectangle id='g' width='4' height='2' static='true' nogeomcollisions='true'/>", true, 0x40, 0x1B, 1, true,
         "walkable"},
        {"<rectangle id='g' width='4' height='2' mass='1' nogeomcollisions='true'/>", false, 0x80, 0xBB, 1, true,
         "walkable"},
        {"<circle id='g' radius='5' tag='stopsign,nodrag'/>", true, 0x100, 0x2, 1, true, "stopsign nodrag"},
        {"<circle id='g' radius='5' tag='nodrag' nogeomcollisions='true'/>", true, 0x800, 0x10, 1, true, "nodrag"},
        {"<rectangle id='g' width='4' height='2' mass='2' tag='nodrag'/>", false, 0x800, 0x10, 2, true, "nodrag"},
        {"<circle id='g' radius='5' tag=' deadly , break = 5 '/>", true, 0x20, 0x9B, 1, false, "deadly break=5"},
        {"<circle id='g' radius='5' tag='detaching'/>", true, 0x20, 0x9B, 1, false, "detaching"},
        {"<circle id='g' radius='5' tag='a=1,b,a=2'/>", true, 0x20, 0x9B, 1, true, "a=2 b"},
        {"<compositegeom id='g' tag='deadly'><circle radius='2'/></compositegeom>", true, 0x20, 0x9B, 1, true,
         "deadly"},
    };
    for (const Case& c : cases) {
        auto s = load(c.element);
        Body* g = body(*s, "g");
        // A missing body ends the whole test here, since everything below dereferences it. The
        // softer checks carry on, and each prints the element so that a failing row can be told
        // apart.
        ASSERT_NE(g, nullptr) << c.element;
        EXPECT_EQ(g->isStatic(), c.isStatic) << c.element;
        EXPECT_EQ(g->getCategoryBits(), c.category) << c.element;
        EXPECT_EQ(g->getCollideBits(), c.collide) << c.element;
        EXPECT_FLOAT_EQ(g->getMass(), c.mass) << c.element;
        EXPECT_EQ(g->canHost(), c.canHost) << c.element;
        EXPECT_FALSE(g->stickingAllowed) << c.element;
        EXPECT_TRUE(g->collisionsEnabled) << c.element;
        EXPECT_TRUE(g->isContactEnabled()) << c.element;
        EXPECT_FLOAT_EQ(g->softCFM, 0.001f) << c.element;
        // None of the rows names a material, so this is the default: "rock", the first entry in
        // the materials file.
        EXPECT_EQ(g->getMaterial(), material("rock")) << c.element;
        std::istringstream tags(c.tags);
        for (std::string tag; tags >> tag;) {
            // For "break=5" the split gives the name "break" and the value "5". Without an equals
            // sign find returns npos, and substr(0, npos) then yields the whole word as the name.
            const size_t equals = tag.find('=');
            const std::string name = tag.substr(0, equals);
            ASSERT_TRUE(g->hasTag(name)) << c.element << " " << name;
            // A bare tag has a null value, not an empty string. Its presence was asserted just
            // before, so null here cannot be mistaken for a missing tag.
            if (equals == std::string::npos) {
                EXPECT_EQ(g->getTagValue(name), nullptr) << c.element << " " << name;
            } else {
                EXPECT_STREQ(g->getTagValue(name), tag.substr(equals + 1).c_str()) << c.element;
            }
        }
        // Writing a tag attribute replaces the default "walkable" instead of adding to it.
        if (std::string(c.tags) != "walkable") {
            EXPECT_FALSE(g->hasTag("walkable")) << c.element;
        }
    }
}

TEST_F(ScenePhysicsTest, ATagTextOfCommasAloneAddsNoTagAtAll) {
    // Splitting three commas gives only empty names, and none of them is stored. The attribute
    // being present is still enough to suppress the default "walkable", so the body ends up with
    // no tags.
    auto s = load("<circle id='g' radius='5' tag=',,,'/>");
    Body* g = body(*s, "g");
    ASSERT_NE(g, nullptr);
    for (const char* tag : {"walkable", "", ",", " "}) EXPECT_FALSE(g->hasTag(tag)) << "'" << tag << "'";
}

TEST_F(ScenePhysicsTest, PositionsRotationsAndSwitchesAreRead) {
    auto s = load(
        "<rectangle id='r' x='10' y='-20' width='8' height='4' rotation='0.5' mass='2' rotspeed='0.25'"
        " collide='false' contacts='false' material='ice'/>"
        "<compositegeom id='k' x='100' y='50' rotation='0.25' static='false' material='nosuch'>"
        "  <rectangle width='4' height='2' x='3' mass='2'/><circle radius='1' x='-3' mass='3'/>"
        "  <line anchor='0,0' normal='0,1'/></compositegeom>");
    Body* r = body(*s, "r");
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->getPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(r->getPosition().y, -20.0f);
    EXPECT_NEAR(r->getRotation(), 0.5f, 1e-6);
    EXPECT_FALSE(r->collisionsEnabled);
    EXPECT_FALSE(r->isContactEnabled());
    // A known id gives that material. The composite further down names an unknown one and ends up
    // with null, not with the default "rock".
    EXPECT_EQ(r->getMaterial(), material("ice"));
    // The constant rotation speed holds the body's spin at every step.
    world(*s).step(1.0f, true);
    EXPECT_NEAR(r->getRotationSpeed(), 0.25f, 1e-5);

    // Only the rectangle and circle children count; their masses add up.
    Body* k = body(*s, "k");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->getGeomCount(), 2);
    EXPECT_FALSE(k->isStatic());
    EXPECT_FLOAT_EQ(k->getMass(), 5.0f);
    EXPECT_EQ(k->getMaterial(), nullptr);
    EXPECT_NEAR(k->getRotation(), 0.25f, 1e-6);

    // A static composite's geoms weigh 1 each, whatever their "mass".
    auto still = load("<compositegeom id='k'><rectangle width='4' height='2' mass='7'/><circle radius='1'"
                      " mass='9'/></compositegeom>");
    // Two geoms give 2, where adding the written masses would have given 16.
    EXPECT_FLOAT_EQ(body(*still, "k")->getMass(), 2.0f);
}

TEST_F(ScenePhysicsTest, AMovingBodyWithoutMassGetsASmallOneWithALogLine) {
    // The capture has to exist before the scene is loaded, because the message is written during
    // loading.
    LogCapture log;
    auto s = load("<rectangle id='light' width='10' height='10'/>");
    Body* light = body(*s, "light");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(log.count("body 'light' has no usable mass (0); given a small one"), 1);
    EXPECT_GT(light->getMass(), 0.0f);
    // Stepping shows that the substitute mass is usable by the simulation: a position that became
    // infinite or NaN would fail the check after the loop.
    for (int i = 0; i < 10; ++i) world(*s).step(1.0f, true);
    EXPECT_TRUE(std::isfinite(light->getPosition().y));
}

TEST_F(ScenePhysicsTest, ALineIsStaticGeometryThatNoJointCanName) {
    auto s = load(
        "<line id='floor' anchor='0,-10' normal='0,2' tag='deadly' material='ice'/>"
        "<hinge id='h' body1='floor' anchor='0,0'/>");
    // The body is fetched by index and not by id, because the id 'floor' does not lead to it, as
    // the hinge at the end of this test shows.
    ASSERT_EQ(world(*s).getBodyCount(), 1);
    Body* floor = world(*s).getBody(0);
    EXPECT_TRUE(floor->isStatic());
    EXPECT_EQ(floor->getCategoryBits(), 0x20u);
    EXPECT_TRUE(floor->hasTag("deadly"));
    EXPECT_FALSE(floor->canHost());
    EXPECT_EQ(floor->getMaterial(), material("ice"));
    // A line carries -1 here, unlike the 0.001 expected of circles, rectangles and composites.
    EXPECT_FLOAT_EQ(floor->softCFM, -1.0f);
    dVector4 plane;
    // ODE describes a plane as a*x + b*y + c*z = d and returns the four numbers in that order. The
    // normal 0,2 is scaled to unit length, so b is 1, and d is the normal times the anchor: 0*0 +
    // 1*(-10) = -10. An unscaled normal would have shown b = 2 and d = -20.
    dGeomPlaneGetParams(floor->getGeom(0), plane);
    EXPECT_DOUBLE_EQ(plane[1], 1.0);
    EXPECT_DOUBLE_EQ(plane[3], -10.0);
    auto* hinge = dynamic_cast<ZezuZod::Hinge*>(world(*s).getJointById("h"));
    ASSERT_NE(hinge, nullptr);
    // The hinge is still created when its body name cannot be resolved; it just has no first body.
    // Sliders and motors are skipped in the same situation.
    EXPECT_EQ(hinge->getBody1(), nullptr);
}

TEST_F(ScenePhysicsTest, ForceFieldsAreBuiltFromTheirAttributes) {
    auto s = load(
        "<radialforcefield id='pull' center='5,6' radius='50' forceatcenter='-3' forceatedge='1'"
        " dampeningfactor='0.5' antigrav='false' type='force'/>"
        "<radialforcefield center='0,0' radius='10'/>"
        "<linearforcefield id='gravity' force='0,-10'/>"
        "<linearforcefield id='wind' force='2,0' width='100' height='40' center='10,20' type='Force'"
        " enabled='false' geomonly='true' antigrav='false'/>"
        "<linearforcefield id='push' force='1,1' type='force'/>");
    ZezuZod::World& w = world(*s);
    EXPECT_EQ(w.getForceFieldCount(), 5);

    auto* pull = dynamic_cast<ZezuZod::RadialForceField*>(w.getForceFieldById("pull"));
    ASSERT_NE(pull, nullptr);
    EXPECT_EQ(pull->getType(), ForceField::FIELD_FORCE);
    EXPECT_FLOAT_EQ(pull->getCentre().x, 5.0f);
    EXPECT_FLOAT_EQ(pull->getRadius(), 50.0f);
    EXPECT_FALSE(pull->antigravAffected);
    // A field without an id can be reached only by position. Index 1 is the second element, as
    // fields keep the order of the file. It also shows the defaults of a radial field: gravity
    // type and affected by antigrav.
    auto* unnamed = dynamic_cast<ZezuZod::RadialForceField*>(w.getForceField(1));
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(w.getForceFieldId(unnamed), "");
    EXPECT_EQ(unnamed->getType(), ForceField::FIELD_GRAVITY);
    EXPECT_TRUE(unnamed->antigravAffected);

    auto* gravity = dynamic_cast<ZezuZod::LinearForceField*>(w.getForceFieldById("gravity"));
    ASSERT_NE(gravity, nullptr);
    EXPECT_EQ(gravity->getBoundary(), nullptr);  // everywhere
    EXPECT_TRUE(gravity->enabled);
    EXPECT_FALSE(gravity->geomOnly);

    auto* wind = dynamic_cast<ZezuZod::LinearForceField*>(w.getForceFieldById("wind"));
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind->getType(), ForceField::FIELD_GRAVITY);  // "Force" is not "force"
    // The rectangle is centred on 10,20, so it spans 10 - 50 = -40 to 10 + 50 = 60 across and 20 -
    // 20 = 0 to 20 + 20 = 40 in height. Here top is the smaller y value.
    auto* area = dynamic_cast<RozAva::Rect*>(wind->getBoundary());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->left, -40.0f);
    EXPECT_EQ(area->right, 60.0f);
    EXPECT_EQ(area->top, 0.0f);
    EXPECT_EQ(area->bottom, 40.0f);
    EXPECT_FALSE(wind->enabled);
    EXPECT_TRUE(wind->geomOnly);
    EXPECT_FALSE(wind->antigravAffected);
    EXPECT_EQ(w.getForceFieldById("push")->getType(), ForceField::FIELD_FORCE);
}

TEST_F(ScenePhysicsTest, WaterTakesOneSamplePointPerThirtyUnitsAndAtLeastOneSegment) {
    struct Case {
        float width;
        // One more than the number of segments, which is the width divided by 30 and rounded down,
        // kept between 1 and 2000. So 300 gives 10 segments and 11 points, 299 gives 9 and 10, and
        // 29 gives 0, raised to 1, hence 2 points. The width of 6e10 hits the upper limit and gets
        // 2001 points.
        int points;
    };
    // A very wide water gets its points farther apart, and one of negative
    // width a single segment.
    for (const Case& c : {Case{300, 11}, Case{299, 10}, Case{29, 2}, Case{0, 2}, Case{6e10f, 2001}, Case{-6e12f, 2}}) {
        // to_string writes plain decimals without an exponent, so even the huge widths reach the
        // scene file as ordinary digits.
        const std::string width = std::to_string(c.width);
        // Declared inside the loop so that each case counts only its own messages; only the case
        // that hits the limit may log one.
        LogCapture log;
        auto s = load("<linearforcefield id='pool' water='true' force='0,20' center='100,-50' width='" + width +
                      "' height='40' color='128,10,20,30' depth='2' dampeningfactor='0.5'/>");
        EXPECT_EQ(log.count("units wide gets 2000 surface segments"), c.points == 2001 ? 1 : 0) << c.width;
        Water* water = waterIn(*s);
        ASSERT_NE(water, nullptr) << c.width;
        RozAva::HeightBoundary* surface = water->getSurface();
        ASSERT_EQ(surface->getPointCount(), c.points) << c.width;
        // The end points must lie exactly half a width from the centre, for 300 at -50 and 250.
        // With the negative width the first point lies to the right of the last.
        EXPECT_FLOAT_EQ(surface->getX(0), 100.0f - c.width / 2) << c.width;
        EXPECT_FLOAT_EQ(surface->getX(c.points - 1), 100.0f + c.width / 2) << c.width;
        // The surface is at the centre plus half the height, -50 + 20 = -30, and the bottom at -50
        // - 20 = -70. Up is the larger y here, unlike the top of the rectangle that bounds an
        // ordinary linear field.
        EXPECT_FLOAT_EQ(surface->getHeight(0), -30.0f) << c.width;
        EXPECT_FLOAT_EQ(surface->getBottom(), -70.0f) << c.width;
        // A few ticks let the surface simulation run, so the extreme spacings are also tested for
        // values that turn infinite or NaN.
        for (int i = 0; i < 5; ++i) s->tick(0.0f, 1.0f, true);
        EXPECT_TRUE(std::isfinite(surface->getHeight(c.points / 2))) << c.width;
    }
    auto s = load("<linearforcefield id='pool' water='true' force='0,20' center='0,0' width='300' height='40'"
                  " color='128,10,20,30' depth='2' enabled='false' antigrav='false' geomonly='true' type='force'/>");
    Water* water = waterIn(*s);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->id, "pool");
    EXPECT_EQ(water->getDepth(), 2.0f);
    // The four numbers are packed from the highest byte down: 128 is 0x80, 10 is 0x0A, 20 is 0x14
    // and 30 is 0x1E.
    EXPECT_EQ(water->getColor(), 0x800A141Eu);
    EXPECT_FALSE(water->isEnabled());
    // The water's own field is in the scene's world, without an id.
    ZezuZod::LinearForceField* field = water->getForceField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(world(*s).getForceFieldCount(), 1);
    EXPECT_EQ(world(*s).getForceField(0), field);
    EXPECT_EQ(world(*s).getForceFieldById("pool"), nullptr);
    // The enabled switch reaches both the water object and the field it drives.
    EXPECT_FALSE(field->enabled);
    EXPECT_FALSE(field->antigravAffected);
    EXPECT_FALSE(field->geomOnly);  // not applied to water
    EXPECT_EQ(field->getType(), ForceField::FIELD_FORCE);
}

TEST_F(ScenePhysicsTest, JointsJoinTheBodiesOfEarlierElements) {
    // Names are resolved while the file is read from top to bottom, so the order of these elements
    // is part of the test: the first hinge names a body that is defined only after it.
    auto s = load(
        "<hinge id='early' body1='plank' anchor='0,0'/>"
        "<rectangle id='plank' width='10' height='2' mass='1'/>"
        "<rectangle id='slab' x='20' width='10' height='2' mass='1'/>"
        "<hinge id='h' body1='plank' body2='slab' anchor='5,0'/>"
        "<hinge id='stopped' body1='slab' anchor='20,0' lostop='-0.5' histop='0.7' bounce='0.1' stoperp='0.4'"
        " stopcfm='0.01'/>"
        "<slider id='s' body1='plank' body2='' axis='1,0' histop='3'/>"
        "<slider id='s2' body1='plank' body2='slab' axis='0,1'/>"
        "<motor id='m' body='slab' speed='0.5' maxforce='100'/>");
    ZezuZod::World& w = world(*s);
    Body* plank = body(*s, "plank");
    Body* slab = body(*s, "slab");
    ASSERT_NE(plank, nullptr);
    ASSERT_NE(slab, nullptr);

    auto* early = dynamic_cast<ZezuZod::Hinge*>(w.getJointById("early"));
    ASSERT_NE(early, nullptr);
    // The plank did not exist yet when this hinge was read. The link is not repaired once the
    // plank appears.
    EXPECT_EQ(early->getBody1(), nullptr);

    auto* h = dynamic_cast<ZezuZod::Hinge*>(w.getJointById("h"));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getBody1(), plank);
    EXPECT_EQ(h->getBody2(), slab);
    EXPECT_EQ(h->getAnchor().x, 5.0f);
    // Without lostop and histop the hinge turns freely, which is expressed as infinite stops on
    // both sides.
    EXPECT_EQ(h->getLoStop(), -INFINITY);
    EXPECT_EQ(h->getHiStop(), INFINITY);
    // These defaults are read back from the ODE joint itself, so the test shows that they arrive
    // in the engine. 0.5 is exact in binary and can be compared directly. 0.2 is not, and a float
    // turned into a double differs by a few billionths, hence the tolerance.
    EXPECT_DOUBLE_EQ(dJointGetHingeParam(h->getOdeJoint(), dParamBounce), 0.5);
    EXPECT_NEAR(dJointGetHingeParam(h->getOdeJoint(), dParamStopERP), 0.2, 1e-7);
    EXPECT_NEAR(dJointGetHingeParam(h->getOdeJoint(), dParamStopCFM), 1e-6, 1e-12);

    auto* stopped = dynamic_cast<ZezuZod::Hinge*>(w.getJointById("stopped"));
    ASSERT_NE(stopped, nullptr);
    EXPECT_FLOAT_EQ(stopped->getLoStop(), -0.5f);
    EXPECT_FLOAT_EQ(stopped->getHiStop(), 0.7f);
    EXPECT_NEAR(dJointGetHingeParam(stopped->getOdeJoint(), dParamBounce), 0.1, 1e-7);
    EXPECT_NEAR(dJointGetHingeParam(stopped->getOdeJoint(), dParamStopERP), 0.4, 1e-7);
    EXPECT_NEAR(dJointGetHingeParam(stopped->getOdeJoint(), dParamStopCFM), 0.01, 1e-7);

    auto* slider = dynamic_cast<ZezuZod::Slider*>(w.getJointById("s"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getBody1(), plank);
    // An empty body2 is a valid way to attach the slider to the fixed world, which ODE represents
    // by a null body. Leaving the attribute out altogether gets the slider skipped instead.
    EXPECT_EQ(slider->getBody2(), nullptr);
    EXPECT_EQ(slider->getAxis().x, 1.0f);
    EXPECT_NEAR(dJointGetSliderParam(slider->getOdeJoint(), dParamHiStop), 3.0, 1e-7);
    EXPECT_DOUBLE_EQ(dJointGetSliderParam(slider->getOdeJoint(), dParamBounce), 0.5);
    EXPECT_EQ(dynamic_cast<ZezuZod::Slider*>(w.getJointById("s2"))->getBody2(), slab);

    auto* motor = dynamic_cast<ZezuZod::Motor*>(w.getJointById("m"));
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->getBody1(), slab);
    EXPECT_EQ(motor->getRotationSpeed(), 0.5f);
    EXPECT_EQ(motor->getMaxForce(), 100.0f);
}

TEST_F(ScenePhysicsTest, ElementsMissingWhatTheyNeedAreSkippedWithALineEach) {
    LogCapture log;
    // Only the plank is complete; each of the other twelve elements lacks one thing or names an
    // unknown body. The field with a width needs a center, whereas one without a width covers
    // everywhere and can do without it.
    auto s = load(
        "<rectangle id='plank' width='10' height='2' mass='1'/>"
        "<line id='l1' normal='0,1'/>"
        "<radialforcefield radius='3'/>"
        "<linearforcefield width='3' force='0,1'/>"
        "<linearforcefield center='0,0'/>"
        "<linearforcefield water='true' force='0,1' width='40'/>"
        "<hinge body1='plank'/>"
        "<slider body1='plank' axis='1,0'/>"
        "<slider body1='nosuch' body2='' axis='1,0'/>"
        "<slider body2='plank' axis='1,0'/>"
        "<motor speed='1' maxforce='1'/>"
        "<motor body='nosuch' speed='1' maxforce='1'/>"
        "<motor body='plank' maxforce='1'/>");
    ZezuZod::World& w = world(*s);
    EXPECT_EQ(w.getBodyCount(), 1);
    EXPECT_EQ(w.getForceFieldCount(), 0);
    EXPECT_TRUE(w.getJoints().empty());
    EXPECT_EQ(waterIn(*s), nullptr);
    // Eleven texts cover twelve skipped elements, because the field of width 3 and the water
    // produce the same one.
    const char* const lines[] = {
        "<line> line 1 has no \"anchor\"",
        "<radialforcefield> line 1 has no \"center\"",
        "<linearforcefield> line 1 has no \"center\"",
        "<linearforcefield> line 1 has no \"force\"",
        "<hinge> line 1 has no \"anchor\"",
        "<slider> line 1 has no \"body2\"",
        "no earlier body \"nosuch\" for \"body1\"; the slider is skipped",
        "<slider> line 1 has no \"body1\"",
        "<motor> line 1 has no \"body\"",
        "no earlier body \"nosuch\"; the motor is skipped",
        "<motor> line 1 has no \"speed\"",
    };
    // At least one match is enough here, since a text may occur more than once; the repeated one
    // is counted exactly afterwards.
    for (const char* line : lines) EXPECT_GE(log.count(line), 1) << line;
    EXPECT_EQ(log.count("<linearforcefield> line 1 has no \"center\""), 2);  // the field of width 3 and the water
}

TEST_F(ScenePhysicsTest, AGeometryImageFollowsItsBodyAndCopiesFollowTheCopiedBody) {
    auto s = load("<rectangle id='crate' x='10' y='100' width='4' height='4' mass='1' image='IMAGE_NONE'/>"
                  "<linearforcefield force='0,-40'/>");
    // The image attribute makes the loader create a scene object under the same id as the body.
    // They are looked up separately, one in the scene and one in its simulation.
    Dez::SceneObject* object = s->getObjectById("crate");
    ASSERT_NE(object, nullptr);
    Body* crate = body(*s, "crate");
    EXPECT_EQ(object->getAnchor(), crate);
    EXPECT_EQ(object->getDepth(), 0.0f);
    for (int i = 0; i < 5; ++i) s->tick(0.0f, 1.0f, true);
    // Confirms that the crate really fell from 100 under the downward field. Otherwise the next
    // check could pass with both still at their starting position.
    EXPECT_LT(crate->getPosition().y, 99.0f);
    EXPECT_FLOAT_EQ(object->getPosition().y, crate->getPosition().y);

    // Cloning fills the map with what was copied to what, and remap uses it to redirect links
    // between objects. It must therefore run after the clone and with the same map, so that the
    // copied image is anchored to the copied crate and not to the original.
    RozAva::Cloneable::CopyMap map;
    std::unique_ptr<Scene> copy = RozAva::Cloneable::typedClone(*s, &map);
    copy->remap(map);
    Body* copiedCrate = copy->getSimulation()->getBodyById("crate");
    ASSERT_NE(copiedCrate, nullptr);
    EXPECT_EQ(copy->getObjectById("crate")->getAnchor(), copiedCrate);
}

}  // namespace
