/*
 * Exercises the physics world as a whole: contacts, sticking, collision listeners, force fields,
 * joints, springs, copying, and bodies that come and go while it is being stepped. Many tests
 * share the fixture's world with its static floor and gravity; those that need empty space or a
 * fresh world for each case build a local one. Bodies are handed over as unique_ptr while the test
 * keeps the raw pointer, which is good only as long as somebody still owns the body. step or
 * detectCollisions then drives everything, and listeners and captured logs show what happened.
 */
#include "physics/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "physics/CollisionManager.h"
#include "physics/ForceFieldListener.h"
#include "physics/Hinge.h"
#include "physics/LinearForceField.h"
#include "physics/Material.h"
#include "physics/RadialForceField.h"
#include "physics/Spring.h"
#include "support/LogCapture.h"
#include "support/RecordingCollisionListener.h"
#include "support/TestBall.h"

namespace {

using RozAva::Vector2;
using ZezuZod::Body;
using ZezuZod::ForceField;
using ZezuZod::Hinge;
using ZezuZod::LinearForceField;
using ZezuZod::Material;
using ZezuZod::RadialForceField;
using ZezuZod::World;

// A static floor whose top is y = 0 (geometry that hosts but never sticks to
// anything), under a gravity field that gives a body of mass 40 a force of 10.
class WorldTest : public ::testing::Test {
protected:
    WorldTest() {
        floor = new Body("floor", 1);
        floor->addRectangleGeom(400, 20, 10, 0, 0, 0, 0);
        floor->setIsStatic(true);
        floor->stickingAllowed = false;
        // The box is 20 high, so a centre at -10 puts its top at 0 and its underside at -20.
        floor->setPosition(0, -10);
        world.add(std::unique_ptr<Body>(floor));
        world.add(std::make_unique<LinearForceField>(ForceField::FIELD_GRAVITY, Vector2(0, -10), 0, 0, nullptr),
                  "gravity");
    }

    TestBall* addBall(const std::string& id, float x, float y, float radius = 10) {
        auto* ball = new TestBall(id, radius, 40, x, y);
        world.add(std::unique_ptr<TestBall>(ball));
        return ball;
    }

    void run(int steps) {
        for (int i = 0; i < steps; ++i) world.step(1, true);
    }

