/*
 * Checks the force a spring puts on its two ends, its damping, and what becomes of the spring when
 * an end is missing, leaves the world or is copied. The force tests need no world: probe bodies
 * serve as ends and add up what they are given, and applyForces is called directly so the sums can
 * be compared with values worked out by hand. The tests about ODE bodies and departing ends put
 * balls and springs into a World and step it.
 */
#include "physics/Spring.h"

#include <gtest/gtest.h>

#include <memory>

#include "physics/World.h"
#include "support/TestBall.h"
#include "support/TestStrand.h"

namespace {

using RozAva::Vector2;
using ZezuZod::Body;
using ZezuZod::Spring;
using ZezuZod::World;

// A body outside any world that adds up the forces it is given.
struct SpringForceProbe : Body {
    SpringForceProbe(float x, float y, float vx = 0, float vy = 0) : Body("probe", 1) {
        setPosition(x, y);
        setVelocity(vx, vy);
    }
    void addForce(float fx, float fy) override {
        total.x += fx;
        total.y += fy;
    }
    // Both overloads are overridden because declaring only one would hide the other. Forwarding
    // makes either call end up in the same total, and neither reaches Body, so the probe records
    // forces without being moved by them.
    void addForce(const Vector2& f) override { addForce(f.x, f.y); }
    Vector2 total;
};

TEST(SpringTest, TheSpringForceIsClampedAndPullsOrPushesTheEnds) {
    // natural length 10, extension 2, compression 3, maximum force 5
    struct Case {
        float length;
        // Positive when stretched, negative when compressed. Length 20 gives 2 x 10 = 20, clamped
        // to 5; 12 gives 2 x 2 = 4; 6 gives 3 x -4 = -12, clamped to -5; 9 gives 3 x -1 = -3.
        float force;
    } cases[] = {{20, 5}, {12, 4}, {6, -5}, {9, -3}, {10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        SpringForceProbe a(c.length, 0), b(0, 0);
        // The damping of 100 adds nothing here, as both probes are at rest.
        Spring spring("s", &a, &b, 100, 10, 2, 3, 5);
        EXPECT_FLOAT_EQ(spring.getLength(), c.length);
        EXPECT_FLOAT_EQ(spring.applyForces(), c.force);
        EXPECT_FLOAT_EQ(a.total.x, -c.force);  // stretched: a is pulled toward b
        EXPECT_FLOAT_EQ(b.total.x, c.force);
        EXPECT_EQ(a.total.y, 0);
    }
}

TEST(SpringTest, DampingFollowsTheRelativeVelocityAndIsCappedByTheSpringForce) {
    struct Case {
        float length;
        // With r as a's velocity minus b's, the first row has r = 1 and 100 x 1 x 1 = 100, far
        // above the cap of 0.75. The second has r = 0.004 and 100 x 0.004 x 0.004 = 0.0016.
        float va, vb;
        float damping;
        float expectedDamping;  // on b, along x
    } cases[] = {
        {20, 0.5f, -0.5f, 100, 0.75f},      // capped at 0.15 x |5|
        {20, 0.002f, -0.002f, 100, 0.0016f},  // below the cap: damping x |n.r| x r
        {10, 0.5f, -0.5f, 100, 0},          // at rest length: no force, so no damping
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedDamping);
        SpringForceProbe a(c.length, 0, c.va, 0), b(0, 0, c.vb, 0);
        Spring spring("s", &a, &b, c.damping, 10, 2, 2, 5);
        const float f = spring.applyForces();
        // applyForces returns the spring force without the damping, so taking it out of b's total,
        // or adding it to a's, leaves the damping alone.
        EXPECT_NEAR(b.total.x - f, c.expectedDamping, 1e-6);
        EXPECT_NEAR(a.total.x + f, -c.expectedDamping, 1e-6);
    }
}

TEST(SpringTest, DampingActsAlongTheWholeRelativeVelocity) {
    SpringForceProbe a(20, 0, 0, 1), b(0, 0);  // a moves across the spring
    Spring spring("s", &a, &b, 100, 10, 2, 2, 5);
    spring.applyForces();
    EXPECT_EQ(a.total.y, 0);  // |n . r| is 0 across the spring

    SpringForceProbe c(20, 0, 1, 1), d(0, 0);
    Spring diagonal("d", &c, &d, 100, 10, 2, 2, 5);
    diagonal.applyForces();
    // Here r is (1, 1), so the capped 0.75 is spread over the diagonal and each axis gets about
    // 0.53. Damping along the spring's own line would leave y at 0.
    EXPECT_NEAR(c.total.y, -0.75f / std::sqrt(2.0f), 1e-6);
}

TEST(SpringTest, AnInactiveSpringOrOneWithAMissingEndDoesNothing) {
    SpringForceProbe a(20, 0), b(0, 0);
    Spring spring("s", &a, &b, 1, 10, 2, 2, 5);
    spring.setIsActive(false);
    EXPECT_EQ(spring.applyForces(), 0);
    EXPECT_FALSE(spring.tick());
    EXPECT_EQ(a.total.x, 0);

    Spring loose("loose", &a, nullptr, 1, 10, 2, 2, 5);
    EXPECT_EQ(loose.applyForces(), 0);
}

TEST(SpringTest, OnlyASpringWithGeometryGetsAnOdeBody) {
    World world;
    auto* a = new TestBall("a", 1, 10, -10, 0);
    auto* b = new TestBall("b", 1, 10, 10, 0);
    world.add(std::unique_ptr<TestBall>(a));
    world.add(std::unique_ptr<TestBall>(b));
    auto* plain = new Spring("plain", a, b, 0, 5, 1, 1, 100);
    auto* strand = new TestStrand("strand", a, b, 5, 1, 100);
    world.add(std::unique_ptr<Spring>(plain));
    world.add(std::unique_ptr<TestStrand>(strand));
    EXPECT_EQ(plain->getOdeBody(), nullptr);
    EXPECT_TRUE(plain->isInWorld(&world));
    ASSERT_NE(strand->getOdeBody(), nullptr);
    EXPECT_FLOAT_EQ(strand->getMass(), 1);
    EXPECT_EQ(dGeomGetCategoryBits(strand->getGeom(0)), 512ul);
    EXPECT_EQ(dGeomGetCollideBits(strand->getGeom(0)), 224ul);

    for (int i = 0; i < 20; ++i) world.step(1, true);
    EXPECT_GT(a->getPosition().x, -9);  // the stretched springs pulled the ends together
    EXPECT_LT(b->getPosition().x, 9);

    // takeOut hands the spring back instead of deleting it, so out has to stay alive while plain
    // is still read.
    std::unique_ptr<Body> out = world.takeOut(plain);
    EXPECT_FALSE(plain->isInWorld(nullptr));
}

TEST(SpringTest, AnEndLeavingTheWorldLeavesTheSpringInactiveWithoutThatEnd) {
    // How the end goes: removed and deleted by its owner, or killed (the world
    // then removes and deletes it during the step).
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed);
        World world;
        auto* a = new TestBall("a", 1, 10, -10, 0);
        auto* b = new TestBall("b", 1, 10, 10, 0);
        world.add(std::unique_ptr<TestBall>(a));
        world.add(std::unique_ptr<TestBall>(b));
        auto* spring = new Spring("s", a, b, 0.5f, 5, 1, 1, 100);
        world.add(std::unique_ptr<Spring>(spring));
        if (killed) {
            a->kill();
        } else {
            world.remove(a);
        }
        world.step(1, true);
        // The second step runs with the end already gone in both cases, so a spring still holding
        // the deleted ball would reach for it here.
        world.step(1, true);
        EXPECT_EQ(spring->getBodyA(), nullptr);
        EXPECT_EQ(spring->getBodyB(), b);
        EXPECT_FALSE(spring->isActive());
        EXPECT_EQ(spring->getLength(), 0);
    }
}

TEST(SpringTest, ACopyFollowsTheCopiedEndsAndDropsTheOthers) {
    SpringForceProbe a(20, 0), b(0, 0);
    Spring spring("s", &a, &b, 0.5f, 10, 2, 3, 5);
    spring.setIsActive(false);
    // Maps each original to its copy. Only a and the spring are cloned into it, so remap finds a
    // new end for a but none for b, and the copy must drop b rather than point at the original.
    Body::CopyMap map;
    std::unique_ptr<Body> aCopy = RozAva::Cloneable::typedClone<Body>(a, &map);
    std::unique_ptr<Spring> copy = RozAva::Cloneable::typedClone(spring, &map);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(map[&spring], copy.get());
    copy->remap(map);
    EXPECT_EQ(copy->getBodyA(), aCopy.get());
    EXPECT_EQ(copy->getBodyB(), nullptr);
    EXPECT_FALSE(copy->isActive());
    EXPECT_EQ(copy->getCompressionConstant(), 3);
    EXPECT_EQ(copy->getMaxForce(), 5);
    EXPECT_TRUE(copy->isSpring());
}

}  // namespace
