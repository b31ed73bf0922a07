/*
 * Pins down how a physics body behaves outside a world, inside one and on the way between the two.
 * Entering a world gives a moving body an ODE body, places it at its centre of mass and hands its
 * ownership to the world. Many tests therefore create a body with new, pass it to World::add and
 * keep the raw pointer for their checks, which stays valid only while the world or the result of
 * takeOut owns the body. A LogCapture is created ahead of the calls whose log lines a test looks
 * for.
 */
#include "physics/Body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "physics/Material.h"
#include "physics/World.h"
#include "support/LogCapture.h"
#include "support/TestBall.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

using RozAva::Vector2;
using ZezuZod::Body;
using ZezuZod::Material;
using ZezuZod::World;

// Where a body's geom i actually is in the world.
Vector2 geomWorldPosition(Body& body, int i) {
    dGeomID g = body.getGeom(i);
    if (dGeomGetClass(g) != dGeomTransformClass) {
        const dReal* p = dGeomGetPosition(g);
        return Vector2(float(p[0]), float(p[1]));
    }
    // The inner geom of a transform stores its position relative to the body, so it has to be
    // turned and shifted by the body's pose. That needs an ODE body, which a static body or one
    // outside a world lacks.
    dGeomID inner = dGeomTransformGetGeom(g);
    dVector3 out;
    const dReal* local = dGeomGetPosition(inner);
    dBodyGetRelPointPos(dGeomGetBody(g), local[0], local[1], 0, out);
    return Vector2(float(out[0]), float(out[1]));
}

TEST(BodyTest, TagsKeepEmptyValuesAsPresentButValueless) {
    Body body("b", 1);
    // A null value still records the tag. getTagValue returns null for both a valueless and a
    // missing tag, so only hasTag can tell them apart.
    body.addTag("deadly", nullptr);
    body.addTag("mass", "heavy");
    // Adding a tag again replaces its value, so "light" is what remains.
    body.addTag("mass", "light");
    EXPECT_TRUE(body.hasTag("deadly"));
    EXPECT_EQ(body.getTagValue("deadly"), nullptr);
    EXPECT_STREQ(body.getTagValue("mass"), "light");
    EXPECT_FALSE(body.hasTag("walkable"));
    EXPECT_EQ(body.getTagValue("walkable"), nullptr);
}

TEST(BodyTest, StickinessComesFromTheMaterial) {
    Material plain(0.5f, 0.1f, 5, 0);
    Material glue(0.5f, 0.1f, 5, 30);
    struct Case {
        Material* material;
        bool sticky;
        float stickiness;
    } cases[] = {{nullptr, false, 0}, {&plain, false, 0}, {&glue, true, 30}};
    // A body counts as sticky only if its material has a stickiness above zero; without a material
    // it reports 0.
    for (const Case& c : cases) {
        Body body("b", 1);
        body.setMaterial(c.material);
        EXPECT_EQ(body.isSticky(), c.sticky);
        EXPECT_EQ(body.getStickiness(), c.stickiness);
    }
}

TEST(BodyTest, DefaultBitsAreTheLow32AndReachEveryGeomOnceInAWorld) {
    World world;
    auto* body = new Body("b", 2);
    EXPECT_EQ(body->getCategoryBits(), 0xFFFFFFFFul);
    EXPECT_EQ(body->getCollideBits(), 0xFFFFFFFFul);
    body->addCircleGeom(1, 1, 0, 0, 0);
    body->addCircleGeom(1, 1, 3, 0, 0);
    // The bits are set before the body enters the world, so they must survive the rebuilding of
    // its geoms there. Equal masses at x 0 and 3 put the centre of mass at 1.5, which leaves
    // neither geom at the centre.
    body->setCategoryBits(8);
    body->setCollideBits(96);
    world.add(std::unique_ptr<Body>(body));
    for (int i = 0; i < 2; ++i) {
        dGeomID g = body->getGeom(i);
        // The bits are expected on the geom inside the transform, not on the wrapper.
        if (dGeomGetClass(g) == dGeomTransformClass) g = dGeomTransformGetGeom(g);
        EXPECT_EQ(dGeomGetCategoryBits(g), 8ul);
        EXPECT_EQ(dGeomGetCollideBits(g), 96ul);
    }
}