    World world;
    Body* floor;
};

TEST_F(WorldTest, ADroppedBallSettlesOnTheFloor) {
    TestBall* ball = addBall("ball", 0, 60);
    run(300);
    EXPECT_TRUE(std::isfinite(ball->getPosition().x));
    // With a radius of 10 and the floor's top at 0, the centre comes to rest at 10.
    EXPECT_NEAR(ball->getPosition().y, 10, 0.1);
    EXPECT_NEAR(ball->getVelocity().y, 0, 0.05);
    EXPECT_TRUE(ball->touched(floor));
    EXPECT_TRUE(ball->isInContact());
}

TEST_F(WorldTest, AStickyBallSticksOnlyWhenItsStickinessOutweighsTheForcesOnIt) {
    // Gravity puts a force of 10 on each ball.
    Material weak(0.5f, 0, 5, 5);
    // The last value is the stickiness: 60 here and 5 above, on either side of the force of 10.
    Material strong(0.5f, 0, 5, 60);
    RecordingCollisionListener listener;
    world.addCollisionListener(&listener);
    // At 9.5 with a radius of 10 each ball starts 0.5 deep in the floor, so the very first step
    // finds a contact.
    TestBall* slips = addBall("slips", -100, 9.5f);
    TestBall* sticks = addBall("sticks", 100, 9.5f);
    slips->setMaterial(&weak);
    sticks->setMaterial(&strong);
    run(1);
    EXPECT_FALSE(slips->isStuck());
    ASSERT_TRUE(sticks->isStuck());
    EXPECT_EQ(sticks->getHost(), floor);
    EXPECT_EQ(sticks->getStickStrength(), 60);
    EXPECT_TRUE(listener.heard(sticks, floor));
    run(1);
    // The reference is taken one step after the ball stuck, so a small shift while it is being
    // pinned does not count against the tolerance below.
    const Vector2 held = sticks->getPosition();
    run(50);
    EXPECT_TRUE(sticks->isStuck());
    EXPECT_NEAR(sticks->getPosition().x, held.x, 1e-3);
    EXPECT_NEAR(sticks->getPosition().y, held.y, 1e-3);
}

TEST_F(WorldTest, TwoBallsStuckToOneHostPassThroughEachOther) {
    RecordingCollisionListener listener;
    world.addCollisionListener(&listener);
    TestBall* a = addBall("a", 0, 30);
    TestBall* b = addBall("b", 5, 30);
    // A strength of 100 is well above gravity's 10, so both balls stay stuck to the floor even
    // though they hang 20 above its top.
    a->setHostBody(floor, nullptr, 100);
    b->setHostBody(floor, nullptr, 100);
    run(3);
    // The centres are 5 apart with radii of 10, a deep overlap. Listeners hear the pair, yet
    // touched stays false and the gap stays 5, so no contact pushed them apart.
    EXPECT_TRUE(listener.heard(a, b));
    EXPECT_FALSE(a->touched(b));
    EXPECT_FALSE(b->touched(a));
    EXPECT_NEAR(b->getPosition().x - a->getPosition().x, 5, 1e-3);
}

TEST_F(WorldTest, HingedBodiesDoNotCollideAndAreNotReported) {
    RecordingCollisionListener listener;
    world.addCollisionListener(&listener);
    TestBall* a = addBall("a", 0, 100);
    TestBall* b = addBall("b", 8, 100);
    world.add(std::make_unique<Hinge>(Vector2(4, 100), a, b), "hinge");
    // Covers a bare detection pass as well as the full steps below. The balls overlap by 12 (10 +
    // 10 - 8), so without the hinge they would be reported.
    world.detectCollisions();
    run(2);
    EXPECT_FALSE(listener.heard(a, b));
    EXPECT_FALSE(a->touched(b));
    EXPECT_TRUE(a->isConnectedTo(b));
}

TEST_F(WorldTest, AVetoStopsTheContactButEveryListenerStillHearsIt) {
    std::vector<std::string> order;
    // Answering false is the veto; pairs without the floor are let through.
    auto vetoFloor = [this](Body* a, Body* b) { return a != floor && b != floor; };
    RecordingCollisionListener first, vetoing(vetoFloor), last;
    first.onContact = [&](World*, Body*, Body*) { order.push_back("first"); };
    vetoing.onContact = [&](World*, Body*, Body*) { order.push_back("veto"); };
    last.onContact = [&](World*, Body*, Body*) { order.push_back("last"); };
    for (auto* l : {&first, &vetoing, &last}) world.addCollisionListener(l);

    TestBall* ball = addBall("ball", 0, 12);
    run(60);
    EXPECT_LT(ball->getPosition().y, -20);  // fell through
    EXPECT_FALSE(ball->touched(floor));
    EXPECT_TRUE(first.heard(ball, floor));
    EXPECT_TRUE(last.heard(ball, floor));
    // The overlapping pair is reported again on later steps, so only the first round of three is
    // compared.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "first");
    EXPECT_EQ(order[1], "veto");
    EXPECT_EQ(order[2], "last");
}

TEST_F(WorldTest, RemovingOneListenerKeepsTheOthersInOrderAndAListenerMayRemoveItself) {
    std::vector<std::string> order;
    RecordingCollisionListener one, two, three, leaving;
    one.onContact = [&](World*, Body*, Body*) { order.push_back("one"); };
    two.onContact = [&](World*, Body*, Body*) { order.push_back("two"); };
    three.onContact = [&](World*, Body*, Body*) { order.push_back("three"); };
    // Taking itself out in the middle of the round must not make the world skip the next listener:
    // "one" still has to follow "leaving" in the order below.
    leaving.onContact = [&](World* w, Body*, Body*) {
        order.push_back("leaving");
        w->removeCollisionListener(&leaving);
    };
    for (auto* l : {&leaving, &one, &two, &three}) world.addCollisionListener(l);
    world.removeCollisionListener(&two);
    world.removeCollisionListener(&two);  // not there any more: nothing changes

    addBall("ball", 0, 9.5f);
    world.detectCollisions();
    EXPECT_EQ(order, (std::vector<std::string>{"leaving", "one", "three"}));
    // Four were added; two was removed from outside and leaving removed itself.
    EXPECT_EQ(world.getCollisionManager()->getListenerCount(), 2);
    EXPECT_EQ(one.passes, 1);
}

TEST_F(WorldTest, AGhostIsHeldUpByWhatItTouchesAndPushesNothing) {
    for (bool ghost : {false, true}) {
        SCOPED_TRACE(ghost);
        World space;  // no gravity: only the ball is pushed down
        auto* box = new Body("box", 1);
        box->addRectangleGeom(40, 10, 10, 40, 0, 0, 0);
        space.add(std::unique_ptr<Body>(box));
        // The box's top is at 5 and the ball's radius is 5, so a start at 9.9 overlaps by 0.1 and
        // contact exists from the first step.
        auto* ball = new TestBall("ball", 5, 10, 0, 9.9f);
        ball->ghost = ghost;
        space.add(std::unique_ptr<TestBall>(ball));
        for (int i = 0; i < 40; ++i) {
            // Pushed again before every step, because ODE clears a body's forces once it has
            // stepped.
            ball->addForce(0, -2);
            space.step(1, true);
        }
        // Measured from the box and not from 0, since a ball that is no ghost drives the box down
        // along with it.
        EXPECT_GT(ball->getPosition().y - box->getPosition().y, 9);  // resting on the box
        if (ghost) {
            EXPECT_NEAR(box->getVelocity().y, 0, 1e-6);
            EXPECT_EQ(box->getPosition().y, 0);
        } else {
            EXPECT_LT(box->getVelocity().y, -0.5f);
        }
    }
}

// Writes down entries and exits in the order they are reported. onEnter, when set, runs inside the
// enter callback, which lets a test change the world while its fields are being worked through.
struct FieldLog : ZezuZod::ForceFieldListener {
    void handleBodyEnter(ForceField*, Body* body) override {
        events.push_back("enter " + body->getId());
        if (onEnter) onEnter(body);
    }
    void handleBodyExit(ForceField*, Body* body) override { events.push_back("exit " + body->getId()); }
    std::vector<std::string> events;
    std::function<void(Body*)> onEnter;
};

TEST_F(WorldTest, ABodyCrossingAFieldIsReportedOnceOnEntryAndOnceOnExitEvenWhenDisabled) {
    World space;
    FieldLog log;
    auto* zone = new RadialForceField(ForceField::FIELD_FORCE, Vector2(0, 0), 10, 5, 5, 0, 0);
    zone->enabled = false;
    zone->setListener(&log);
    space.add(std::unique_ptr<ZezuZod::ForceField>(zone), "zone");
    auto* ball = new TestBall("ball", 1, 1, -20, 0);
    space.add(std::unique_ptr<TestBall>(ball));
    // At 1 per step the ball goes from -20 to about 20 in 40 steps, right across the zone at the
    // origin. The exact list below would also show an entry repeated on each step spent inside.
    ball->setVelocity(1, 0);
    for (int i = 0; i < 40; ++i) space.step(1, true);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter ball", "exit ball"}));
    EXPECT_NEAR(ball->getVelocity().x, 1, 1e-6);  // disabled: pushed nothing
}

// If being inside were remembered by table slot and not moved along, second would inherit first's
// flag on taking over its slot: with first inside, second would seem to exit, and with second
// inside, it would seem to enter again.
TEST_F(WorldTest, FieldFlagsMoveWithTheirBodiesWhenAnEarlierBodyLeaves) {
    // Which of the two bodies starts inside the field.
    for (bool firstInside : {true, false}) {
        SCOPED_TRACE(firstInside);
        World space;
        FieldLog log;
        auto* zone = new RadialForceField(ForceField::FIELD_FORCE, Vector2(0, 0), 10, 0, 0, 0, 0);
        zone->setListener(&log);
        space.add(std::unique_ptr<ZezuZod::ForceField>(zone), nullptr);
        auto* first = new TestBall("first", 1, 1, firstInside ? 0.5f : 50, 0);
        auto* second = new TestBall("second", 1, 1, firstInside ? 50 : 0.5f, 0);
        space.add(std::unique_ptr<TestBall>(first));
        space.add(std::unique_ptr<TestBall>(second));
        space.step(1, true);
        // Just the entry of the body that starts at 0.5; the one at 50 is outside.
        ASSERT_EQ(log.events.size(), 1u);
        log.events.clear();
        // In the round where first is inside, this also shows that removing a body from within a
        // field reports no exit.
        space.remove(first);
        space.step(1, true);
        space.step(1, true);
        EXPECT_TRUE(log.events.empty()) << log.events.front();
    }
}

TEST_F(WorldTest, FieldsAndListenersAreCappedAndRefuseMoreWithALogLine) {
    LogCapture log;
    World space;
    for (int i = 0; i < World::kMaxFields; ++i) {
        // add returns null once the world has taken the field. A refused field is handed back, so
        // the caller still owns it.
        ASSERT_EQ(
            space.add(std::make_unique<LinearForceField>(ForceField::FIELD_FORCE, Vector2(), 0, 0, nullptr), nullptr),
            nullptr);
    }
    std::unique_ptr<LinearForceField> extra(
        new LinearForceField(ForceField::FIELD_FORCE, Vector2(), 0, 0, nullptr));
    EXPECT_NE(space.add(std::move(extra), "extra"), nullptr);
    EXPECT_EQ(space.getForceFieldById("extra"), nullptr);

    // One more than the limit. The vector gets its full size at once because the world is given
    // pointers to its elements, and growing it would move them.
    std::vector<RecordingCollisionListener> listeners(ZezuZod::CollisionManager::kMaxListeners + 1);
    for (int i = 0; i < ZezuZod::CollisionManager::kMaxListeners; ++i) {
        ASSERT_TRUE(space.addCollisionListener(&listeners[i]));
    }
    EXPECT_FALSE(space.addCollisionListener(&listeners.back()));
    EXPECT_EQ(log.count("world full"), 1);
    EXPECT_TRUE(log.contains("collision listener refused"));
}

TEST_F(WorldTest, TheBodyTableGrowsAsBodiesComeAndKeepsTheirOrderWhenSomeLeave) {
    std::vector<Body*> added;
    for (int i = 0; i < 5000; ++i) {
        auto* body = new Body("", 0);
        body->setIsStatic(true);
        ASSERT_EQ(world.add(std::unique_ptr<Body>(body)), nullptr);
        added.push_back(body);
    }
    TestBall* ball = addBall("ball", 0, 60);
    std::vector<Body*> expected{floor};
    for (size_t i = 0; i < added.size(); ++i) {
        // Even indices leave and odd ones stay, so 2500 of the 5000 go. With the floor in front
        // and the ball at the end, 2502 bodies must remain in their order of arrival.
        if (i % 2 == 0) {
            world.remove(added[i]);
        } else {
            expected.push_back(added[i]);
        }
    }
    expected.push_back(ball);
    run(1);
    std::vector<Body*> table;
    for (int i = 0; i < world.getBodyCount(); ++i) table.push_back(world.getBody(i));
    EXPECT_TRUE(table == expected);
    EXPECT_EQ(world.getBodyById("ball"), ball);
    EXPECT_LT(ball->getVelocity().y, 0);  // the gravity field reaches the last slot
}

TEST_F(WorldTest, ASpringThatLetGoOfAnEndOrLeftFirstIsNotToldWhenThatEndLeaves) {
    for (bool springLeavesFirst : {false, true}) {
        SCOPED_TRACE(springLeavesFirst);
        TestBall* a = addBall("a", -30, 50);
        TestBall* b = addBall("b", 30, 50);
        auto* spring = new ZezuZod::Spring("s", a, b, 0.5f, 60, 1, 1, 100);
        world.add(std::unique_ptr<ZezuZod::Spring>(spring));
        if (springLeavesFirst) {
            world.remove(spring);
            // The world has deleted the spring by now; the null also tells the checks below that
            // there is none left to look at.
            spring = nullptr;
        } else {
            spring->releaseEnd(a);
        }
        world.remove(a);
        // A spring or ball still listed somewhere after its deletion would be reached for in these
        // steps.
        run(2);
        if (spring) {
            EXPECT_EQ(spring->getBodyB(), b);
            world.remove(spring);
        }
        // Both rounds use the fixture's world, so the spring and both balls are cleared away
        // before the next round adds new ones under the same ids.
        world.remove(b);
    }
}

TEST_F(WorldTest, AGuestThatMovedToAnotherHostStaysThereWhenTheFirstHostLeaves) {
    auto* first = new TestBall("first", 10, 40, -100, 200);
    auto* second = new TestBall("second", 10, 40, 100, 200);
    world.add(std::unique_ptr<TestBall>(first));
    world.add(std::unique_ptr<TestBall>(second));
    TestBall* guest = addBall("guest", 0, 212, 2);
    guest->setHostBody(first, nullptr, 1000);
    // The guest has no host for a moment before it gets the second one. The first host must forget
    // it here, or its removal below would pull the guest off second.
    guest->setHostBody(nullptr, nullptr, 0);
    guest->setHostBody(second, nullptr, 1000);
    world.remove(first);
    EXPECT_EQ(guest->getHost(), second);
    world.remove(second);
    EXPECT_FALSE(guest->isStuck());
    // A step with both hosts deleted would run into any link to them that was left behind.
    run(1);
}

TEST_F(WorldTest, AKilledBodyIsGoneBeforeThatStepsCollisions) {
    RecordingCollisionListener listener;
    world.addCollisionListener(&listener);
    TestBall* ball = addBall("ball", 0, 9.5f);
    // Left alive, the ball at 9.5 would overlap the floor and be reported in the coming step.
    ball->kill();
    run(1);
    EXPECT_EQ(world.getBodyCount(), 1);
    EXPECT_EQ(world.getBodyById("ball"), nullptr);
    EXPECT_TRUE(listener.pairs.empty());
    // The pass itself still takes place, only with no pair to report.
    EXPECT_EQ(listener.passes, 1);
}

TEST_F(WorldTest, ChangesMadeByCollisionHooksWaitUntilThePassEnds) {
    TestBall* ball = addBall("ball", 0, 9.5f);
    TestBall* late = new TestBall("late", 1, 1, 100, 100);
    RecordingCollisionListener listener;
    // Keeps the ball alive after the world has let it go, so that it can still be examined below.
    // Dropping it and stepping once more then shows that the world holds on to nothing of it.
    std::unique_ptr<Body> taken;
    listener.onContact = [&](World* w, Body* a, Body* b) {
        // The pair may come in either order, so the ball is looked for on both sides.
        Body* hit = a == ball ? a : b;
        if (hit != ball) return;
        hit->setCategoryBits(2);
        taken = w->takeOut(hit);
        // Asks again for a body already taken out. The result is thrown away, so it must not carry
        // ownership a second time, or the ball would be deleted while taken still holds it.
        w->takeOut(hit);
        w->add(std::unique_ptr<TestBall>(late));
    };
    world.addCollisionListener(&listener);
    run(1);
    EXPECT_FALSE(ball->isInWorld(nullptr));
    EXPECT_EQ(world.getBodyById("ball"), nullptr);
    EXPECT_EQ(world.getBodyById("late"), late);
    EXPECT_EQ(ball->getCategoryBits(), 2ul);
    taken.reset();
    run(1);
}

// A body that tells when it is deleted.
class DeletionNotingBall : public TestBall {
public:
    // The flag belongs to the test and has to outlive the ball, since the destructor writes
    // through this pointer.
    DeletionNotingBall(const std::string& id, bool* deleted) : TestBall(id, 1, 1, 100, 100), deleted(deleted) {}
    ~DeletionNotingBall() override { *deleted = true; }

private:
    bool* deleted;
};

TEST_F(WorldTest, ABodyAddedAndTakenAwayInOnePassNeverEnters) {
    TestBall* ball = addBall("ball", 0, 9.5f);
    bool keptDeleted = false;
    bool droppedDeleted = false;
    auto* kept = new DeletionNotingBall("kept", &keptDeleted);
    auto* dropped = new DeletionNotingBall("dropped", &droppedDeleted);
    // Declared after the flags and therefore destroyed before them, as deleting kept writes to
    // keptDeleted.
    std::unique_ptr<Body> handedBack;
    bool droppedGoneDuringPass = false;
    RecordingCollisionListener listener;
    listener.onContact = [&](World* w, Body* a, Body* b) {
        // handedBack doubles as a once-only guard: a second contact in the same pass would
        // otherwise hand the same raw pointers to the world again.
        if ((a != ball && b != ball) || handedBack) return;
        w->add(std::unique_ptr<Body>(kept));
        // The add is still waiting for the end of the pass, so takeOut cancels it and returns the
        // body to the test.
        handedBack = w->takeOut(kept);
        w->add(std::unique_ptr<Body>(dropped));
        w->remove(dropped);
        // Copied inside the hook, which proves that dropped was deleted at once and not when the
        // pass ended.
        droppedGoneDuringPass = droppedDeleted;
    };
    world.addCollisionListener(&listener);
    run(1);
    EXPECT_EQ(handedBack.get(), kept);
    EXPECT_FALSE(keptDeleted);
    EXPECT_TRUE(droppedGoneDuringPass);
    EXPECT_EQ(world.getBodyById("kept"), nullptr);
    EXPECT_EQ(world.getBodyById("dropped"), nullptr);
    EXPECT_EQ(world.getBodyCount(), 2);
}

TEST_F(WorldTest, DetectingCollisionsReportsContactsButPushesNothing) {
    RecordingCollisionListener listener;
    world.addCollisionListener(&listener);
    TestBall* ball = addBall("ball", 0, 5);  // half sunk into the floor
    world.detectCollisions();
    EXPECT_TRUE(listener.heard(ball, floor));
    EXPECT_TRUE(ball->touched(floor));
    // A detection pass sets touched but not isInContact; a ball that has settled through real
    // steps, as in the first test, has both.
    EXPECT_FALSE(ball->isInContact());
    EXPECT_TRUE(world.collide(ball, floor));
}

TEST_F(WorldTest, SurfaceValuesComeFromTheMaterialsOfThePair) {
    Material slippery(0.2f, 0.3f, 4, 0);
    Material rough(0.8f, 0.6f, 9, 0);
    struct Case {
        Material* a;
        Material* b;
        // With two materials the smaller friction and bounciness win but the larger bounce speed:
        // 0.2, 0.3 and 9 out of 4 and 9. A lone material is taken as it is, and without one the
        // values are 0, 0.4 and 10.
        double mu, bounce, bounceVel;
    } cases[] = {
        {nullptr, nullptr, 0, 0.4, 10},
        {&rough, nullptr, 0.8, 0.6, 9},
        {nullptr, &slippery, 0.2, 0.3, 4},
        {&slippery, &rough, 0.2, 0.3, 9},
    };
    for (const Case& c : cases) {
        TestBall a("a", 1, 1, 0, 0), b("b", 1, 1, 0, 0);
        a.setMaterial(c.a);
        b.setMaterial(c.b);
        dSurfaceParameters surface{};
        world.getCollisionManager()->getSurfaceParams(&a, &b, surface);
        EXPECT_FLOAT_EQ(surface.mu, c.mu);
        EXPECT_FLOAT_EQ(surface.bounce, c.bounce);
        EXPECT_FLOAT_EQ(surface.bounce_vel, c.bounceVel);
        // With both bits set, ODE takes mu as a friction coefficient that scales with the normal
        // force, not as a fixed force limit.
        EXPECT_EQ(surface.mode & dContactApprox1, dContactApprox1_1 | dContactApprox1_2);
        EXPECT_TRUE(surface.mode & dContactBounce);
        EXPECT_TRUE(surface.mode & dContactFDir1);
    }
}

TEST_F(WorldTest, SoftContactValuesUseTheLargerOfThePair) {
    struct Case {
        // A value of -1 leaves the contact hard: against 0.001 it gives way, and two of them leave
        // the soft flag off.
        float a, b;
        bool soft;
        double cfm;
    } cases[] = {{-1, 0.001f, true, 0.001f}, {-1, -1, false, 0}, {0.002f, 0.001f, true, 0.002f}};
    for (const Case& c : cases) {
        TestBall a("a", 1, 1, 0, 0), b("b", 1, 1, 0, 0);
        a.softCFM = c.a;
        b.softCFM = c.b;
        dContactGeom geom{};
        geom.normal[1] = 1;
        // Starts with indeterminate content, so buildContact has to write the mode and the
        // friction direction itself.
        dContact contact;
        world.getCollisionManager()->buildContact(&a, &b, geom, contact);
        EXPECT_EQ(bool(contact.surface.mode & dContactSoftCFM), c.soft);
        EXPECT_FALSE(contact.surface.mode & dContactSoftERP);
        // Without the flag ODE ignores soft_cfm, so its content does not matter then.
        if (c.soft) {
            EXPECT_FLOAT_EQ(contact.surface.soft_cfm, c.cfm);
        }
        // The normal (0, 1) turned by a quarter gives (-1, 0). ODE wants the friction direction to
        // be of unit length and at right angles to the normal.
        EXPECT_EQ(contact.fdir1[0], -1);
    }
}

TEST_F(WorldTest, ACopiedWorldKeepsItsStuckPairsIdsJointsAndFields) {
    auto* host = new TestBall("host", 10, 40, 0, 200);
    world.add(std::unique_ptr<TestBall>(host));
    // Radii 10 and 2 put the guest at 200 + 12, just touching the top of the host.
    TestBall* guest = addBall("guest", 0, 212, 2);
    guest->setHostBody(host, nullptr, 1000);
    TestBall* a = addBall("a", 50, 200, 2);
    TestBall* b = addBall("b", 54, 200, 2);
    world.add(std::make_unique<Hinge>(Vector2(52, 200), a, b), "hinge");
    auto* local = new LinearForceField(ForceField::FIELD_FORCE, Vector2(1, 0), 0, 0, nullptr);
    local->cloneWithWorld = false;
    world.add(std::unique_ptr<ZezuZod::ForceField>(local), "local");

    Body::CopyMap map;
    std::unique_ptr<World> copy = RozAva::Cloneable::typedClone(world, &map);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getBodyCount(), world.getBodyCount());
    Body* hostCopy = copy->getBodyById("host");
    Body* guestCopy = copy->getBodyById("guest");
    ASSERT_NE(hostCopy, nullptr);
    ASSERT_NE(guestCopy, nullptr);
    EXPECT_NE(hostCopy, host);
    // Links inside the copy must lead to other copies. A host or joint still pointing at the
    // original would tie the two worlds together.
    EXPECT_EQ(guestCopy->getHost(), hostCopy);
    EXPECT_TRUE(guestCopy->isInWorld(copy.get()));
    ASSERT_NE(copy->getJointById("hinge"), nullptr);
    EXPECT_EQ(copy->getJointById("hinge")->getBody1(), copy->getBodyById("a"));
    EXPECT_TRUE(copy->getBodyById("a")->isConnectedTo(copy->getBodyById("b")));
    EXPECT_NE(copy->getForceFieldById("gravity"), nullptr);
    EXPECT_EQ(copy->getForceFieldById("local"), nullptr);
    // The original has gravity and local; local opted out through cloneWithWorld, so gravity is
    // the one that came along.
    EXPECT_EQ(copy->getForceFieldCount(), 1);

