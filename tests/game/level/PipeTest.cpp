// The exit pipe's pieces, its activation wave and its drawing order.
#include "game/level/Pipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/scene/Scene.h"
#include "game/flow/Rez.h"
#include "support/GameFlowFixture.h"

namespace {

using RozAva::Vector2;

// The ids get the prefix and the paths get "images/" in front, so BEND_TL_NORMAL is
// IMAGE_GLOBAL_PIPE_BEND_TL_NORMAL and its path reads "images/tl". The tests recognise a segment's
// piece by that path.
const char* const kPipeImages =
    "<list><resources id='pipe_images'><SetDefaults path='images/' idprefix='IMAGE_GLOBAL_PIPE_'/>"
    "<image id='NORMAL' path='straight'/><image id='BEND_TL_NORMAL' path='tl'/>"
    "<image id='BEND_TR_NORMAL' path='tr'/><image id='BEND_BL_NORMAL' path='bl'/>"
    "<image id='BEND_BR_NORMAL' path='br'/><image id='CAP_OPEN_NORMAL' path='open'/>"
    "<image id='CAP_CLOSED_NORMAL' path='closed'/></resources></list>";

// Holds one pipe at a time in a scene of its own. The scene is not played by the game, so tests
// that need the pipe to tick or draw call it themselves.
class PipeTest : public GameFlowFixture {
protected:
    // The images are written, parsed and loaded in that order, before a test can make a pipe whose
    // segments refer to them.
    PipeTest() {
        env.write("pipe_images.xml", kPipeImages);
        resources->parseResourceFile("pipe_images.xml", nullptr);
        resources->loadResourceGroup("pipe_images");
    }
    // The scene does not own the pipe, and the pipe member is destroyed before the scene. Taking
    // it out here keeps the scene from holding a pointer to a pipe that is gone.
    ~PipeTest() override {
        if (pipe && scene.containsObject(pipe.get())) (void)scene.removeObject(pipe.get());
    }
    // The points are added before the pipe joins the scene, which is when its segments get built.
    // Assigning a new pipe destroys the last one, so a test that calls this twice must first
    // remove the old pipe from the scene.
    Pipe& made(std::initializer_list<Vector2> points) {
        pipe = std::make_unique<Pipe>("NORMAL", *rez);
        for (const Vector2& p : points) pipe->add(p);
        scene.addObjectUnowned(*pipe);
        return *pipe;
    }
    std::string imageOf(int segment) { return pipe->getSegment(segment).image->getPath(); }

