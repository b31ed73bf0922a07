// Which balls a free ball would join, climb strands, fading previews,
// auto-attachment and the holding operations, on levels with real ODE.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/level/LevelExit.h"
#include "tests/game/level/DragFixture.h"

namespace {

using RozAva::Vector2;

// Places balls at chosen points, joins them where a case needs it, and asks the level which
// connections it would make. The distances in the tables are set against the lengths of the ball
// types, so moving a ball or changing a type can turn a case into a different one.
class SnappingTest : public DragFixture {
protected:
    // A fresh empty level in place of the one played.
    void playCase(const std::string& id) {
        // The new level has its own world and camera, so the pointers kept from the previous one
        // have to be replaced together. The camera is put at the origin to give every case the
        // same view.
        level = playLevel(id);
        world = level->getScene()->getSimulation();
        camera = level->getScene()->getCamera();
        camera->setPosition(0, 0);
    }
    // The array starts out null and has room for the largest number of targets. Only the first
    // count entries are copied to out, in the order the level chose them.
    int targetsOf(MubBall* held, std::vector<MubBall*>* out = nullptr) {
        MubBall* targets[LevelModel::kMaxDragStrands] = {};
        const int count = level->getDragStrandTargets(held, targets);
        if (out) out->assign(targets, targets + count);
        return count;
    }
};

TEST_F(SnappingTest, StrandTargetCases) {
    // The anchors are attached in the given order, and joinFirstTwo ties the first pair with a
    // strand. That matters because a joined pair is judged by its angles, and an unjoined one by
    // how far apart its balls are.
    struct Case {
        const char* name;
        const char* type;
        Vector2 at;
        std::vector<Vector2> anchors;
        bool joinFirstTwo;
        int expected;
    } cases[] = {
        {"a type without strands", "Loner", {50, 60}, {{0, 0}, {100, 0}}, true, 0},
        {"two joined balls", "Builder", {50, 60}, {{0, 0}, {100, 0}}, true, 2},
        {"out of reach (maxlen2 + 40)", "Builder", {50, 300}, {{0, 0}, {100, 0}}, true, 0},
        {"one ball for a two-strand type", "Builder", {0, 60}, {{0, 0}}, false, 0},
        {"one ball for a single-strand type", "Single", {0, 60}, {{0, 0}}, false, 1},
        {"three-strand type near one ball", "Three", {0, 60}, {{0, 0}}, false, 0},
        {"three-strand type near three", "Three", {50, 60}, {{0, 0}, {100, 0}, {50, 140}}, true, 3},
        {"joined pair almost in line (under 20 degrees)", "Builder", {150, 10}, {{0, 0}, {100, 0}}, true, 0},
        {"unjoined pair, near their line", "Builder", {50, 10}, {{0, 0}, {100, 0}}, false, 2},
        {"unjoined pair farther apart than maxlen1", "Builder", {70, 10}, {{0, 0}, {140, 0}}, false, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a level with its own id, so balls from earlier cases cannot become
        // targets.
        playCase("Case" + std::to_string(n++));
        std::vector<MubBall*> anchors;
        for (const Vector2& p : c.anchors) anchors.push_back(ball("Anchor", p.x, p.y));
        // For the case at (150, 10), seen from the ball at (0, 0), the held ball stands about 3.8
        // degrees off this strand, below the limit of 20. At (50, 60) the angle is about 50
        // degrees.
        if (c.joinFirstTwo) join(anchors[0], anchors[1]);
        MubBall* held = ball(c.type, c.at.x, c.at.y);
        EXPECT_EQ(targetsOf(held), c.expected);
    }
}

TEST_F(SnappingTest, FourNearestBecomeTargetsAndATieWithTheFourthStaysOut) {
    MubBall* held = ball("Four", 0, 0);
    // The balls are added out of order, while the expected list goes by distance: 50, 60, 70, 80.
    // Two balls lie at 80, and the one added first keeps the last place.
    MubBall* d50 = ball("Anchor", 50, 0);
    MubBall* d80 = ball("Anchor", 80, 0);
    MubBall* d60 = ball("Anchor", 0, 60);
    MubBall* tie = ball("Anchor", 0, -80);
    MubBall* d70 = ball("Anchor", -70, 0);
    std::vector<MubBall*> targets;
    EXPECT_EQ(targetsOf(held, &targets), 4);
    EXPECT_EQ(targets, (std::vector<MubBall*>{d50, d60, d70, d80}));
    (void)tie;
}

TEST_F(SnappingTest, AnOpenExitTakesTheBallsOfItsTypesWithoutPreviews) {
    MubBall* a1 = ball("Anchor", 0, 0);
    MubBall* a2 = ball("Anchor", 100, 0);
    join(a1, a2);
    MubBall* held = ball("Builder", 50, 60);
    // The held ball is 10 from the exit's centre, well within the radius of 30. What changes
    // between the three checks is whether the exit is open and whether its filter admits a
    // Builder.
    level->setExit(std::make_unique<LevelExit>(50, 70, 30), false);
    EXPECT_EQ(targetsOf(held), 2);  // the exit is closed
    level->exitReachable = true;
    EXPECT_EQ(targetsOf(held), 0);
    level->getExit()->setFilter("Anchor");
    EXPECT_EQ(targetsOf(held), 2);  // not a type the exit takes
}

TEST_F(SnappingTest, GrumpyAndUnattachedBallsAreNoTargets) {
    MubBall* held = ball("Builder", 50, 60);
    // These stand where two joined anchors would give two targets, so the zero comes from the kind
    // of ball and not from distance or angle.
    MubBall* grumpy1 = ball("Grumpy", 0, 0);
    MubBall* grumpy2 = ball("Grumpy", 100, 0);
    join(grumpy1, grumpy2);
    ball("Builder", 20, 20);  // free, so it accepts no strands
    EXPECT_EQ(targetsOf(held), 0);
}

TEST_F(SnappingTest, WithStrandGeometryATargetBehindAWallIsDropped) {
    MubBall* held = ball("Single", 0, 0);
    MubBall* behind = ball("Anchor", 60, 0);
    MubBall* clear = ball("Anchor", -90, 0);
    auto* wall = new ZezuZod::Body("wall", 1);
    // Centred at x = 30 and 10 wide, the wall covers 25 to 35 and so crosses the line from the
    // held ball at 0 to the one at 60, but not the line to -90.
    wall->addRectangleGeom(10, 200, 10, 1, 0, 0, 0);
    wall->setIsStatic(true);
    // Marks the wall as static geometry for the collision test that the strands go through.
    wall->setCategoryBits(MubBall::CATEGORY_STATIC_GEOM);
    wall->setPosition(30, 0);
    world->add(std::unique_ptr<ZezuZod::Body>(wall));
    std::vector<MubBall*> targets;
    EXPECT_EQ(targetsOf(held, &targets), 1);
    // Without strand geometry the wall has no effect and the nearer ball, at 60, wins over the one
    // at 90.
    EXPECT_EQ(targets[0], behind);
    const int strands = level->getMubStrandCount();
    level->strandGeom = true;
    EXPECT_EQ(targetsOf(held, &targets), 1);
    // The blocked target is not just removed: the next nearest ball takes its place, so the count
    // is still 1.
    EXPECT_EQ(targets[0], clear);
    EXPECT_EQ(level->getMubStrandCount(), strands);  // the test strands are gone
    EXPECT_FALSE(level->checkingStrandGeom);
}

TEST_F(SnappingTest, LegalPairs) {
    MubBall* a = ball("Anchor", 0, 0);
    MubBall* b = ball("Anchor", 100, 0);
    MubBall* far = ball("Anchor", 300, 0);
    join(a, b);
    MubBall* held = ball("Builder", 50, 60);
    // The flags stand for the single and double strand modes. A joined pair needs double strands
    // and a wide enough angle; an unjoined one needs single strands and a short enough distance,
    // and a third ball 300 away is too far.
    struct Case {
        Vector2 at;
        MubBall* other;
        bool single, dbl;
        bool legal;
    } cases[] = {
        {{50, 60}, b, true, true, true},      // joined, wide angles
        {{150, 10}, b, true, true, false},    // joined, under 20 degrees
        {{0, 0}, b, true, true, false},       // on a ball: no angle at all
        {{50, 60}, b, false, true, true},
        {{50, 60}, b, true, false, false},    // joined pairs need double strands
        {{50, 60}, far, true, true, false},   // unjoined, farther than maxlen1
        {{50, 60}, far, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " " << c.single << c.dbl);
        // The one held ball is moved from case to case, and both flags are set anew each time, so
        // no case depends on the one before it.
        held->setPosition(c.at);
        level->singleStrandsEnabled = c.single;
        level->doubleStrandsEnabled = c.dbl;
        EXPECT_EQ(level->isLegalConnection(held, a, c.other), c.legal);
    }
    MubBall* near = ball("Anchor", 0, 110);  // unjoined, 110 < maxlen1
    level->singleStrandsEnabled = true;
    level->doubleStrandsEnabled = false;
    EXPECT_TRUE(level->isLegalConnection(held, a, near));
}

TEST_F(SnappingTest, PreviewsFadeTenAndTwentyBeyondMaxlen2) {
    // The factor falls in a straight line from 1 at 160 to 0 at 180, so 170 gives (180 - 170) / 20
    // = 0.5. Shorter lengths stay at 1 and longer ones at 0.
    struct Case {
        float length, factor;
    } cases[] = {{150, 1.0f}, {160, 1.0f}, {170, 0.5f}, {180, 0.0f}, {260, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        MubBall* a = ball("Anchor", 0, 500);
        MubBall* b = ball("Builder", c.length, 500);
        MubStrand* strand = join(b, a);
        EXPECT_FLOAT_EQ(LevelModel::getVanishingFactor(strand), c.factor);
    }
    // Two inactive previews share the smaller factor.
    MubBall* held = ball("Builder", 0, 0);
    MubBall* n1 = ball("Anchor", 100, 0);
    MubBall* n2 = ball("Anchor", -170, 0);
    // The lengths are 100 and 170, which alone would give 1 and 0.5. Both must end at 0.5, so a
    // pair of previews fades together.
    MubStrand* previews[2] = {join(held, n1), join(held, n2)};
    // Inactive is what marks these strands as previews, as opposed to real strands of the
    // structure.
    for (MubStrand* p : previews) p->setIsActive(false);
    LevelModel::updateVanishingFactors(previews, 2);
    EXPECT_FLOAT_EQ(previews[0]->getVanishingFactor(), 0.5f);
    EXPECT_FLOAT_EQ(previews[1]->getVanishingFactor(), 0.5f);
}

TEST_F(SnappingTest, TheClimbStrandIsTheNearestWalkableActiveStrandUnderThePoint) {
    MubBall* a = ball("Anchor", 0, 0);
    MubBall* b = ball("Anchor", 100, 0);
    MubBall* c = ball("Anchor", 0, 40);
    MubBall* d = ball("Anchor", 100, 40);
    MubStrand* low = join(a, b);
    MubStrand* high = join(c, d);
    // The lines run at y = 0 and y = 40. At y = 10 the lower is 10 away and the upper 30; at y =
    // 30 it is the other way round.
    EXPECT_EQ(level->getClimbStrand(Vector2(50, 10)), low);
    EXPECT_EQ(level->getClimbStrand(Vector2(50, 30)), high);
    EXPECT_EQ(level->getClimbStrand(Vector2(50, 80)), nullptr);   // 40 from the high line
    EXPECT_EQ(level->getClimbStrand(Vector2(150, 5)), nullptr);   // beyond an end
    high->setIsActive(false);
    // At y = 25 the upper strand is nearer, 15 against 25, so the lower one is returned just
    // because the other is inactive.
    EXPECT_EQ(level->getClimbStrand(Vector2(50, 25)), low);
    level->doubleStrandsEnabled = false;
    EXPECT_EQ(level->getClimbStrand(Vector2(50, 10)), nullptr);
}

TEST_F(SnappingTest, AnAutoAttachingBallMakesRealStrandsOrDisappearsIntoOne) {
    MubBall* a = ball("Anchor", 0, 0);
    MubBall* b = ball("Anchor", 100, 0);
    join(a, b);
    MubBall* joiner = ball("Auto", 50, 60);
    // The pair is joined and the ball stands well off its line, so it is attached with two new
    // strands.
    level->tryAttach(joiner);
    ASSERT_EQ(joiner->getStrandCount(), 2);
    EXPECT_EQ(joiner->getState(), MubBall::attached);
    for (int i = 0; i < 2; ++i) {
        MubStrand* s = joiner->getStrand(i);
        EXPECT_TRUE(s->isActive());
        EXPECT_FLOAT_EQ(s->getVanishingFactor(), 0.0f);
        // The natural length is taken from the distance at the moment of attaching, so the new
        // strands start at rest and do not pull the ball.
        EXPECT_NEAR(s->getNaturalLength(), s->getLength(), 0.01f);
    }
    MubBall* c = ball("Anchor", 300, 0);
    MubBall* d = ball("Anchor", 400, 0);
    MubBall* inner = ball("Auto", 350, 5);
    const int before = level->getMubBallCount();
    // This pair is not joined and the ball is 5 off the line between them. One strand is made from
    // c to d and the ball goes inside it, which takes it out of the level's count.
    level->tryAttach(inner);
    EXPECT_EQ(level->getMubBallCount(), before - 1);
    ASSERT_EQ(c->getStrandCount(), 1);
    // The pointer still holds: the ball lives on as the strand's inner ball and was not replaced
    // by a copy.
    EXPECT_EQ(c->getStrand(0)->innerBall, inner);
    EXPECT_EQ(c->getStrand(0)->getOtherEnd(c), d);
}

TEST_F(SnappingTest, HoldingOperations) {
    MubBall* held = ball("Builder", 0, 300);
    // Puts the ball in drag slot 0, the index handed to getSnapPosition and snapDragBall below.
    pickUp(0, held);
    MubBall* far0 = ball("Anchor", 0, 0);
    MubBall* far1 = ball("Anchor", 20, 0);
    MubStrand* strands[2] = {join(held, far0), join(held, far1)};
    // n is how many of the two strands count. With two, the circles have radius 160: a wish of
    // (10, -200) is scaled by 160 / 200.25 to (7.99, -159.80). The circles around x = 0 and x = 20
    // meet at x = 10 and y = 159.69 or -159.69, and the upper point, on the wish's side, is
    // expected.
    struct Case {
        int n;
        Vector2 wanted;
        bool result;
        Vector2 out;
    } cases[] = {
        {1, {200, 0}, true, {120, 0}},  // maxlen1 120 from the far end toward the wish
        {1, {100, 0}, false, {}},
        {2, {10, 50}, false, {}},       // within maxlen2 + 1 of both
        {2, {10, -200}, true, {7.99f, -159.80f}},
        {2, {200, 50}, true, {10, 159.69f}},  // where the circles meet
        {3, {200, 50}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.wanted.x << "," << c.wanted.y);
        Vector2 out(-1, -1);
        EXPECT_EQ(level->getSnapPosition(0, c.wanted, strands, c.n, out), c.result);
        // The position is not compared when there is no snap; the result then is just false.
        if (!c.result) continue;
        EXPECT_NEAR(out.x, c.out.x, 0.05f);
        EXPECT_NEAR(out.y, c.out.y, 0.05f);
    }
    // A wish on the centre gives no direction to move along, so the point comes back as it is.
    const Vector2 same = LevelModel::snapToCircle(Vector2(3, 4), 10, Vector2(3, 4));
    EXPECT_EQ(same.x, 3.0f);
    EXPECT_EQ(same.y, 4.0f);
    // A wish inside the circle is moved out to it: from 3 below the centre to 10 below, in the
    // same direction.
    const Vector2 on = LevelModel::snapToCircle(Vector2(0, 0), 10, Vector2(0, -3));
    EXPECT_FLOAT_EQ(on.y, -10.0f);
    // Snapping moves the ghost that belongs to the dragged ball, and whether the ghost is enabled
    // follows from canClimb.
    level->snapDragBall(0, Vector2(7, 8));
    EXPECT_EQ(held->getGhostPosition().x, 7.0f);
    EXPECT_EQ(held->isGhostEnabled(), held->canClimb());
}

}  // namespace