    for (int i = 0; i < 30; ++i) copy->step(1, true);
    guestCopy->tick();  // pins the guest to where the host has fallen
    EXPECT_TRUE(guestCopy->isStuck());
    EXPECT_LT(hostCopy->getPosition().y, 190);
    // The offset from the moment of sticking, 212 - 200 = 12, still holds in the copy after its
    // host has fallen.
    EXPECT_NEAR(guestCopy->getPosition().y - hostCopy->getPosition().y, 12, 1e-3);
    EXPECT_EQ(host->getPosition().y, 200);  // the original did not move
}

TEST_F(WorldTest, ABodyLeavingTakesEveryJointOnItWithIt) {
    TestBall* centre = addBall("centre", 0, 100, 2);
    TestBall* left = addBall("left", -5, 100, 2);
    TestBall* right = addBall("right", 5, 100, 2);
    world.add(std::make_unique<Hinge>(Vector2(-2.5f, 100), centre, left), "l");
    world.add(std::make_unique<Hinge>(Vector2(2.5f, 100), centre, right), "r");
    world.add(std::make_unique<Hinge>(Vector2(0, 0), right, floor), "ground");
    world.remove(centre);
    // Only the hinge named ground is left, since it joins right to the floor and never involved
    // centre.
    EXPECT_EQ(world.getJoints().size(), 1u);
    EXPECT_EQ(world.getJointById("l"), nullptr);
    EXPECT_EQ(world.getJointById("r"), nullptr);
    EXPECT_EQ(left->getJointCount(), 0);

    world.remove(floor);  // a static body's joints hang on the world, not on an ODE body
    EXPECT_TRUE(world.getJoints().empty());
    EXPECT_EQ(right->getJointCount(), 0);
}