    Dez::Scene scene{"pipes", false};
    std::unique_ptr<Pipe> pipe;
};

TEST_F(PipeTest, AnElbowHasACapAStraightABendAndAStraight) {
    Pipe& elbow = made({Vector2(0, 0), Vector2(0, 100), Vector2(200, 100)});
    ASSERT_EQ(elbow.getSegmentCount(), 4);
    EXPECT_TRUE(elbow.getSegment(0).bend);
    EXPECT_EQ(elbow.getSegment(0).rotation, 0.0f);
    EXPECT_EQ(imageOf(0), "images/closed");
    // A straight piece sits at the middle of its two points, here halfway between y = 0 and 100,
    // and is turned a quarter circle because its image lies flat.
    EXPECT_EQ(elbow.getSegment(1).position.y, 50.0f);
    EXPECT_FALSE(elbow.getSegment(1).bend);
    EXPECT_FLOAT_EQ(elbow.getSegment(1).rotation, 1.5707964f);
    EXPECT_EQ(elbow.getSegment(1).scale.x, 200.0f);  // twice the length over the image's width of 1
    EXPECT_EQ(imageOf(2), "images/tl");
    EXPECT_EQ(elbow.getSegment(2).position.y, 100.0f);
    EXPECT_EQ(elbow.getSegment(3).position.x, 100.0f);
    EXPECT_EQ(elbow.getSegment(3).rotation, 0.0f);
}

TEST_F(PipeTest, BendsFollowTheTableAndTheCapFacesAwayFromTheSecondPoint) {
    // Three points make one corner at b. The name of the expected bend is the end of its image
    // path, and the cap's rotation is in radians.
    struct Case {
        Vector2 a, b, c;
        const char* bend;
        float capRotation;
    };
    // A corner gets the same bend from either direction: "tl" serves a pipe that comes up and
    // turns right as well as one that comes from the right and turns down. The cap depends on the
    // first two points alone: 0 going up, pi going down, and a quarter turn either way going
    // sideways.
    const Case cases[] = {
        {{0, 0}, {0, 100}, {200, 100}, "tl", 0.0f},         {{0, 100}, {0, 0}, {200, 0}, "bl", 3.1415927f},
        {{0, 0}, {0, 100}, {-200, 100}, "tr", 0.0f},        {{0, 100}, {0, 0}, {-200, 0}, "br", 3.1415927f},
        {{0, 0}, {100, 0}, {100, -50}, "tr", -1.5707964f},  {{0, 0}, {100, 0}, {100, 50}, "br", -1.5707964f},
        {{100, 0}, {0, 0}, {0, 50}, "bl", 1.5707964f},      {{100, 0}, {0, 0}, {0, -50}, "tl", 1.5707964f},
    };
    for (const Case& c : cases) {
        Pipe& p = made({c.a, c.b, c.c});
        ASSERT_EQ(p.getSegmentCount(), 4);
        EXPECT_EQ(imageOf(2), std::string("images/") + c.bend) << c.c.x << "," << c.c.y;
        EXPECT_FLOAT_EQ(p.getSegment(0).rotation, c.capRotation);
        (void)scene.removeObject(pipe.get());
    }
    // A next point level with the middle of the piece finds no bend.
    EXPECT_EQ(made({Vector2(0, 0), Vector2(0, 100), Vector2(200, 50)}).getSegmentCount(), 3);
}

TEST_F(PipeTest, TheActivationPassesDownThePipeAtEachSegmentsTroughAndSoDoesTheDeactivation) {
    Pipe& p = made({Vector2(0, 0), Vector2(0, 100), Vector2(200, 100), Vector2(200, 300)});
    const int n = p.getSegmentCount();
    // One cap, three straight pieces and the two bends between them.
    ASSERT_EQ(n, 6);
    for (bool on : {true, false}) {
        p.setActive(on);
        int reached = 0;  // segments that have taken the pipe's state, in order
        // Ends when the last segment has switched; 500 ticks is the limit for a wave that gets
        // stuck, which the check after the loop then reports.
        for (int tick = 0; tick < 500 && reached < n; ++tick) {
            p.tick();
            int now = 0;
            while (now < n && p.getSegment(now).active == on) ++now;
            for (int j = now; j < n; ++j) EXPECT_NE(p.getSegment(j).active, on) << "skipped to " << j;
            if (on && reached == 0) {
                EXPECT_GE(now, 1) << "the cap opens at the first tick, at its trough";
            }
            // Looks at the segments that switched on this tick, during activation. The cap is left
            // out because its scale is different from that of the others.
            for (int j = std::max(reached, 1); on && j < now; ++j) {
                EXPECT_NEAR(p.getSegment(j).waveScale, 1.1f, 0.01f) << "segment " << j << " at its trough";
            }
            EXPECT_GE(now, reached);
            reached = now;
            // Moves the game on by one update between the pipe's ticks, so that the wave has time
            // to travel.
            updates(1);
        }
        EXPECT_EQ(reached, n);
        EXPECT_EQ(imageOf(0), on ? "images/open" : "images/closed");
    }
    // After the wave has passed both ways, the cap is at 0.77 and the first straight piece at 1.1.
    EXPECT_FLOAT_EQ(p.getSegment(0).waveScale, 0.77f);
    EXPECT_FLOAT_EQ(p.getSegment(1).waveScale, 1.1f);
}

TEST_F(PipeTest, ACopyHasNoSegmentsUntilItJoinsAScene) {
    Pipe& p = made({Vector2(0, 0), Vector2(0, 100)});
    RozAva::Cloneable::CopyMap map;
    // The map is given, yet the copy starts without segments. They are built on joining a scene,
    // here a cap and one straight piece, and dropped again on leaving it.
    std::unique_ptr<Pipe> copy = RozAva::Cloneable::typedClone(p, &map);
    EXPECT_EQ(copy->getSegmentCount(), 0);
    Dez::Scene other("other", false);
    other.addObjectUnowned(*copy);
    EXPECT_EQ(copy->getSegmentCount(), 2);
    (void)other.removeObject(copy.get());
    EXPECT_EQ(copy->getSegmentCount(), 0);
}

TEST_F(PipeTest, StraightPiecesAreDrawnBeforeBends) {
    made({Vector2(0, 0), Vector2(0, 100), Vector2(200, 100)});
    RecordingGraphics& g = env.recording();
    // Drops what was recorded so far, so the list holds the draws of this one call.
    g.clear();
    pipe->draw(&g, scene.getCamera());
    std::vector<std::string> drawn;
    for (const auto& call : g.draws()) drawn.push_back(call.text);
    // In segment order the pieces are cap, straight, bend, straight. Drawing goes through the
    // straight ones first and then the rest, with the cap counted among the bends.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_NE(drawn[0].find("straight"), std::string::npos);
    EXPECT_NE(drawn[1].find("straight"), std::string::npos);
    EXPECT_NE(drawn[2].find("closed"), std::string::npos);
    EXPECT_NE(drawn[3].find("tl"), std::string::npos);
}

}  // namespace