TEST(BodyTest, RemovingAGeomKeepsTheOthersInOrder) {
    Body body("b", 3);
    body.addCircleGeom(1, 1, 0, 0, 0);
    body.addCircleGeom(2, 1, 0, 0, 0);
    body.addCircleGeom(3, 1, 0, 0, 0);
    // The handles are read before the removal because the later indexes move down by one.
    dGeomID b = body.getGeom(1), c = body.getGeom(2);
    body.removeGeom(0);
    ASSERT_EQ(body.getGeomCount(), 2);
    EXPECT_EQ(body.getGeom(0), b);
    EXPECT_EQ(body.getGeom(1), c);
}

TEST(BodyTest, GeomsBeyondCapacityOrWithBadSizesAreRefusedWithALogLine) {
    LogCapture log;
    Body body("b", 1);
    EXPECT_TRUE(body.addCircleGeom(1, 1, 0, 0, 0));
    // The body was created with room for one geom, so the second is refused and the first stays.
    EXPECT_FALSE(body.addRectangleGeom(1, 1, 1, 1, 0, 0, 0));
    EXPECT_TRUE(log.contains("no room for another geom"));

    Body other("c", 4);
    // Negative and NaN sizes are refused. The line fails because its second vector is a direction,
    // and (0, 0) has none.
    EXPECT_FALSE(other.addCircleGeom(-1, 1, 0, 0, 0));
    EXPECT_FALSE(other.addCircleGeom(NAN, 1, 0, 0, 0));
    EXPECT_FALSE(other.addRectangleGeom(1, -2, 1, 1, 0, 0, 0));
    EXPECT_FALSE(other.addLineGeom(Vector2(0, 0), Vector2(0, 0)));
    EXPECT_EQ(other.getGeomCount(), 0);
    // An index without a geom gives null, and removing one only logs a line.
    EXPECT_EQ(other.getGeom(0), nullptr);
    other.removeGeom(3);
    EXPECT_TRUE(log.contains("no geom 3 to remove"));
}

TEST(BodyTest, AnOffCentreBodyIsPlacedAtItsCentreOfMassAndItsGeomsStayPut) {
    // rotation, geom offset, where the centre of mass ends up (body placed at (100, 50))
    struct Case {
        float rotation;
        float gx, gy, gangle;
        float cx, cy;
    } cases[] = {
        {0, 10, 0, 0, 110, 50},
        {0, 10, 0, float(M_PI / 2), 110, 50},  // turning a geom does not swing its mass around the origin
        {float(M_PI / 2), 10, 0, 0, 100, 60},  // the offset turns with the body
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation + c.gangle);
        World world;
        auto* body = new Body("b", 2);
        body->addRectangleGeom(4, 2, 1, 5, c.gx, c.gy, c.gangle);
        body->setRotation(c.rotation);
        body->setPosition(100, 50);
        world.add(std::unique_ptr<Body>(body));
        // setPosition was given the body's origin before entry, but getPosition now reports the
        // centre of mass. In the last row the offset (10, 0) turned by 90 degrees becomes (0, 10),
        // so (100, 50) moves to (100, 60).
        EXPECT_NEAR(body->getPosition().x, c.cx, 1e-4);
        EXPECT_NEAR(body->getPosition().y, c.cy, 1e-4);
        // The geom must still be where the offset put it, although the body's own reference point
        // has moved.
        Vector2 g = geomWorldPosition(*body, 0);
        EXPECT_NEAR(g.x, c.cx, 1e-4);
        EXPECT_NEAR(g.y, c.cy, 1e-4);
    }
}

TEST(BodyTest, LeavingAndReenteringAWorldKeepsTheMotion) {
    World world;
    auto* ball = new TestBall("ball", 1, 2, 0, 0);
    world.add(std::unique_ptr<TestBall>(ball));
    ball->setVelocity(3, -4);
    ball->setRotation(0.7f);
    ball->setRotationSpeed(1.5f);
    // takeOut hands ownership back, so ball stays valid through out. The motion has to be saved
    // from the ODE body before that body goes away, and given to the new one on re-entry.
    std::unique_ptr<Body> out = world.takeOut(ball);
    EXPECT_EQ(ball->getOdeBody(), nullptr);
    EXPECT_NEAR(ball->getVelocity().x, 3, 1e-5);
    EXPECT_NEAR(ball->getRotation(), 0.7f, 1e-5);
    world.add(std::move(out));
    ASSERT_NE(ball->getOdeBody(), nullptr);
    EXPECT_NEAR(ball->getVelocity().x, 3, 1e-5);
    EXPECT_NEAR(ball->getVelocity().y, -4, 1e-5);
    EXPECT_NEAR(ball->getRotation(), 0.7f, 1e-5);
    EXPECT_NEAR(ball->getRotationSpeed(), 1.5f, 1e-5);
}

