// Pointers over a level with real ODE: hovering, picking up, dragging,
// pulling off, flinging and letting go.
#include <gtest/gtest.h>

#include <cmath>

#include "game/balls/DetachmentStrand.h"
#include "game/level/FloatFormat.h"
#include "physics/LinearForceField.h"
#include "support/LogCapture.h"
#include "tests/game/level/DragFixture.h"

namespace {

using RozAva::Vector2;

class DraggingTest : public DragFixture {};

TEST_F(DraggingTest, HitTestSwitchesMarginsAndPreferences) {
    MubBall* free = ball("Builder", 0, 0);
    MubBall* a1 = ball("Anchor", 300, 0);
    MubBall* a2 = ball("Anchor", 400, 0);
    join(a1, a2);
    // A single flag shuts out the other kind: the free ball's own centre gives nullptr when only
    // attached balls are wanted. With neither flag set, the anchor is still found.
    struct Case {
        float x, y;
        bool wantAttached, wantUnattached;
        MubBall* expected;
    } cases[] = {
        {0, 74, false, true, free},    // radius 15 + 60
        {0, 76, false, true, nullptr},
        {300, 44, true, false, a1},    // an attached ball's margin is 30
        {300, 46, true, false, nullptr},
        {0, 0, true, false, nullptr},  // the free ball is not attached
        {300, 0, false, true, nullptr},
        {0, 0, true, true, free},
        {300, 0, false, false, a1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.wantAttached << c.wantUnattached);
        EXPECT_EQ(level->getMubBallAt(c.x, c.y, c.wantAttached, c.wantUnattached, false, false, false), c.expected);
    }
    // A camera zoomed in twice as far as the flow's halves the margins.
    camera->setBaseZoomLimits(0.1f, 100.0f);
    // Only the margin shrinks with the zoom, not the radius: 60 becomes 30, so the free ball's
    // reach drops from 75 to 15 + 30 = 45, between the two probes below.
    camera->setBaseZoom(2.0f * model->getBaseZoom());
    EXPECT_EQ(level->getMubBallAt(0, 44, false, true, false, false, false), free);
    EXPECT_EQ(level->getMubBallAt(0, 46, false, true, false, false, false), nullptr);
}

TEST_F(DraggingTest, HitTestPrefersDraggableThenStrictlyNearer) {
    MubBall* spawner = ball("Spawner", 0, 0);  // not draggable, but it spawns
    MubBall* near = ball("Builder", 40, 0);
    // The spawner's centre is only 2 away and the builder's 38, yet the builder wins: being
    // draggable counts before distance.
    EXPECT_EQ(level->getMubBallAt(2, 0, true, true, false, false, false), near);
    MubBall* twin = ball("Builder", 40, 0);  // as near as the first: the first stays
    EXPECT_EQ(level->getMubBallAt(40, 10, true, true, false, false, false), near);
    EXPECT_EQ(level->getMubBallAt(41, 0, true, true, false, false, false), near);
    // At 42 the twin is 0 away and the first builder 2, so the later ball now wins by being
    // strictly nearer. With the last flag set, the margin no longer limits the search, and from
    // 2000 the twin still wins, by 1958 to 1960.
    twin->setPosition(42, 0);
    EXPECT_EQ(level->getMubBallAt(42, 0, true, true, false, false, false), twin);
    EXPECT_EQ(level->getMubBallAt(2000, 0, true, true, false, false, true), twin);  // at any distance
    (void)spawner;
}

// A free builder's reach is 75. At x = 55 the pointer is 55 from the first ball and 5 from the
// second, yet the first is kept; at 100 it is out of the first's reach and 40 from the second, so
// the candidate changes. The marker sound plays once for each new candidate, not on each update.
TEST_F(DraggingTest, TheCandidateHoldsAgainstANearerBallWhileThePointerStaysInItsMargin) {
    MubBall* first = ball("Builder", 0, 0);
    MubBall* second = ball("Builder", 60, 0);
    hover(0, first);
    EXPECT_EQ(first->getPupilState(), MubBall::PUPIL_CENTERED);
    EXPECT_EQ(played("marker"), 1);
    point(0, 55, 0);  // nearer the second, inside the first's margin
    updates(2);
    EXPECT_EQ(level->getSelectionCandidate(0), first);
    point(0, 100, 0);  // outside the first's margin
    updates(1);
    EXPECT_EQ(level->getSelectionCandidate(0), second);
    EXPECT_EQ(first->getPupilState(), MubBall::PUPIL_MOTION);
    EXPECT_EQ(played("marker"), 2);
    point(0, 1000, 1000);
    updates(1);
    EXPECT_EQ(level->getSelectionCandidate(0), nullptr);
}

TEST_F(DraggingTest, TheMarkerOvershootsAndSettlesInTwelveAdvancesAndShrinksByTwo) {
    MubBall* target = ball("Builder", 0, 0);
    level->setSelectionCandidate(0, target);
    // Twelve advances lead to 1.0, with a peak of 1.35 on the seventh; the repeated 1.0 at the end
    // checks that a further advance stays there.
    const float grow[] = {0.35f, 0.7f, 0.9f, 1.1f, 1.2f, 1.25f, 1.35f, 1.25f, 1.2f, 1.1f, 1.05f, 1.0f, 1.0f};
    EXPECT_FLOAT_EQ(level->getSelectionMarkerScale(0), 0.0f);
    for (float expected : grow) {
        level->advanceSelectionMarkerScale(0);
        EXPECT_FLOAT_EQ(level->getSelectionMarkerScale(0), expected);
    }
    level->setSelectionCandidate(0, nullptr);
    // The first value is 10 because growth stopped at index 12, even after the thirteenth advance.
    // The second 0 checks that the index does not go negative.
    const int shrink[] = {10, 8, 6, 4, 2, 0, 0};
    for (int expected : shrink) {
        level->advanceSelectionMarkerScale(0);
        EXPECT_EQ(level->getSelectionMarkerIndex(0), expected);
    }
}

TEST_F(DraggingTest, PointerOneTakesTheBallOfPointerZero) {
    // start() brings only mouse 0 into the window, so the second pointer is connected and entered
    // here before it hovers.
    env.mouse(1).setConnected(true);
    env.mouse(1).fireEnterEvent();
    MubBall* target = ball("Builder", 0, 0);
    pickUp(0, target);
    EXPECT_EQ(target->getState(), MubBall::dragging);
    EXPECT_TRUE(model->hasPendingUndoPoint());
    pickUp(1, target);
    EXPECT_EQ(level->getDragBall(0), nullptr);
    EXPECT_EQ(level->getDragBall(1), target);
    EXPECT_EQ(target->getState(), MubBall::dragging);
    // Pointer 0 let go without attaching; its undo point went with it.
    EXPECT_FALSE(model->hasPendingUndoPoint());
    EXPECT_EQ(model->moveCount, 0);
}

TEST_F(DraggingTest, ASpawnerGivesACopyToDrag) {
    MubBall* spawner = ball("Spawner", 0, 0);
    // Counted before the pickup, because the pickup itself makes the copy: the spawner stays in
    // the level, and the drag and the candidate both go to the new Builder.
    const int before = level->getMubBallCount();
    pickUp(0, spawner);
    MubBall* copy = level->getDragBall(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, spawner);
    EXPECT_EQ(copy->getTemplate()->name, "Builder");
    EXPECT_EQ(copy->getState(), MubBall::dragging);
    EXPECT_EQ(level->getMubBallCount(), before + 1);
    EXPECT_EQ(level->getSelectionCandidate(0), copy);
}

TEST_F(DraggingTest, AFlingAimsWithTheZoomFactorThrowsAndSnapsBack) {
    // A fling ball is aimed only while it touches something: it rests on a floor.
    world->add(std::make_unique<ZezuZod::LinearForceField>(ZezuZod::ForceField::FIELD_GRAVITY, Vector2(0, -40), 0.0f,
                                                           0.0f, nullptr),
               "gravity");
    auto* floor = new ZezuZod::Body("floor", 1);
    floor->addRectangleGeom(2000, 20, 20, 1, 0, 0, 0);
    floor->setIsStatic(true);
    floor->setCategoryBits(MubBall::CATEGORY_STATIC_GEOM);
    // The slab is 20 high, so its top lies at y = -15, just under a ball centred on the origin.
    floor->setPosition(0, -25);
    world->add(std::unique_ptr<ZezuZod::Body>(floor));
    MubBall* fling = ball("Fling", 0, 0);
    // Gives the ball time to settle into contact with the floor, without which canFling would not
    // hold.
    updates(20);
    ASSERT_TRUE(fling->canFling());
    pickUp(0, fling);
    ASSERT_TRUE(fling->flinging);
    ASSERT_NE(level->getDetachmentStrand(0), nullptr);
    // The pull is capped at 150 and the zoom factor falls by up to 0.3 along it: 75 gives 1 - 0.3
    // * 75 / 150 = 0.85, while 300 counts as 150 and gives 0.7.
    struct Case {
        float x, zoom, stretch;
    } cases[] = {{75, 0.85f, 75}, {30, 0.94f, 30}, {300, 0.7f, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // The pointer is placed relative to where the ball is now, and the position is read again
        // after the update, because the ball is a live body that may shift between cases.
        const Vector2 p = fling->getPosition();
        point(0, p.x + c.x, p.y);
        updates(1);
        const Vector2 q = fling->getPosition();
        EXPECT_NEAR(level->getFlingZoomFactor(), 1.0f - 0.3f * std::min(c.x, 150.0f) / 150.0f, 0.02f);
        EXPECT_NEAR(level->getFlingZoomFactor(), c.zoom, 0.02f);
        EXPECT_NEAR(distance(q, level->getDetachmentStrand(0)->getEndPoint()), c.stretch, 2.0f);
    }
    const Vector2 c = fling->getPosition();
    const Vector2 end = level->getDetachmentStrand(0)->getEndPoint();
    level->releaseDragBall(0, end, true);
    // The force is twice the vector from the strand's end to the ball, so the ball flies away from
    // the pointer. The last case left the end about 150 to the right, which makes the x force
    // about -300.
    EXPECT_FLOAT_EQ(fling->getFlingForce().x, (c.x - end.x) * 2.0f);
    EXPECT_FLOAT_EQ(fling->getFlingForce().y, (c.y - end.y) * 2.0f);
    EXPECT_EQ(fling->getState(), MubBall::falling);
    EXPECT_FALSE(fling->flinging);
    EXPECT_FLOAT_EQ(level->getFlingZoomFactor(), 1.0f);
    EXPECT_EQ(model->moveCount, 1);
    EXPECT_EQ(played("snap"), 1);
    // The end comes a third of the way back each update and ends within 30.
    int ticks = 0;
    // The limit of 20 only keeps the loop finite if the strand never goes; the exact number of
    // updates is checked afterwards.
    while (level->getDetachmentStrand(0) && ticks < 20) {
        const float before = distance(level->getDetachmentStrand(0)->getEndPoint(), fling->getPosition());
        updates(1);
        ++ticks;
        if (level->getDetachmentStrand(0)) {
            EXPECT_GE(distance(level->getDetachmentStrand(0)->getEndPoint(), fling->getPosition()), 30.0f);
            EXPECT_LT(distance(level->getDetachmentStrand(0)->getEndPoint(), fling->getPosition()), before);
        }
    }
    EXPECT_EQ(ticks, 4);  // 150, 100, 67, 44, then below 30
    // The fling force lasts no longer than the snapping strand, and a no-climb time has been set
    // on the ball by then.
    EXPECT_EQ(fling->getFlingForce().x, 0.0f);
    EXPECT_GT(fling->getNoClimbUntil(), 0.0f);
}

TEST_F(DraggingTest, AHingeDragBallHangsFromItsGrabPointAndAPlainBallByItsCentre) {
    world->add(std::make_unique<ZezuZod::LinearForceField>(ZezuZod::ForceField::FIELD_GRAVITY, Vector2(0, -40), 0.0f,
                                                           0.0f, nullptr),
               "gravity");
    MubBall* hinge = ball("HingeDrag", 0, 0);
    hover(0, hinge);
    point(0, 25, 0);  // near the bar's right end
    updates(1);
    // Called directly instead of through pickUp, which would hover again and move the pointer back
    // to the bar's centre, losing the off-centre grab. The bar is still the candidate because the
    // pointer has stayed within its margin.
    ASSERT_FALSE(level->tryDraggingSelectionCandidate(0));
    EXPECT_NEAR(hinge->getDragPoint().x, 25.0f, 1.0f);
    updates(400);
    const Vector2 c = hinge->getPosition();
    const float a = hinge->getRotation();
    // Turns the grab point, 25 along the bar's own axis, into world coordinates. After a quarter
    // turn it lies at (c.x, c.y + 25), straight above the centre.
    const Vector2 grab(c.x + 25.0f * std::cos(a), c.y + 25.0f * std::sin(a));
    EXPECT_LT(distance(grab, Vector2(25, 0)), 30.0f);
    // This needs 25 * sin(a) to exceed 15, a turn of at least about 37 degrees, so a bar that
    // merely sagged a little would fail.
    EXPECT_LT(c.y, grab.y - 15.0f);  // the bar hangs below its grab point

    // Pointer 0 has to let go of the bar before it can pick up the plain ball for the comparison
    // under the same gravity.
    level->releaseDragBall(0, Vector2(25, 0), false);
    MubBall* plain = ball("Builder", 300, 0);
    pickUp(0, plain);
    updates(400);
    EXPECT_LT(distance(plain->getPosition(), Vector2(300, 0)), 10.0f);
}

// Two anchors joined by a strand and a builder hanging from both.
class StructureTest : public DragFixture {
protected:
    void build() {
        a1 = ball("Anchor", 0, 0);
        a2 = ball("Anchor", 100, 0);
        join(a1, a2);
        b = ball("Builder", 50, 80);
        join(b, a1);
        join(b, a2);
        // join only adds strands, and no release has run here to attach the builder, so its state
        // is set by hand. Without it the ball would be picked up as a free one and not start out
        // detaching.
        b->setState(MubBall::attached);
    }
    MubBall *a1 = nullptr, *a2 = nullptr, *b = nullptr;
};

TEST_F(StructureTest, PullingOffAtTheStrandLengthCountsOneMoveAndCatchesUpWithThePointer) {
    build();
    pickUp(0, b);
    EXPECT_EQ(b->getState(), MubBall::detaching);
    EXPECT_EQ(played("detaching"), 1);
    EXPECT_FALSE(model->hasPendingUndoPoint());  // still attached
    point(0, 50, 120);  // the pull is 40 long: not yet
    updates(1);
    EXPECT_EQ(b->getStrandCount(), 2);
    // The pull is now 320 long, past the strand length, so both strands go in one update. The move
    // is counted at this moment, not when the ball is later let go.
    point(0, 50, 400);
    updates(1);
    EXPECT_EQ(b->getStrandCount(), 0);
    EXPECT_EQ(b->getState(), MubBall::dragging_attached);
    EXPECT_EQ(model->moveCount, 1);
    EXPECT_EQ(played("detached"), 1);
    EXPECT_EQ(a1->getStrandCount(), 1);  // the anchors keep their own strand
    // The ball stays in dragging_attached until the pull strand has closed in on the pointer. Ten
    // updates bound the wait, and the check after the loop fails if the strand outlasts them.
    for (int i = 0; i < 10 && level->getDetachmentStrand(0); ++i) updates(1);
    EXPECT_EQ(level->getDetachmentStrand(0), nullptr);
    EXPECT_EQ(b->getState(), MubBall::dragging);
    EXPECT_TRUE(level->isDragAfterDetach(0));
    EXPECT_TRUE(model->hasPendingUndoPoint());  // taken once it came free
    EXPECT_LT(distance(b->getPosition(), Vector2(50, 400)), 60.0f);
    // Carrying the freed ball on must not count a second move.
    updates(8);
    EXPECT_EQ(model->moveCount, 1);
}

TEST_F(StructureTest, LettingGoWhilePullingSnapsBack) {
    build();
    pickUp(0, b);
    // A pull of 30, from y = 80 to 110, is too short to take the ball off, so letting go has both
    // strands still in place to return to.
    point(0, 50, 110);
    updates(1);
    level->releaseDragBall(0, Vector2(50, 110), true);
    EXPECT_EQ(b->getState(), MubBall::attached);
    EXPECT_EQ(b->getStrandCount(), 2);
    EXPECT_EQ(played("snap"), 1);
    EXPECT_EQ(model->moveCount, 0);
    for (int i = 0; i < 10 && level->getDetachmentStrand(0); ++i) updates(1);
    EXPECT_EQ(level->getDetachmentStrand(0), nullptr);
}

TEST_F(StructureTest, RemovingTheLastStrandOfAPulledBallWithDragReleaseLetsThePointerGoFirst) {
    // build() is not used because its builder hangs from two strands; here a single strand holds
    // the ball, so removing it leaves none.
    a1 = ball("Anchor", 0, 0);
    b = ball("Builder", 0, 80);
    MubStrand* last = join(b, a1);
    b->setState(MubBall::attached);
    pickUp(0, b);
    ASSERT_EQ(b->getState(), MubBall::detaching);
    // The order shows in the results: the pointer lets go while the strand still exists, which
    // gives the snap sound, and only the loss of the strand then leaves the ball falling instead
    // of attached.
    level->removeStrand(last, true, true);
    EXPECT_EQ(level->getDragBall(0), nullptr);
    EXPECT_EQ(played("snap"), 1);  // let go while still held by its strand
    EXPECT_EQ(b->getStrandCount(), 0);
    EXPECT_EQ(b->getState(), MubBall::falling);
    // The pull snaps back and nothing holds the ball any more.
    for (int i = 0; i < 10 && level->getDetachmentStrand(0); ++i) updates(1);
    EXPECT_EQ(level->getDetachmentStrand(0), nullptr);
    EXPECT_EQ(level->getDragBall(0), nullptr);
    EXPECT_EQ(b->getState(), MubBall::falling);
}

// A pulled-off ball goes straight for the pointer; geometry that only
// dragged balls touch ("nodrag") ends the pull, and the plain drag that
// follows is held by it.
TEST_F(StructureTest, APulledOffBallThatTouchesGeometryBecomesAPlainDragHeldByIt) {
    build();
    auto* block = new ZezuZod::Body("block", 1);
    // The block is 200 high and centred on y = 420, so its underside is at 320, the limit checked
    // at the end, and its top at 520. The pointer at 700 lies beyond it and keeps pulling the ball
    // against it.
    block->addRectangleGeom(400, 200, 200, 1, 0, 0, 0);
    block->setIsStatic(true);
    block->addTag("nodrag");
    block->setCategoryBits(MubBall::CATEGORY_NODRAG_GEOM);
    block->setCollideBits(MubBall::CATEGORY_DRAGGING);
    block->setPosition(50, 420);
    world->add(std::unique_ptr<ZezuZod::Body>(block));
    pickUp(0, b);
    point(0, 50, 700);
    // Two waits, one for each change of state: first until the strands give way, then until
    // contact with the block ends the pull. A single wait for dragging would not show that the
    // ball had passed through dragging_attached.
    for (int i = 0; i < 10 && b->getState() != MubBall::dragging_attached; ++i) updates(1);
    ASSERT_EQ(b->getState(), MubBall::dragging_attached);
    for (int i = 0; i < 10 && b->getState() == MubBall::dragging_attached; ++i) updates(1);
    EXPECT_EQ(b->getState(), MubBall::dragging);
    EXPECT_EQ(level->getDragBall(0), b);
    EXPECT_TRUE(level->isDragAfterDetach(0));
    EXPECT_EQ(level->getDetachmentStrand(0), nullptr);
    EXPECT_TRUE(model->hasPendingUndoPoint());
    // A long run, so that a ball which was only slowed by the block would have time to get
    // through.
    updates(200);
    EXPECT_EQ(level->getDragBall(0), b);
    EXPECT_LT(b->getPosition().y, 320.0f);  // under the block, not through it
}

// A free builder dragged above two joined anchors.
class ReleaseTest : public DragFixture {
protected:
    // Joining decides which preview a builder held between the anchors gets: with a strand between
    // them it is offered one strand to each anchor, and without one a single strand that spans the
    // two anchors.
    void build(bool joined) {
        a1 = ball("Anchor", 0, 0);
        a2 = ball("Anchor", 100, 0);
        if (joined) join(a1, a2);
    }
    MubBall* dragAt(const std::string& type, float x, float y) {
        MubBall* held = ball(type, x, y);
        pickUp(0, held);
        updates(4);  // one preview update of pointer 0
        return held;
    }
    MubBall *a1 = nullptr, *a2 = nullptr;
};

TEST_F(ReleaseTest, TwoPreviewsAttachWithOneUndoPointKeptAndOneMove) {
    build(true);
    MubBall* held = dragAt("Builder", 50, 90);
    EXPECT_EQ(level->getDragStrandCount(0), 2);
    EXPECT_TRUE(model->hasPendingUndoPoint());
    // Previews already count among the level's strands: one between the anchors plus two previews
    // makes 3. Attaching activates strands without raising that number.
    const int strandsBefore = level->getMubStrandCount();
    LogCapture log;
    level->releaseDragBall(0, held->getPosition(), true);
    EXPECT_EQ(held->getState(), MubBall::attached);
    EXPECT_EQ(held->getStrandCount(), 2);
    EXPECT_TRUE(held->getStrand(0)->isActive() && held->getStrand(1)->isActive());
    EXPECT_EQ(level->getMubStrandCount(), strandsBefore);
    EXPECT_EQ(model->getUndoPointCount(), 1);
    EXPECT_FALSE(model->hasPendingUndoPoint());
    EXPECT_EQ(model->moveCount, 1);
    // The sum shows that just one of the two attach sounds played, and the next check shows which.
    EXPECT_EQ(played("attach") + played("attachcloser"), 1);
    EXPECT_EQ(played("attachcloser"), 1);  // above the tower of the last tick
    EXPECT_TRUE(log.contains(">>>>>>>> keeping undo point"));
    EXPECT_EQ(level->getDragBall(0), nullptr);
    EXPECT_EQ(level->getDragStrandCount(0), 0);
}

TEST_F(ReleaseTest, RemovingAPreviewWithDragReleaseLetsGoAndLeavesTheStructure) {
    build(true);
    MubBall* held = dragAt("Builder", 50, 90);
    ASSERT_EQ(level->getDragStrandCount(0), 2);
    // Removing one of the two previews ends the whole drag, so the other goes as well and only the
    // anchors' strand is left.
    level->removeStrand(level->getDragStrand(0, 0), true, true);
    EXPECT_EQ(level->getDragBall(0), nullptr);
    EXPECT_EQ(level->getDragStrandCount(0), 0);
    EXPECT_EQ(level->getMubStrandCount(), 1);  // the anchors' own strand
    EXPECT_EQ(held->getStrandCount(), 0);
    EXPECT_EQ(held->getState(), MubBall::falling);
}

TEST_F(ReleaseTest, ReleasingFasterThanTheAttachSpeedMakesNoStrands) {
    build(true);
    MubBall* held = dragAt("Builder", 50, 90);
    ASSERT_EQ(level->getDragStrandCount(0), 2);
    const int strandsBefore = level->getMubStrandCount();
    // Set right before the release, with no update in between that could change the speed. At 11
    // the ball is just over the limit, so both previews are dropped along with the pending undo
    // point, and no move is counted.
    held->setVelocity(11, 0);  // maxattachspeed is 10
    level->releaseDragBall(0, held->getPosition(), true);
    EXPECT_EQ(held->getStrandCount(), 0);
    EXPECT_EQ(level->getMubStrandCount(), strandsBefore - 2);
    EXPECT_EQ(held->getState(), MubBall::falling);
    EXPECT_EQ(played("throw"), 1);
    EXPECT_EQ(model->getUndoPointCount(), 0);
    EXPECT_FALSE(model->hasPendingUndoPoint());
    EXPECT_EQ(model->moveCount, 0);
}

TEST_F(ReleaseTest, ASlowReleaseInEmptySpaceDrops) {
    build(true);
    // At y = 900 the anchors are out of reach, so there are no previews. The release is slow,
    // which makes the sound a drop and not a throw.
    MubBall* held = dragAt("Builder", 50, 900);
    EXPECT_EQ(level->getDragStrandCount(0), 0);
    level->releaseDragBall(0, held->getPosition(), true);
    EXPECT_EQ(held->getState(), MubBall::falling);
    EXPECT_EQ(played("drop"), 1);
    EXPECT_TRUE(held->isTemporarilyInflammable());
    EXPECT_EQ(model->moveCount, 0);
}

TEST_F(ReleaseTest, AStackingBallKeepsItsUndoPointWithoutStrands) {
    build(true);
    // The same empty place where a Builder just drops: for this type the release counts as a move
    // and keeps its undo point although nothing was joined.
    MubBall* held = dragAt("Stacking", 50, 900);
    level->releaseDragBall(0, held->getPosition(), true);
    EXPECT_EQ(model->getUndoPointCount(), 1);
    EXPECT_EQ(model->moveCount, 1);
}

TEST_F(ReleaseTest, AMultiStrandBallIsAbsorbedIntoTheSingleStrandBetweenUnjoinedBalls) {
    build(false);
    // At y = 10 the ball sits almost on the line between the unjoined anchors, so its one preview
    // runs from anchor to anchor and does not touch the held ball.
    MubBall* held = dragAt("Builder", 50, 10);
    ASSERT_EQ(level->getDragStrandCount(0), 1);
    EXPECT_EQ(level->getDragStrand(0, 0)->getBall0(), a1);
    EXPECT_EQ(level->getDragStrand(0, 0)->getBall1(), a2);
    const int before = level->getMubBallCount();
    level->releaseDragBall(0, held->getPosition(), true);
    // The ball leaves the level's ball list and from then on is found only as the strand's
    // innerBall.
    EXPECT_EQ(level->getMubBallCount(), before - 1);
    // The release lays its previews afresh, so the absorbing strand is found
    // among the level's strands rather than kept from the drag.
    MubStrand* single = nullptr;
    for (int i = 0; i < level->getMubStrandCount(); ++i) {
        MubStrand* s = level->getMubStrand(i);
        if (s->getBall0() == a1 && s->getBall1() == a2) single = s;
    }
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->innerBall, held);
    EXPECT_TRUE(single->isActive());
    EXPECT_EQ(played("attach"), 1);
    EXPECT_EQ(model->getUndoPointCount(), 1);
    EXPECT_EQ(model->moveCount, 1);
}

class CorporationReleaseTest : public ReleaseTest {
protected:
    // Only the level differs: the helpers and the layout are those of the release tests, so a
    // different outcome comes from the level being played.
    void SetUp() override { start("kezc"); }
};

TEST_F(CorporationReleaseTest, InAnEmptyCorporationLevelTheSinglePreviewAttachesInstead) {
    ASSERT_TRUE(rez->inRezCorp());
    build(false);
    MubBall* held = dragAt("Builder", 50, 10);
    ASSERT_EQ(level->getDragStrandCount(0), 1);
    // The layout matches the absorbing test, where this count falls by one. Here it must stay the
    // same, because the ball is attached as a ball of its own.
    const int before = level->getMubBallCount();
    level->releaseDragBall(0, held->getPosition(), true);
    EXPECT_EQ(level->getMubBallCount(), before);
    EXPECT_EQ(held->getState(), MubBall::attached);
    EXPECT_EQ(model->getUndoPointCount(), 0);  // never in the corporation level
}

TEST_F(DraggingTest, MouseWorldPositionsAndCursorColours) {
    point(0, 120, -40);
    updates(1);
    Vector2 p;
    EXPECT_TRUE(level->getMouseWorldPosForSceneCam(0, p));
    EXPECT_NEAR(p.x, 120.0f, 0.01f);
    EXPECT_NEAR(p.y, -40.0f, 0.01f);
    EXPECT_FALSE(level->getMouseWorldPosForSceneCam(2, p));  // not connected
    // Colours are kept for each pointer: setting the one for pointer 1 must leave pointer 0 at its
    // white.
    level->setCursorColor(1, 0xFF00FF00);
    EXPECT_EQ(rez->getCursorColor(1), 0xFF00FF00u);
    EXPECT_EQ(rez->getCursorColor(0), 0xFFFFFFFFu);
}

// Text goes through printf-style formatting only if its single conversion is a plain float one;
// otherwise it comes back unchanged. With one float as the argument, "%s" would read a pointer
// that was not passed, "%n" would write through one, and a second "%f" would read a missing value.
TEST(FloatFormatTest, OnlyOneFloatConversionIsUsedAsAFormat) {
    // In the second row "%%" prints one percent sign and does not count as a conversion, and the
    // width of 5 pads "2.50" with a space, hence the two spaces in the result. A lone "%" at the
    // end and "%lf" also leave the text as it is.
    struct Case {
        const char* format;
        const char* shown;
    } cases[] = {
        {"%0.1f m to go", "2.5 m to go"},
        {"100%% %5.2f", "100%  2.50"},
        {"%+e", "+2.500000e+00"},
        {"%s", "%s"},
        {"%n%f", "%n%f"},
        {"%f and %f", "%f and %f"},
        {"%d", "%d"},
        {"no number", "no number"},
        {"50%", "50%"},
        {"%lf", "%lf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(formatOneFloat(c.format, 2.5f), c.shown);
    }
}

}  // namespace
