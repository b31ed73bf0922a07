/*
 * Checks, for hinges and sliders alike, that a NaN stop or bounce is logged and ignored, reading
 * the values back from the ODE joint itself rather than from the wrapper around it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "physics/Hinge.h"
#include "physics/Slider.h"
#include "physics/World.h"
#include "support/LogCapture.h"
#include "support/TestBall.h"

namespace {

using RozAva::Vector2;
using ZezuZod::Body;
using ZezuZod::StoppedJoint;
using ZezuZod::World;

struct StopKind {
    const char* word;
    std::function<StoppedJoint*(Body*)> make;
    // ODE reads each joint type through its own getter, so this one has to match what make builds.
    dReal (*odeParam)(dJointID, int);
};

TEST(StoppedJointTest, ANaNStopIsRefusedWithALogLineAndTheLiveValueKept) {
    const StopKind kinds[] = {
        {"hinge", [](Body* b) { return new ZezuZod::Hinge(Vector2(0, 0), b, nullptr); }, dJointGetHingeParam},
        {"slider", [](Body* b) { return new ZezuZod::Slider(Vector2(1, 0), b, nullptr); }, dJointGetSliderParam},
    };
    for (const StopKind& kind : kinds) {
        SCOPED_TRACE(kind.word);
        LogCapture log;
        World world;
        auto* ball = new TestBall("ball", 1, 1, 0, 0);
        world.add(std::unique_ptr<TestBall>(ball));
        StoppedJoint* joint = kind.make(ball);
        world.add(std::unique_ptr<ZezuZod::Joint>(joint), nullptr);
        joint->setHiStop(0.5f);
        joint->setHiStop(std::nanf(""));
        joint->setBounce(std::nanf(""));
        EXPECT_FLOAT_EQ(kind.odeParam(joint->getOdeJoint(), dParamHiStop), 0.5f);
        // No bounce was set before the NaN, so this is the value the joint started with; the stop
        // above keeps the 0.5 set just before its NaN.
        EXPECT_FLOAT_EQ(kind.odeParam(joint->getOdeJoint(), dParamBounce), 1.0f);
        EXPECT_EQ(log.count(std::string(kind.word) + " parameter"), 2);
    }
}

}  // namespace