TEST(BodyTest, RotationRoundTripsThroughOdeOverTheWholeCircle) {
    World world;
    auto* ball = new TestBall("ball", 1, 2, 0, 0);
    world.add(std::unique_ptr<TestBall>(ball));
    // The angles lie between -pi and pi because a rotation matrix cannot tell an angle from the
    // same angle plus a full turn. Values beyond a quarter turn on both sides catch a lost sign or
    // quadrant.
    for (float angle : {0.0f, 0.5f, -0.5f, float(M_PI / 2), -2.0f, 3.0f, -3.1f}) {
        ball->setRotation(angle);
        EXPECT_NEAR(ball->getRotation(), angle, 1e-5) << angle;
    }
}

TEST(BodyTest, StickingIsRefusedWhileTheForcesOnTheBodyExceedTheStrength) {
    World world;
    auto* host = new TestBall("host", 5, 10, 0, 0);
    world.add(std::unique_ptr<TestBall>(host));
    // A force of 12 is too much for strength 10 but not for 12: equality still holds.
    for (float strength : {10.0f, 12.0f}) {
        auto* ball = new TestBall("ball", 1, 2, 6, 0);
        world.add(std::unique_ptr<TestBall>(ball));
        // The force must be applied before setHostBody, which compares what has already built up
        // on the ball with the strength.
        ball->addForce(12, 0);
        Vector2 point(5, 0);
        ball->setHostBody(host, &point, strength);
        EXPECT_EQ(ball->isStuck(), strength >= 12) << strength;
        world.remove(ball);
    }
}

TEST(BodyTest, AStuckBodyFollowsItsHostAndLetsGoWhenOneStepPullsHarderThanItsStrength) {
    World world;
    auto* host = new TestBall("host", 5, 10, 0, 0);
    auto* ball = new TestBall("ball", 1, 2, 6, 0);
    world.add(std::unique_ptr<TestBall>(host));
    world.add(std::unique_ptr<TestBall>(ball));
    Vector2 point(6, 0);
    ball->setHostBody(host, &point, 10);
    ASSERT_TRUE(ball->isStuck());

    host->setVelocity(1, 0);
    // At speed 1, two steps of length 1 carry the host about 2 units. The ball is brought along by
    // its tick, not by the steps, so the distance is checked only after tick.
    world.step(1, true);
    world.step(1, true);
    ball->tick();  // pins the ball to where the host has moved
    EXPECT_TRUE(ball->isStuck());
    EXPECT_GT(host->getPosition().x, 1.5f);
    EXPECT_NEAR(ball->getPosition().x - host->getPosition().x, 6, 1e-3);

    // The pull goes to the host while the ball holds, and frees it at the next tick.
    ball->addForce(0, 11);
    // The pull of 11 beats the strength of 10. Letting go also resets the strength to 0.
    ball->tick();
    EXPECT_FALSE(ball->isStuck());
    EXPECT_EQ(ball->getStickStrength(), 0);
}

TEST(BodyTest, AMovingBodyWithoutMassGetsASmallOneInsteadOfAbortingOde) {
    LogCapture log;
    World world;
    auto* box = new Body("box", 2);
    box->addRectangleGeom(20, 10, 1, 0, 0, 0, 0);      // a moving rectangle with mass 0
    auto* point = new Body("point", 1);
    point->addCircleGeom(0, 3, 0, 0, 0);                 // mass but no inertia
    // Both bodies would give ODE an unusable mass: the box has none, and a sphere of radius 0 has
    // an inertia of 0.4 * 3 * 0 = 0. The world must replace the mass before the ODE body uses it.
    for (Body* body : {box, point}) {
        world.add(std::unique_ptr<Body>(body));
        ASSERT_NE(body->getOdeBody(), nullptr);
        EXPECT_GT(body->getMass(), 0);
    }
    world.step(1, true);
    // One line per repaired body, so the step must not repeat the message.
    EXPECT_EQ(log.count("has no usable mass"), 2);
}

