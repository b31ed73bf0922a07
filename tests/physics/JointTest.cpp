/*
 * Checks hinges, sliders and motors against the ODE joints behind them. A joint is built on
 * existing bodies and set up with plain values; it gets its ODE joint when World::add accepts it,
 * and later changes go straight through to that joint. The bodies must already be in the same
 * world, or the joint comes back to the caller. Stops are tested by pushing against them for many
 * steps, both in the original and in copied worlds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "physics/Hinge.h"
#include "physics/Motor.h"
#include "physics/Slider.h"
#include "physics/World.h"
#include "support/LogCapture.h"
#include "support/TestBall.h"

namespace {

using RozAva::Vector2;
using ZezuZod::Body;
using ZezuZod::Hinge;
using ZezuZod::Motor;
using ZezuZod::Slider;
using ZezuZod::World;

// A box that hangs on the world by a hinge at its left end.
struct HingedBar {
    // The bar is 20 long and centred at x = 10, so its left end lies on the hinge at (0, 0). The
    // hinge is not yet in the world: each test sets its stops first and then hands it over, which
    // also passes on its ownership.
    HingedBar() {
        bar = new Body("bar", 1);
        bar->addRectangleGeom(20, 2, 1, 10, 0, 0, 0);
        bar->setPosition(10, 0);
        world.add(std::unique_ptr<Body>(bar));
        hinge = new Hinge(Vector2(0, 0), bar, nullptr);
    }

    float angleAfterTwisting(float torque, int steps) {
        for (int i = 0; i < steps; ++i) {
            // ODE clears the applied forces after a step, so the torque has to be added again
            // every time. 200 steps of 0.05 are long enough for the bar to come to rest against a
            // stop.
            hinge->addTorque(torque);
            world.step(0.05f, false);
        }
        return bar->getRotation();
    }

    World world;
    Body* bar;
    Hinge* hinge;
};

TEST(JointTest, HingeStopsLimitTheAngleAndChangeWhileInAWorld) {
    HingedBar rig;
    rig.hinge->setLoStop(-1);
    rig.hinge->setHiStop(1);
    rig.hinge->setBounce(0);
    rig.world.add(std::unique_ptr<ZezuZod::Joint>(rig.hinge), "hinge");
    EXPECT_NEAR(rig.angleAfterTwisting(5000, 200), 1, 0.05);
    EXPECT_NEAR(rig.angleAfterTwisting(-5000, 200), -1, 0.05);

    rig.hinge->setLoStop(-0.5f);
    // Reads the value from ODE itself, to show that the setter reached the live joint and not just
    // the stored field.
    EXPECT_FLOAT_EQ(dJointGetHingeParam(rig.hinge->getOdeJoint(), dParamLoStop), -0.5f);
    EXPECT_NEAR(rig.angleAfterTwisting(-5000, 200), -0.5f, 0.05);
}

TEST(JointTest, AWorldCopiedAfterTheHingeTurnedKeepsTheStopsWhereTheyWere) {
    HingedBar rig;
    rig.hinge->setLoStop(-1);
    rig.hinge->setHiStop(1);
    rig.hinge->setBounce(0);
    rig.world.add(std::unique_ptr<ZezuZod::Joint>(rig.hinge), "hinge");
    EXPECT_NEAR(rig.angleAfterTwisting(5000, 200), 1, 0.05);

    Body::CopyMap map;
    // The copy is taken with the bar already turned to about 1. A hinge attached in that pose
    // would count it as angle 0 and shift both stops by 1, so the copy has to restore the original
    // zero.
    std::unique_ptr<World> copy = RozAva::Cloneable::typedClone(rig.world, &map);
    auto* bar = dynamic_cast<Body*>(map[rig.bar]);
    auto* hinge = dynamic_cast<Hinge*>(copy->getJointById("hinge"));
    ASSERT_TRUE(bar && hinge);
    // Equal angles before any further step show that the zero point came along.
    EXPECT_NEAR(dJointGetHingeAngle(hinge->getOdeJoint()), dJointGetHingeAngle(rig.hinge->getOdeJoint()), 1e-4);
    // Pushing both ways checks both stops of the copy, since a shifted zero would move them
    // together.
    for (float torque : {5000.0f, -5000.0f}) {
        for (int i = 0; i < 200; ++i) {
            hinge->addTorque(torque);
            copy->step(0.05f, false);
        }
        EXPECT_NEAR(bar->getRotation(), torque > 0 ? 1 : -1, 0.05) << torque;
    }
}

TEST(JointTest, AWorldCopiedAfterTheSliderMovedKeepsTheStopsWhereTheyWere) {
    World world;
    auto* box = new Body("box", 1);
    box->addRectangleGeom(2, 2, 1, 10, 0, 0, 0);
    // The slider counts from where the box is attached, x = 5, so stops of -1 and 2 let it move
    // between x = 4 and x = 7.
    box->setPosition(5, 3);
    world.add(std::unique_ptr<Body>(box));
    auto* slider = new Slider(Vector2(1, 0), box, nullptr);
    slider->setLoStop(-1);
    slider->setHiStop(2);
    slider->setBounce(0);
    world.add(std::unique_ptr<ZezuZod::Joint>(slider), "slider");
    auto push = [](World& w, Slider* s, float force) {
        for (int i = 0; i < 200; ++i) {
            s->addForce(force);
            w.step(0.05f, false);
        }
    };
    push(world, slider, 500);
    EXPECT_NEAR(box->getPosition().x, 7, 0.05);

    Body::CopyMap map;
    std::unique_ptr<World> copy = RozAva::Cloneable::typedClone(world, &map);
    auto* boxCopy = dynamic_cast<Body*>(map[box]);
    auto* sliderCopy = dynamic_cast<Slider*>(copy->getJointById("slider"));
    ASSERT_TRUE(boxCopy && sliderCopy);
    // If the copy took its zero from the box's position at that time, the stops would lie at 6 and
    // 9 instead of 4 and 7.
    push(*copy, sliderCopy, 500);
    EXPECT_NEAR(boxCopy->getPosition().x, 7, 0.05);
    push(*copy, sliderCopy, -500);
    EXPECT_NEAR(boxCopy->getPosition().x, 4, 0.05);
    EXPECT_NEAR(boxCopy->getPosition().y, 3, 0.05);
}

TEST(JointTest, StopValuesSetBeforeEnteringAWorldReachOde) {
    World world;
    auto* a = new TestBall("a", 1, 1, 0, 0);
    world.add(std::unique_ptr<TestBall>(a));
    auto* slider = new Slider(Vector2(3, 4), a, nullptr);
    slider->setStopERP(0.6f);
    slider->setStopCFM(0.01f);
    slider->setLoStop(-2);
    slider->setHiStop(3);
    slider->setBounce(0.25f);
    // Until now there was no ODE joint to receive the values, so entering the world must apply the
    // stored ones.
    world.add(std::unique_ptr<ZezuZod::Joint>(slider), "slider");
    dJointID j = slider->getOdeJoint();
    ASSERT_NE(j, nullptr);
    EXPECT_FLOAT_EQ(dJointGetSliderParam(j, dParamStopERP), 0.6f);
    EXPECT_FLOAT_EQ(dJointGetSliderParam(j, dParamStopCFM), 0.01f);
    EXPECT_FLOAT_EQ(dJointGetSliderParam(j, dParamLoStop), -2);
    EXPECT_FLOAT_EQ(dJointGetSliderParam(j, dParamHiStop), 3);
    EXPECT_FLOAT_EQ(dJointGetSliderParam(j, dParamBounce), 0.25f);
    dVector3 axis;
    dJointGetSliderAxis(j, axis);
    // ODE keeps the axis at length 1: (3, 4) / 5 = (0.6, 0.8).
    EXPECT_NEAR(axis[0], 0.6, 1e-6);
    EXPECT_NEAR(axis[1], 0.8, 1e-6);
}

TEST(JointTest, ASliderWithoutADirectionSlidesAlongXInsteadOfAbortingOde) {
    LogCapture log;
    World world;
    auto* a = new TestBall("a", 1, 1, 0, 0);
    world.add(std::unique_ptr<TestBall>(a));
    // A zero vector cannot be scaled to length 1, so the slider falls back to the x axis and logs
    // it.
    auto* slider = new Slider(Vector2(0, 0), a, nullptr);
    world.add(std::unique_ptr<ZezuZod::Joint>(slider), nullptr);
    dVector3 axis;
    dJointGetSliderAxis(slider->getOdeJoint(), axis);
    EXPECT_EQ(axis[0], 1);
    EXPECT_TRUE(log.contains("slider without an axis direction"));
}

TEST(JointTest, AMotorTurnsNothingUntilItHasATorque) {
    World world;
    auto* wheel = new TestBall("wheel", 2, 10, 0, 0);
    world.add(std::unique_ptr<TestBall>(wheel));
    auto* motor = new Motor(wheel);
    motor->setRotationSpeed(2);
    world.add(std::unique_ptr<ZezuZod::Joint>(motor), "motor");
    EXPECT_EQ(motor->getAnchorType(), Motor::ANCHOR_WORLD);
    // The motor has a target speed, but no force to reach it with until setMaxForce is called.
    for (int i = 0; i < 10; ++i) world.step(0.05f, true);
    EXPECT_EQ(wheel->getRotationSpeed(), 0);

    motor->setMaxForce(1000);
    for (int i = 0; i < 10; ++i) world.step(0.05f, true);
    // The limit of 1000 is ample for this wheel, so it settles at the target speed instead of
    // passing it.
    EXPECT_NEAR(wheel->getRotationSpeed(), 2, 1e-3);
    EXPECT_FLOAT_EQ(dJointGetAMotorParam(motor->getOdeJoint(), dParamFMax), 1000);
}

TEST(JointTest, FeedbackReportsTheForceThatHoldsABody) {
    World world;
    auto* weight = new TestBall("weight", 1, 4, 0, -5);
    // The weight hangs straight below the hinge, so a downward push does not make it swing and the
    // hinge alone carries the load.
    world.add(std::unique_ptr<TestBall>(weight));
    auto* hinge = new Hinge(Vector2(0, 0), weight, nullptr);
    hinge->setFeedbackEnabled(true);
    world.add(std::unique_ptr<ZezuZod::Joint>(hinge), nullptr);
    for (int i = 0; i < 5; ++i) {
        weight->addForce(0, -8);
        world.step(0.05f, false);
    }
    // The feedback is filled in during a step, so it is read after stepping. Holding against a
    // push of -8 takes a force of +8 on the weight.
    EXPECT_NEAR(hinge->getBody1Force().y, 8, 0.5);
    hinge->setFeedbackEnabled(false);
    // One more step makes ODE run the joint with its feedback detached.
    world.step(0.05f, false);
}

TEST(JointTest, AJointOnABodyOutsideTheWorldIsRefusedWithALogLine) {
    LogCapture log;
    World world, elsewhere;
    auto* inside = new TestBall("inside", 1, 1, 0, 0);
    world.add(std::unique_ptr<TestBall>(inside));
    auto* away = new TestBall("away", 1, 1, 0, 0);
    elsewhere.add(std::unique_ptr<TestBall>(away));
    TestBall loose("loose", 1, 1, 3, 0);
    // Three ways to fail: the second body is loose, the only body is loose, or the body is in
    // another world. The array is declared after the bodies and worlds, so these joints are
    // destroyed before them.
    std::unique_ptr<ZezuZod::Joint> joints[] = {
        std::make_unique<Hinge>(Vector2(1, 0), inside, &loose),
        std::make_unique<Motor>(&loose),
        std::make_unique<Slider>(Vector2(1, 0), away, nullptr),
    };
    for (auto& joint : joints) {
        // A refused joint is returned, so the caller owns it again; an accepted one yields null.
        joint = world.add(std::move(joint), "joint");
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->getOdeJoint(), nullptr);
    }
    EXPECT_TRUE(world.getJoints().empty());
    EXPECT_EQ(world.getJointById("joint"), nullptr);
    // A refused joint must not stay registered on the one body that was in the world.
    EXPECT_EQ(inside->getJointCount(), 0);
    EXPECT_EQ(log.count("is not in this world"), 3);

    auto* hinge = new Hinge(Vector2(1, 0), inside, nullptr);  // the static world is always there
    EXPECT_EQ(world.add(std::unique_ptr<ZezuZod::Joint>(hinge), "hinge"), nullptr);
    EXPECT_EQ(inside->getJoint(0), hinge);
}

TEST(JointTest, ACopyIsANewJointOnTheSameBodiesWithTheSameValues) {
    World world;
    auto* a = new TestBall("a", 1, 1, 0, 0);
    auto* b = new TestBall("b", 1, 1, 3, 0);
    world.add(std::unique_ptr<TestBall>(a));
    world.add(std::unique_ptr<TestBall>(b));
    auto* hinge = new Hinge(Vector2(1, 0), a, b);
    hinge->setLoStop(-0.3f);
    world.add(std::unique_ptr<ZezuZod::Joint>(hinge), nullptr);
    auto* motor = new Motor(a, b, Motor::ANCHOR_BODY);
    motor->setRotationSpeed(3);
    motor->setMaxForce(7);
    world.add(std::unique_ptr<ZezuZod::Joint>(motor), nullptr);

    Body::CopyMap map;
    // Copying a joint does not copy its bodies: the new one points at the originals and has no ODE
    // joint until a world takes it.
    std::unique_ptr<Hinge> hingeCopy = RozAva::Cloneable::typedClone(*hinge, &map);
    std::unique_ptr<Motor> motorCopy = RozAva::Cloneable::typedClone(*motor, &map);
    ASSERT_TRUE(hingeCopy && motorCopy);
    EXPECT_EQ(map[hinge], hingeCopy.get());
    EXPECT_EQ(hingeCopy->getOdeJoint(), nullptr);
    EXPECT_EQ(hingeCopy->getBody1(), a);
    EXPECT_EQ(hingeCopy->getLoStop(), -0.3f);
    // The high stop was never set, and an unset stop is infinite, meaning no limit.
    EXPECT_TRUE(std::isinf(hingeCopy->getHiStop()));
    EXPECT_EQ(motorCopy->getRotationSpeed(), 3);
    EXPECT_EQ(motorCopy->getMaxForce(), 7);
    EXPECT_EQ(motorCopy->getAnchorType(), Motor::ANCHOR_BODY);

    map[a] = nullptr;  // a was not copied
    // Body a is mapped to null and b has no entry at all. Both end up as null, so the copy never
    // keeps pointing at a body that was not copied with it.
    hingeCopy->remap(map);
    EXPECT_EQ(hingeCopy->getBody1(), nullptr);
    EXPECT_EQ(hingeCopy->getBody2(), nullptr);
}

}  // namespace
