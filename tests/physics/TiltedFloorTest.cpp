// A flat floor over two tilted static boxes that share one bounding box, as
// the end scene's tank is built: the boxes are laid out while out of the
// world, the floor is taken away and the tilted pair switched on. The world's
// collision space must keep reporting the ball against both boxes.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/Body.h"
#include "physics/LinearForceField.h"
#include "physics/World.h"
#include "support/RecordingCollisionListener.h"
#include "support/TestBall.h"

namespace {

using RozAva::Vector2;
using ZezuZod::Body;
using ZezuZod::ForceField;
using ZezuZod::LinearForceField;
using ZezuZod::World;

constexpr float kTilt = 0.3f;
constexpr float kPieceY = -285.0f;
constexpr float kPieceHalfHeight = 125.0f;
constexpr float kBallRadius = 10.0f;

class TiltedFloorTest : public ::testing::Test {
protected:
    TiltedFloorTest() {
        world.add(std::make_unique<LinearForceField>(ForceField::FIELD_GRAVITY, Vector2(0, -10), 0, 0, nullptr),
                  "gravity");
        floor = addBox("floor", Vector2(0, -245), 0.0f);
        left = addBox("left", Vector2(), 0.0f);
        right = addBox("right", Vector2(), 0.0f);
        // Laid out after entering the world, as a resized tank is: out, moved
        // and turned, back in.
        for (auto [piece, angle] : {std::pair<Body*, float>{left, -kTilt}, {right, kTilt}}) {
            std::unique_ptr<Body> out = world.takeOut(piece);
            piece->setPosition(0, kPieceY);
            piece->setRotation(angle);
            piece->collisionsEnabled = false;
            world.add(std::move(out));
        }
        world.addCollisionListener(&heard);
    }
    ~TiltedFloorTest() override { world.removeCollisionListener(&heard); }

    Body* addBox(const char* id, const Vector2& at, float angle) {
        auto* box = new Body(id, 1);
        box->addRectangleGeom(300, 250, 1, 1, 0, 0, 0);
        box->setIsStatic(true);
        box->setPosition(at);
        box->setRotation(angle);
        world.add(std::unique_ptr<Body>(box));
        return box;
    }
    void run(int steps) {
        for (int i = 0; i < steps; ++i) world.step(1, true);
    }
    // Where the ball's centre rests in the valley of the two tilted tops.
    static float valleyRestY() {
        const float vertexY = kPieceY + kPieceHalfHeight / std::cos(kTilt);
        return vertexY + kBallRadius / std::cos(kTilt);
    }

    World world;
    RecordingCollisionListener heard;
    Body* floor;
    Body* left;
    Body* right;
};

TEST_F(TiltedFloorTest, AfterTheFloorGoesABallFallsIntoTheValleyAndIsReportedAgainstBothTiltedBoxes) {
    auto* ball = new TestBall("ball", kBallRadius, 40, 3, -100);
    world.add(std::unique_ptr<TestBall>(ball));
    run(60);
    EXPECT_NEAR(ball->getPosition().y, -120 + kBallRadius, 1.0f) << "resting on the flat floor";
    EXPECT_FALSE(heard.heard(ball, left) || heard.heard(ball, right)) << "the tilted boxes are off";

    world.remove(floor);
    left->collisionsEnabled = true;
    right->collisionsEnabled = true;
    run(200);
    EXPECT_NEAR(ball->getPosition().x, 0.0f, 1.0f);
    EXPECT_NEAR(ball->getPosition().y, valleyRestY(), 1.0f) << "held by the tilted boxes, not fallen through";

    // At rest, every pass reports the ball against each of the two boxes.
    heard.pairs.clear();
    run(5);
    EXPECT_TRUE(heard.heard(ball, left));
    EXPECT_TRUE(heard.heard(ball, right));
}

}  // namespace