TEST(BodyTest, NonFiniteForcesAndPositionsNeverReachOde) {
    LogCapture log;
    World world;
    auto* ball = new TestBall("ball", 1, 2, 0, 0);
    world.add(std::unique_ptr<TestBall>(ball));
    // One bad component discards the whole call. That is why y is still 0 at the end, although
    // setPosition was given a valid 1 for it.
    ball->addForce(NAN, 0);
    ball->addForce(Vector2(0, INFINITY));
    ball->addForceAtRelPos(1, 1, NAN, 0);
    ball->setPosition(NAN, 1);
    ball->setVelocity(0, INFINITY);
    world.step(1, true);
    EXPECT_EQ(ball->getPosition().x, 0);
    EXPECT_EQ(ball->getPosition().y, 0);
    EXPECT_EQ(ball->getForceAccumulator().x, 0);
    EXPECT_TRUE(log.contains("non-finite force dropped"));
    EXPECT_TRUE(log.contains("non-finite position refused"));
}

TEST(BodyTest, ForcesOnABodyOutsideAWorldOrDisabledAreDroppedAndNotCounted) {
    TestBall loose("loose", 1, 2, 0, 0);
    // Without an ODE body there is nothing to push, so the accumulator must not claim a force that
    // had no effect.
    loose.addForce(5, 5);
    EXPECT_EQ(loose.getForceAccumulator().x, 0);

    World world;
    auto* ball = new TestBall("ball", 1, 2, 0, 0);
    world.add(std::unique_ptr<TestBall>(ball));
    ball->setDisabled(true);
    ball->addForce(5, 5);
    EXPECT_EQ(ball->getForceAccumulator().x, 0);
    // Forces dropped while disabled are not kept for later: after enabling, the sum is 5, not 10.
    ball->setDisabled(false);
    ball->addForce(5, 5);
    EXPECT_EQ(ball->getForceAccumulator().x, 5);
}

TEST(BodyTest, KineticEnergyCountsMotionAndSpin) {
    TestBall ball("ball", 2, 4, 0, 0);
    ball.setVelocity(3, 4);
    // Half of mass 4 times speed squared, 3 * 3 + 4 * 4 = 25, gives 50.
    EXPECT_FLOAT_EQ(ball.getKineticEnergyLin(), 0.5f * 4 * 25);
    ball.setRotationSpeed(2);
    // This is 0.4 * mass * radius squared = 6.4, so a spin of 2 adds 0.5 * 6.4 * 4 = 12.8 and the
    // total is 62.8.
    const float izz = 0.4f * 4 * 2 * 2;  // solid sphere
    EXPECT_NEAR(ball.getKineticEnergyRot(), 0.5f * izz * 4, 1e-4);
    EXPECT_NEAR(ball.getKineticEnergy(), 50 + 0.5f * izz * 4, 1e-4);
}

TEST(BodyTest, ACopyRebuildsItsGeomsAndTakesItsMotionFromOde) {
    World world;
    auto* body = new Body("b", 3);
    body->addCircleGeom(2, 1, 0, 0, 0);
    body->addRectangleGeom(3, 4, 1, 1, 5, 0, 0.5f);
    body->addTag("walkable", nullptr);
    body->setCategoryBits(32);
    world.add(std::unique_ptr<Body>(body));
    // Set after entry, so the current velocity belongs to the ODE body. The copy has no ODE body
    // and must take the value over into its own fields.
    body->setVelocity(7, 0);

    // Maps each original to its copy, so that references between copied objects can be re-pointed
    // afterwards.
    Body::CopyMap map;
    std::unique_ptr<Body> copy = RozAva::Cloneable::typedClone(*body, &map);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(map[body], copy.get());
    EXPECT_EQ(copy->getOdeBody(), nullptr);
    EXPECT_FALSE(copy->isInWorld(nullptr));
    // Entering the world moved both geoms about the centre of mass, so both are transforms now.
    EXPECT_EQ(copy->getGeomCount(), 2);
    ASSERT_EQ(dGeomGetClass(copy->getGeom(0)), dGeomTransformClass);
    EXPECT_EQ(dGeomSphereGetRadius(dGeomTransformGetGeom(copy->getGeom(0))), 2);
    ASSERT_EQ(dGeomGetClass(copy->getGeom(1)), dGeomTransformClass);
    dVector3 lengths;
    // The box lengths come in x, y, z order, so index 1 is the height of 4.
    dGeomBoxGetLengths(dGeomTransformGetGeom(copy->getGeom(1)), lengths);
    EXPECT_EQ(lengths[1], 4);
    EXPECT_FLOAT_EQ(copy->getMass(), body->getMass());
    EXPECT_NEAR(copy->getVelocity().x, 7, 1e-5);
    EXPECT_TRUE(copy->hasTag("walkable"));
    EXPECT_EQ(copy->getCategoryBits(), 32ul);
}