TEST_F(WorldTest, ABodyFlungBeyondTheFiniteNumbersIsPutBackAtRest) {
    LogCapture log;
    World space;
    auto* ball = new TestBall("ball", 1, 1, 0, 0);
    space.add(std::unique_ptr<TestBall>(ball));
    for (int i = 0; i < 3; ++i) {
        // The largest float is about 3.4e38, so on a ball of mass 1 a few pushes of this size lead
        // past what a float can hold.
        ball->addForce(3e38f, 0);
        space.step(1, true);
    }
    EXPECT_TRUE(std::isfinite(ball->getPosition().x));
    EXPECT_EQ(ball->getVelocity().x, 0);
    EXPECT_TRUE(log.contains("left the finite numbers"));
    // The world must go on stepping normally after the rescue.
    space.step(1, true);
}

TEST_F(WorldTest, ABodyFlungFarButFiniteIsPutBackAtRestBeforeOdeAborts) {
    // Quadratic drag at step size 1 and field damping stronger than the mass
    // both overshoot further every step: finite, but soon beyond what ODE's
    // hash space can hold.
    struct Case {
        const char* name;
        float drag;
        float fieldDamping;
        // Drag gets by with 10 steps because its overshoot grows with the square of the speed;
        // damping is linear, grows by a steady factor and needs 60.
        int steps;
    } cases[] = {{"drag", 1, 0, 10}, {"damping", 0, 3, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        World space;
        space.add(std::make_unique<LinearForceField>(ForceField::FIELD_FORCE, Vector2(), c.fieldDamping, 0, nullptr),
                  nullptr);
        space.add(std::make_unique<TestBall>("bystander", 1, 1, 50, 0));  // something to collide with
        auto* ball = new TestBall("ball", 1, 1, 0, 0);
        ball->dragCoefficient = c.drag;
        space.add(std::unique_ptr<TestBall>(ball));
        ball->setVelocity(10, 0);
        for (int i = 0; i < c.steps; ++i) space.step(1, true);
        EXPECT_LE(std::fabs(ball->getPosition().x), Body::kSaneLimit);
        EXPECT_LE(std::fabs(ball->getVelocity().x), Body::kSaneLimit);
        EXPECT_TRUE(log.contains("put back at rest"));
    }
}

TEST_F(WorldTest, FarOffPositionsAndSpeedsAreRefusedLikeNonFiniteOnes) {
    LogCapture log;
    auto* ball = addBall("ball", 0, 50);
    // Finite but ten times the limit, so a check for NaN and infinity alone would let it through.
    const float far = 10 * Body::kSaneLimit;
    ball->setPosition(far, 0);
    ball->setPosition(0, -far);
    ball->setVelocity(far, 0);
    ball->setRotationSpeed(-far);
    EXPECT_EQ(ball->getPosition().x, 0);
    // A refused call changes neither coordinate: the harmless 0 in setPosition(far, 0) was not
    // applied either, and y is still 50.
    EXPECT_EQ(ball->getPosition().y, 50);
    EXPECT_EQ(ball->getVelocity().x, 0);
    EXPECT_EQ(ball->getRotationSpeed(), 0);
    // One line for each refused call: two positions, one velocity and one rotation speed.
    EXPECT_EQ(log.count("far-off"), 4);
}

// A body that counts its ticks and pushes, and can run something in its tick.
struct Tally : TestBall {
    explicit Tally(const std::string& id) : TestBall(id, 1, 1, 0, 1000) {}
    bool tick() override {
        ++ticks;
        // Runs before the base tick, so whatever it does to the world happens while the world is
        // in the middle of ticking its bodies.
        if (onTick) onTick();
        return TestBall::tick();
    }
    // This override would hide the other addForce overloads, which is why the using line below
    // brings them back.
    void addForce(float fx, float fy) override {
        ++pushes;
        TestBall::addForce(fx, fy);
    }
    using TestBall::addForce;
    int ticks = 0;
    int pushes = 0;
    std::function<void()> onTick;
};

TEST_F(WorldTest, EachBodyTicksOnceAStepWhenAnotherBodyTakesOutAnEarlierOne) {
    // Who takes the first body out: the last body's tick, or a field listener
    // told that the last body entered.
    for (bool byListener : {false, true}) {
        SCOPED_TRACE(byListener);
        World space;
        FieldLog log;
        auto* field = new LinearForceField(ForceField::FIELD_FORCE, Vector2(0, 1), 0, 0, nullptr);
        field->setListener(&log);
        space.add(std::unique_ptr<ZezuZod::ForceField>(field), nullptr);
        auto* victim = new Tally("victim");
        auto* middle = new Tally("middle");
        auto* last = new Tally("last");
        for (Tally* body : {victim, middle, last}) space.add(std::unique_ptr<Body>(body));
        // Can be called more than once, so the pointer is set to null after the removal, which has
        // deleted the body.
        auto takeOutVictim = [&] {
            if (!victim) return;
            space.remove(victim);
            victim = nullptr;
        };
        if (byListener) {
            log.onEnter = [&](Body* body) {
                if (body == last) takeOutVictim();
            };
        } else {
            last->onTick = takeOutVictim;
        }
        space.step(1, true);
        ASSERT_EQ(victim, nullptr);
        EXPECT_EQ(space.getBodyCount(), 2);
        for (Tally* body : {middle, last}) {
            SCOPED_TRACE(body->getId());
            // The removal moves middle and last down one slot. A walk that lost its place would
            // tick or push one of them twice or not at all.
            EXPECT_EQ(body->ticks, 1);
            EXPECT_EQ(body->pushes, 1);
        }
    }
}

TEST_F(WorldTest, AStuckBodyCountsEveryForceOfTheStepWhateverTheTableOrder) {
    // Springs pull the ball, stuck with strength 10, from bodies that push
    // nothing back; each spring sits before or after the ball in the table.
    struct Case {
        float before;  // pull of the spring added before the ball (0: none)
        float after;   // pull of the spring added after it
        // True when the pulls add up to more than 10: 12 from either side, and 6 + 6 = 12 although
        // neither 6 would do alone. 4 + 4 = 8 holds.
        bool letsGo;
    } cases[] = {{0, 12, true}, {12, 0, true}, {6, 6, true}, {4, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " + " << c.after);
        World space;
        auto* host = new Body("host", 0);
        host->setIsStatic(true);
        space.add(std::unique_ptr<Body>(host));
        // Adds the anchor and then the spring to the table, so calling it before or after the ball
        // is added decides on which side of the ball the spring sits.
        auto pullFrom = [&](Body* ball, float y, float force) {
            auto* anchor = new Body("anchor", 0);
            anchor->setIsStatic(true);
            anchor->setPosition(0, y);
            space.add(std::unique_ptr<Body>(anchor));
            // Natural length 0 and stiffness 1: the clamp sets the pull.
            space.add(std::make_unique<ZezuZod::Spring>("", anchor, ball, 0, 0, 1, 1, force));
        };
        auto* ball = new TestBall("ball", 1, 1, 0, 0);
        if (c.before > 0) pullFrom(ball, 100, c.before);
        space.add(std::unique_ptr<TestBall>(ball));
        if (c.after > 0) pullFrom(ball, 100, c.after);
        ball->setHostBody(host, nullptr, 10);
        // Checked before the step, so that a ball found loose afterwards was freed by the step and
        // not by failing to stick in the first place.
        ASSERT_TRUE(ball->isStuck());
        space.step(1, true);
        EXPECT_EQ(ball->isStuck(), !c.letsGo);
    }
}

TEST_F(WorldTest, RemovingABodyTheWorldDoesNotHoldChangesNothing) {
    LogCapture log;
    addBall("ball", 0, 50);
    // Lives on the stack and belongs to the test, so remove must leave it alone instead of
    // deleting it.
    TestBall stranger("stranger", 1, 1, 0, 0);
    world.remove(&stranger);
    EXPECT_EQ(world.getBodyCount(), 2);
    EXPECT_TRUE(log.contains("not in this world"));
}

TEST_F(WorldTest, RemovingAHostFreesItsGuests) {
    auto* host = new TestBall("host", 10, 40, 0, 200);
    world.add(std::unique_ptr<TestBall>(host));
    TestBall* guest = addBall("guest", 0, 212, 2);
    guest->setHostBody(host, nullptr, 1000);
    world.remove(host);
    EXPECT_FALSE(guest->isStuck());
    // The host has been deleted, so a guest still tied to it would follow a dead pointer in this
    // step.
    run(1);
}

}  // namespace
