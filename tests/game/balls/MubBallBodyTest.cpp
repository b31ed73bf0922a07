// A ball as a physics body in a bare world: what its type makes of it, the
// collision bits and mass of its states, and the rules of attaching, sticking
// and ghosting.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/animation/SinAnimTemplate.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/render/BallPart.h"
#include "physics/MaterialFactory.h"
#include "physics/Motor.h"
#include "physics/World.h"
#include "support/BallTestSupport.h"
#include "support/DataFolderEnvironment.h"

namespace {

using RozAva::Vector2;

// A ball type with a strand of lengths 50 to 150.
std::unique_ptr<BallTemplate> makeType(MubBall::Shape shape = MubBall::SHAPE_CIRCLE, int sizeX = 30, int sizeY = 30,
                                       int mass = 10) {
    // A test sets the fields it needs on the returned type before it makes a ball, because shape,
    // mass and material are taken from the type as the ball is made. Some fields are read later
    // too, as alwayslookatmouse is.
    auto t = balltest::makeType("Plain", shape, sizeX, sizeY, mass);
    balltest::giveStrand(*t, BallTemplate::STRAND_SPRING, 50, 150, 150, 5, 10, 100);
    return t;
}

class MubBallBodyTest : public testing::Test {
protected:
    // Destroys the material factory after every test, whether or not the test started it, so
    // materials from one test do not reach the next.
    void TearDown() override { MaterialFactory::destroy(); }

    // A ball the world owns.
    MubBall* inWorld(BallTemplate* t, float x = 0, float y = 0) {
        // The world takes ownership through the unique_ptr, and the returned pointer is borrowed
        // and good while the world holds the ball.
        auto* ball = new MubBall("", t, balltest::stillClock());
        ball->setPosition(x, y);
        world.add(std::unique_ptr<MubBall>(ball));
        return ball;
    }