TEST(BodyTest, ACopyTakesOverEverySettingButNothingOfTheWorld) {
    World world;
    Material glue(0.5f, 0.1f, 5, 30);
    auto* host = new TestBall("host", 5, 10, 0, 0);
    auto* body = new TestBall("b", 1, 2, 6, 0);
    world.add(std::unique_ptr<TestBall>(host));
    world.add(std::unique_ptr<Body>(body));
    body->ghost = true;
    body->antiGravFactor = 2;
    body->dragCoefficient = 0.5f;
    body->softCFM = 0.01f;
    body->softERP = 0.3f;
    body->hostingAllowed = false;
    body->stickingAllowed = false;
    body->collisionsEnabled = false;
    body->setAntiGravEnabled(true);
    body->setContactEnabled(false);
    body->setMaterial(&glue);
    body->setCollideBits(6);
    body->setCategoryBits(12);
    body->addTag("deadly");
    // stickingAllowed is already false here, yet the host and strength are expected in the copy:
    // the flag does not block a direct call. The null point means no contact point is given.
    body->setHostBody(host, nullptr, 40);
    body->addForce(3, 4);
    body->kill();
    body->setIsStatic(true);

    // The map is optional; with null the copy is made but not recorded.
    std::unique_ptr<Body> copy = RozAva::Cloneable::typedClone(*body, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getId(), "b");
    EXPECT_TRUE(copy->ghost);
    EXPECT_EQ(copy->antiGravFactor, 2);
    EXPECT_EQ(copy->dragCoefficient, 0.5f);
    EXPECT_EQ(copy->softCFM, 0.01f);
    EXPECT_EQ(copy->softERP, 0.3f);
    EXPECT_FALSE(copy->hostingAllowed || copy->stickingAllowed || copy->collisionsEnabled);
    EXPECT_TRUE(copy->isAntiGravEnabled());
    EXPECT_FALSE(copy->isContactEnabled());
    EXPECT_EQ(copy->getMaterial(), &glue);
    EXPECT_EQ(copy->getCollideBits(), 6ul);
    EXPECT_EQ(copy->getCategoryBits(), 12ul);
    EXPECT_TRUE(copy->hasTag("deadly"));
    EXPECT_EQ(copy->getHost(), host);  // until remap re-points it
    EXPECT_EQ(copy->getStickStrength(), 40);
    EXPECT_TRUE(copy->isKilled());
    EXPECT_TRUE(copy->isStatic());
    EXPECT_EQ(copy->getGeomCount(), 1);
    // The copy must own a geom of its own, or both bodies would destroy the same one.
    EXPECT_NE(copy->getGeom(0), body->getGeom(0));

    EXPECT_FALSE(copy->isInWorld(nullptr));
    EXPECT_EQ(copy->getOdeBody(), nullptr);
    // A pending force belongs to the original's current step, so the copy starts at zero and the
    // original keeps its 3.
    EXPECT_EQ(copy->getForceAccumulator().x, 0);
    EXPECT_EQ(body->getForceAccumulator().x, 3);
}

TEST(BodyTest, AStaticBodyPlacesItsGeomsButNeverGetsAnOdeBody) {
    World world;
    auto* wall = new Body("wall", 2);
    wall->addRectangleGeom(2, 10, 1, 0, 0, 0, 0);
    // The first vector is a point on the line and the second its normal, which need not have
    // length 1.
    wall->addLineGeom(Vector2(0, -5), Vector2(0, 3));
    wall->setIsStatic(true);
    wall->setRotation(0.25f);
    wall->setPosition(40, 8);
    world.add(std::unique_ptr<Body>(wall));
    EXPECT_EQ(wall->getOdeBody(), nullptr);
    EXPECT_TRUE(wall->isFixed());
    // With no ODE body to carry them, the geoms hold the wall's position and rotation themselves.
    const dReal* p = dGeomGetPosition(wall->getGeom(0));
    EXPECT_EQ(p[0], 40);
    EXPECT_EQ(p[1], 8);
    EXPECT_NEAR(Body::zAngleOf(dGeomGetRotation(wall->getGeom(0))), 0.25f, 1e-6);
    dVector4 plane;
    dGeomPlaneGetParams(wall->getGeom(1), plane);
    // The normal (0, 3) is scaled to (0, 1), and the plane distance is its dot product with the
    // point: -5 * 1 = -5. The wall's own position and rotation do not move the plane.
    EXPECT_EQ(plane[1], 1);
    EXPECT_EQ(plane[3], -5);
}

}  // namespace