    DataFolderEnvironment env;
    ZezuZod::World world;
};

TEST_F(MubBallBodyTest, TheTypeGivesShapeMassMaterialSoftnessMotorAndTag) {
    // Only sticky is defined, so the empty name of the box and the name unknown both give a ball
    // without material.
    env.write("materials.xml", "<materials><material id='sticky' friction='0.7'/></materials>");
    MaterialFactory::init("materials.xml");
    struct Case {
        const char* name;
        MubBall::Shape shape;
        int sizeX, sizeY, mass;
        bool stacking, isStatic;
        const char* material;
    } cases[] = {
        {"circle", MubBall::SHAPE_CIRCLE, 30, 30, 10, false, false, "sticky"},
        {"box", MubBall::SHAPE_RECTANGLE, 40, 20, 25, true, false, ""},
        {"fixed", MubBall::SHAPE_CIRCLE, 36, 36, 40, false, true, "unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = makeType(c.shape, c.sizeX, c.sizeY, c.mass);
        t->stacking = c.stacking;
        t->isStatic = c.isStatic;
        t->material = c.material;
        MubBall* ball = inWorld(t.get());

        dGeomID geom = ball->getGeom(0);
        if (c.shape == MubBall::SHAPE_CIRCLE) {
            // The size of a circle is its diameter: 30 gives the radius 15.
            EXPECT_FLOAT_EQ(float(dGeomSphereGetRadius(geom)), c.sizeX * 0.5f);
        } else {
            dVector3 lengths;
            dGeomBoxGetLengths(geom, lengths);
            // A box takes its depth from its height, so 40 by 20 becomes 40 x 20 x 20.
            EXPECT_FLOAT_EQ(float(lengths[0]), float(c.sizeX));
            EXPECT_FLOAT_EQ(float(lengths[1]), float(c.sizeY));
            EXPECT_FLOAT_EQ(float(lengths[2]), float(c.sizeY));
        }
        EXPECT_EQ(ball->getMaterial() != nullptr, std::string(c.material) == "sticky");
        EXPECT_FLOAT_EQ(ball->softCFM, c.stacking ? 0.001f : 0.0f);
        EXPECT_TRUE(ball->hasTag("unwalkable"));
        EXPECT_EQ(ball->getState(), MubBall::falling);
        // A static ball has geometry but no body and no motor, so code that uses either must check
        // for null first.
        if (c.isStatic) {
            EXPECT_EQ(ball->getMotor(), nullptr);
            EXPECT_EQ(ball->getOdeBody(), nullptr);
        } else {
            ASSERT_NE(ball->getMotor(), nullptr);
            EXPECT_NE(ball->getMotor()->getOdeJoint(), nullptr);
            dMass m;
            dBodyGetMass(ball->getOdeBody(), &m);
            EXPECT_FLOAT_EQ(float(m.mass), float(c.mass));
        }
        // The type is a local of this loop pass, so the ball has to leave the world before the
        // type is destroyed.
        world.remove(ball);
    }
}

TEST_F(MubBallBodyTest, EachStateHasItsCategoryAndCollideBits) {
    // The category depends on the state, and the collide bits on the state and three flags of the
    // type. A plain falling ball collides with 1 + 2 + 32 + 64 + 128 = 227; with both
    // collidewithattached and stacking set, 8 and 16 are added and give 251. The attached state
    // adds 8 for collideattached while detaching does not, and climbing takes no bits even with
    // the three flags set. A static type gets 0 for both values.
    struct Case {
        MubBall::State state;
        bool collideWithAttached, stacking, collideAttached, isStatic;
        unsigned long category, collide;
    } cases[] = {
        {MubBall::walking, false, false, false, false, 2, 2 | 32 | 64 | 128 | 256},
        {MubBall::standing, true, true, false, false, 2, 2 | 32 | 64 | 128 | 256 | 8 | 16},
        {MubBall::climbing, true, true, true, false, 4, 0},
        {MubBall::falling, false, false, false, false, 1, 1 | 2 | 32 | 64 | 128},
        {MubBall::falling, true, true, false, false, 1, 1 | 2 | 32 | 64 | 128 | 8 | 16},
        {MubBall::dragging, false, false, false, false, 16, 16 | 32 | 64 | 128 | 2048},
        {MubBall::dragging_attached, false, true, false, false, 16, 16 | 32 | 64 | 128 | 2048 | 1 | 2 | 8},
        {MubBall::attached, false, false, false, false, 8, 32 | 64 | 128},
        {MubBall::attached, false, false, true, false, 8, 32 | 64 | 128 | 8},
        {MubBall::detaching, true, true, true, false, 8, 32 | 64 | 128},
        {MubBall::stuck, false, false, false, false, 8, 64 | 128},
        {MubBall::stuck_attached, false, false, false, false, 8, 64 | 128},
        {MubBall::stuck_detaching, false, false, false, false, 8, 64 | 128},
        {MubBall::tank, false, false, false, false, 1024, 32 | 1024},
        {MubBall::pipe, false, false, false, false, 0, 0},
        {MubBall::dead, false, false, false, false, 0, 0},
        {MubBall::attached, false, false, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << (c.isStatic ? " static" : ""));
        auto t = makeType();
        t->collidewithattached = c.collideWithAttached;
        t->stacking = c.stacking;
        t->collideattached = c.collideAttached;
        t->isStatic = c.isStatic;
        MubBall ball("", t.get(), balltest::stillClock());
        ball.setState(c.state);
        EXPECT_EQ(ball.getCategoryBits(), c.category);
        EXPECT_EQ(ball.getCollideBits(), c.collide);
    }
}

TEST_F(MubBallBodyTest, DraggingCarriesTheDragMassAndScaledInertiaAndLeavingItRestoresThem) {
    auto t = makeType();
    t->dragmass = 30;
    t->towermass = 5;
    MubBall* ball = inWorld(t.get());
    dMass before;
    dBodyGetMass(ball->getOdeBody(), &before);

    // The drag mass 30 is three times the mass 10, and the inertia must grow by the same factor,
    // or the body would turn as if it were still light. Entries 0, 5 and 10 are the diagonal of
    // ODE's inertia matrix, which is stored as rows of four.
    ball->setState(MubBall::dragging);
    dMass dragged;
    dBodyGetMass(ball->getOdeBody(), &dragged);
    EXPECT_FLOAT_EQ(ball->getMass(), 30.0f);
    EXPECT_FLOAT_EQ(float(dragged.mass), 30.0f);
    for (int i : {0, 5, 10}) EXPECT_FLOAT_EQ(float(dragged.I[i]), float(before.I[i] * 3));
    EXPECT_TRUE(ball->ghost);

    // Leaving the drag has to undo the scaling; otherwise every further drag would change the mass
    // and inertia again.
    ball->setState(MubBall::falling);
    dMass after;
    dBodyGetMass(ball->getOdeBody(), &after);
    EXPECT_FLOAT_EQ(float(after.mass), 10.0f);
    for (int i : {0, 5, 10}) EXPECT_FLOAT_EQ(float(after.I[i]), float(before.I[i]));
    EXPECT_FALSE(ball->ghost);

    // Climbing weighs the tower mass but leaves the body's mass alone.
    ball->setState(MubBall::climbing);
    EXPECT_FLOAT_EQ(ball->getMass(), 5.0f);
    dBodyGetMass(ball->getOdeBody(), &after);
    EXPECT_FLOAT_EQ(float(after.mass), 10.0f);
}

TEST_F(MubBallBodyTest, AMassNotAboveZeroNeverReachesTheBody) {
    auto t = makeType();
    // Scaling by 0 / 10 would give a body without mass, which ODE does not accept, and leaving the
    // drag could not scale it back. The body keeps its 10 in both states.
    t->dragmass = 0;
    MubBall* ball = inWorld(t.get());
    ball->setState(MubBall::dragging);
    dMass m;
    dBodyGetMass(ball->getOdeBody(), &m);
    EXPECT_FLOAT_EQ(float(m.mass), 10.0f);
    ball->setState(MubBall::falling);
    dBodyGetMass(ball->getOdeBody(), &m);
    EXPECT_FLOAT_EQ(float(m.mass), 10.0f);
}

// An undiscovered ball refuses even when forced or static. Once discovered, a static ball accepts,
// grumpy or not. A grumpy ball that is not static accepts only while stuck and with
// stuckattachment set, and other balls accept when forced or already attached.
TEST_F(MubBallBodyTest, WhoAcceptsAStrand) {
    ZezuZod::Body host("host", 1);
    host.setIsStatic(true);
    struct Case {
        const char* name;
        bool discovered, isStatic, grumpy, stuckAttachment, stuck, attachedActively, force;
        bool expected;
    } cases[] = {
        {"undiscovered, forced", false, false, false, false, false, false, true, false},
        {"undiscovered static", false, true, false, false, false, false, true, false},
        {"static", true, true, true, false, false, false, false, true},
        {"forced", true, false, false, false, false, false, true, true},
        {"not forced, free", true, false, false, false, false, false, false, false},
        {"attached", true, false, false, false, false, true, false, true},
        {"grumpy, forced", true, false, true, false, false, false, true, false},
        {"grumpy, attached", true, false, true, false, false, true, true, false},
        {"grumpy, stuck with stuck attachment", true, false, true, true, true, false, true, true},
        {"grumpy, stuck without stuck attachment", true, false, true, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = makeType();
        t->isStatic = c.isStatic;
        t->grumpy = c.grumpy;
        t->stuckattachment = c.stuckAttachment;
        MubBall* ball = inWorld(t.get());
        MubBall* other = inWorld(t.get(), 100, 0);
        std::unique_ptr<MubStrand> strand;
        if (c.attachedActively) strand = std::make_unique<MubStrand>(t.get(), ball, other);
        if (c.stuck) ball->setHostBody(&host, nullptr);
        ball->setDiscovered(c.discovered);
        EXPECT_EQ(ball->canAttach(c.force), c.expected);
        // The strand points at both balls, so it goes before the world gives them up.
        strand.reset();
        world.remove(ball);
        world.remove(other);
    }
}

// Attached and detaching balls stick without stickyunattached, a falling one needs it, and a
// dragged one refuses even with it. A ball that already has a host refuses too. The tag
// mostlydeadly is overcome by invulnerable, the tag detaching is not.
TEST_F(MubBallBodyTest, WhatABallSticksTo) {
    ZezuZod::Body plain("plain", 1), deadly("deadly", 1), detaching("detaching", 1), host("host", 1);
    deadly.addTag("mostlydeadly");
    detaching.addTag("detaching");
    struct Case {
        const char* name;
        MubBall::State state;
        bool stickyUnattached, invulnerable, stuck;
        ZezuZod::Body* other;
        bool expected;
    } cases[] = {
        {"falling, sticky", MubBall::falling, true, false, false, &plain, true},
        {"falling, not sticky", MubBall::falling, false, false, false, &plain, false},
        {"attached", MubBall::attached, false, false, false, &plain, true},
        {"detaching", MubBall::detaching, false, false, false, &plain, true},
        {"dragging", MubBall::dragging, true, false, false, &plain, false},
        {"dragging attached", MubBall::dragging_attached, true, false, false, &plain, false},
        {"already stuck", MubBall::falling, true, false, true, &plain, false},
        {"mostly deadly", MubBall::attached, true, false, false, &deadly, false},
        {"mostly deadly, invulnerable", MubBall::attached, true, true, false, &deadly, true},
        {"detaching geometry", MubBall::attached, true, true, false, &detaching, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = makeType();
        t->stickyunattached = c.stickyUnattached;
        t->invulnerable = c.invulnerable;
        MubBall ball("", t.get(), balltest::stillClock());
        ball.setState(c.state);
        // Calls the base class so that the ball gets a host while its state stays falling.
        // MubBall's own setHostBody() would turn the state to stuck, and the case would no longer
        // show that the host alone is enough to refuse.
        if (c.stuck) ball.ZezuZod::Body::setHostBody(&host, nullptr, 0);
        EXPECT_EQ(ball.canStickTo(c.other), c.expected);
    }
}

// The question is not symmetric: a falling ball is a ghost to a dragged stacking ball, while the
// dragged stacking ball is no ghost to a falling one, so it matters which of the two is asked.
TEST_F(MubBallBodyTest, GhostsOfDraggedBallsAndStackingBalls) {
    auto plainType = makeType();
    auto stackType = makeType(MubBall::SHAPE_RECTANGLE, 40, 20);
    stackType->stacking = true;
    ZezuZod::Body geometry("geometry", 1);
    MubBall plain("", plainType.get(), balltest::stillClock()), other("", plainType.get(), balltest::stillClock());
    MubBall stack("", stackType.get(), balltest::stillClock()), draggedStack("", stackType.get(), balltest::stillClock());
    draggedStack.setState(MubBall::dragging);

    EXPECT_FALSE(plain.isGhost(&other));
    EXPECT_TRUE(plain.isGhost(&draggedStack));
    EXPECT_FALSE(plain.isGhost(&stack));
    plain.setState(MubBall::dragging);
    EXPECT_TRUE(plain.isGhost(&other));

    // A dragged stacking ball passes through geometry only.
    EXPECT_FALSE(stack.isGhost(&geometry));
    EXPECT_TRUE(draggedStack.isGhost(&geometry));
    EXPECT_FALSE(draggedStack.isGhost(&other));
}

TEST_F(MubBallBodyTest, ContainsCoordOfACircleAndOfATurnedBox) {
    auto circleType = makeType();
    auto boxType = makeType(MubBall::SHAPE_RECTANGLE, 40, 10);
    boxType->stacking = true;
    MubBall circle("", circleType.get(), balltest::stillClock()), box("", boxType.get(), balltest::stillClock());
    circle.setPosition(100, 0);
    box.setPosition(100, 0);
    // With radius 15 the circle at 100 ends at 115, so 116 lies outside until a margin of 2 moves
    // the edge to 117.
    EXPECT_TRUE(circle.containsCoord(Vector2(114, 0), 0));
    EXPECT_FALSE(circle.containsCoord(Vector2(116, 0), 0));
    EXPECT_TRUE(circle.containsCoord(Vector2(116, 0), 2));

    EXPECT_TRUE(box.containsCoord(Vector2(120, 5), 0));  // edges included
    EXPECT_FALSE(box.containsCoord(Vector2(100, 15), 50));  // the margin is not used
    // A quarter turn swaps the half sizes 20 and 5: the point 19 along y is now inside, and the
    // one 15 along x is outside.
    box.setRotation(float(M_PI_2));
    EXPECT_TRUE(box.containsCoord(Vector2(100, 19), 0));
    EXPECT_FALSE(box.containsCoord(Vector2(115, 0), 0));
}

TEST_F(MubBallBodyTest, HostsAndStrandsMoveBallsBetweenStuckAndFreeStates) {
    auto t = makeType();
    ZezuZod::Body host("host", 1);
    host.setIsStatic(true);
    struct Case {
        MubBall::State from;
        bool withHost;
        MubBall::State to;
    } cases[] = {
        {MubBall::attached, true, MubBall::stuck_attached}, {MubBall::detaching, true, MubBall::stuck_detaching},
        {MubBall::walking, true, MubBall::stuck},           {MubBall::stuck_attached, false, MubBall::attached},
        {MubBall::stuck_detaching, false, MubBall::detaching}, {MubBall::stuck, false, MubBall::falling},
        {MubBall::attached, false, MubBall::falling},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.withHost ? " + host" : " - host"));
        MubBall ball("", t.get(), balltest::stillClock());
        // The state is set directly, without a strand. The last case therefore has neither host
        // nor strand, and clearing a host that was never there still lets an attached ball fall.
        ball.setState(c.from);
        ball.setHostBody(c.withHost ? &host : nullptr, nullptr);
        EXPECT_EQ(ball.getState(), c.to);
        EXPECT_EQ(ball.getHost(), c.withHost ? &host : nullptr);
    }

    // A strand made to a stuck ball makes it stuck_attached; losing its last
    // strand leaves it stuck while it has a host, else falling.
    MubBall stuckBall("", t.get(), balltest::stillClock()), freeBall("", t.get(), balltest::stillClock()), other("", t.get(), balltest::stillClock());
    stuckBall.setHostBody(&host, nullptr);
    auto strand = std::make_unique<MubStrand>(t.get(), &stuckBall, &other);
    EXPECT_EQ(stuckBall.getState(), MubBall::stuck_attached);
    // Destroying the strand changes both ends: the ball with a host returns to stuck, and the
    // other falls.
    strand.reset();
    EXPECT_EQ(stuckBall.getState(), MubBall::stuck);
    EXPECT_EQ(other.getState(), MubBall::falling);

    freeBall.setState(MubBall::dragging);
    strand = std::make_unique<MubStrand>(t.get(), &freeBall, &other);
    // Losing a strand must not end a drag, so the state dragging stays even though nothing is
    // attached any more. detach() frees the ball while the strand object still exists.
    strand->detach();
    EXPECT_EQ(freeBall.getState(), MubBall::dragging);
    EXPECT_FALSE(freeBall.isAttached());
}

TEST_F(MubBallBodyTest, AZeroThrustDirectionIsIgnored) {
    auto t = makeType();
    t->thrust = 5;
    MubBall ball("", t.get(), balltest::stillClock());
    ball.setThrustDirection(Vector2(0, 1));
    const float turned = ball.getRotation();
    EXPECT_TRUE(std::isfinite(turned));
    // A zero vector has no angle, so turning towards it could give a rotation that is not a
    // number. The old rotation and direction both stay.
    ball.setThrustDirection(Vector2(0, 0));
    EXPECT_EQ(ball.getRotation(), turned);
    EXPECT_EQ(ball.getThrustDirection().y, 1.0f);
}

TEST_F(MubBallBodyTest, TheLookFollowsTheState) {
    auto t = makeType();
    // Parts and animations have to be in the type before the ball is made, because the ball builds
    // its own parts from them.
    t->parts.push_back(std::make_unique<BallPartTemplate>("body", std::vector<std::string>{}, 0, 0, 0, 0, 0, 0, 0,
                                                          0, 0));
    t->parts.back()->stretchMaxSpeed = 2;
    t->sinAnims.push_back(std::make_unique<SinAnimTemplate>(std::vector<std::string>{"body"},
                                                            std::vector<MubBall::State>{MubBall::walking},
                                                            SinAnim::SCALE, false, 1.0f, 0.1f, 0.0f));
    t->parts.back()->anims.push_back(t->sinAnims.back().get());
    MubBall ball("", t.get(), balltest::stillClock());
    ASSERT_EQ(ball.getBodyPart(), ball.getPart(0));
    Animation& bob = *ball.getPart(0)->animations.at(0);
    // The ball starts falling and the animation is for walking, so it is idle until the state
    // changes.
    EXPECT_FALSE(bob.isActive());
    ball.setState(MubBall::walking);
    EXPECT_TRUE(bob.isActive());

    // Pupils: centred while dragged, on the pointer once attached, with the
    // motion while falling.
    const std::pair<MubBall::State, MubBall::PupilState> pupils[] = {
        {MubBall::dragging, MubBall::PUPIL_CENTERED},
        {MubBall::attached, MubBall::PUPIL_POINTER},
        {MubBall::falling, MubBall::PUPIL_MOTION}};
    for (auto [state, pupil] : pupils) {
        ball.setState(state);
        EXPECT_EQ(ball.getPupilState(), pupil) << state;
        EXPECT_FALSE(bob.isActive());
    }

    // The pipe squeezes the parts by the ball's size; the tank lets go.
    ball.setState(MubBall::pipe);
    // With size 30 the parts shrink to about 0.73 in the parallel direction and 0.4 in the
    // perpendicular one.
    EXPECT_FLOAT_EQ(ball.getPart(0)->getStretchParallel(), 22.0f / 30);
    EXPECT_FLOAT_EQ(ball.getPart(0)->getStretchPerpendicular(), 12.0f / 30);
    ball.setState(MubBall::tank);
    // The value 2 is the one set on the part template above, which shows that the tank gives the
    // part its own stretch limit back.
    EXPECT_FLOAT_EQ(ball.getPart(0)->getStretchMaxSpeed(), 2.0f);

    // The flag is changed after the ball was made and still takes effect, so the ball asks its
    // type when the pupils are set. It overrides the requested centred pupils, and lookAt() does
    // not change them either.
    t->alwayslookatmouse = true;
    ball.setPupilState(MubBall::PUPIL_CENTERED);
    EXPECT_EQ(ball.getPupilState(), MubBall::PUPIL_POINTER);
    ball.lookAt(Vector2(5, 5));
    EXPECT_EQ(ball.getPupilState(), MubBall::PUPIL_POINTER);
    EXPECT_GE(ball.getEyeOpenness(), 5.0f);
}

}  // namespace
