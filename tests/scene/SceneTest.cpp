/*
 * Drives a Scene with objects that write their ticks, draws, adds, removals and deletions to a
 * journal, then compares the journal and the scene's object list with the expected lines. The
 * fixture holds the headless environment, the shared journal and one scene; tests that need a
 * simulation or a second scene make their own. Drawing follows ascending depth, while ticks and
 * hit tests go from the top down. Listener calls go to separate journals, so they don't mix with
 * the objects' lines. Where a test compares the whole object journal, it clears it first, because
 * adding objects has already written to it.
 */
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Camera.h"
#include "engine/scene/SceneListener.h"
#include "physics/Body.h"
#include "physics/Hinge.h"
#include "physics/LinearForceField.h"
#include "physics/Spring.h"
#include "physics/World.h"
#include "scene/SceneTestSupport.h"
#include "support/HeadlessEnvironment.h"
#include "support/LogCapture.h"

namespace {

using Dez::Scene;
using Dez::SceneObject;
using RozAva::Vector2;
using scenetest::Journal;
using scenetest::JournalObject;

// Puts its name in front of each line, so that two listeners can share one journal and the order
// of calls between their scenes shows. It keeps a reference, so the journal must outlive it.
class ListenerLog : public Dez::SceneListener {
public:
    explicit ListenerLog(Journal& journal, std::string name) : journal(journal), name(std::move(name)) {}
    void objectAdded(SceneObject* o) override { journal.push_back(name + " added " + o->id); }
    void objectRemoved(SceneObject* o) override { journal.push_back(name + " removed " + o->id); }

private:
    Journal& journal;
    std::string name;
};

class SceneTest : public ::testing::Test {
protected:
    // Gives the object to the scene and returns a plain pointer to it, which is good until the
    // scene or whoever takes the object out deletes it.
    JournalObject* add(Scene& s, const std::string& id, float depth, int ticksToFinish = 0) {
        auto owned = std::make_unique<JournalObject>(journal, id, depth, ticksToFinish);
        JournalObject* o = owned.get();
        s.addObject(std::move(owned));
        return o;
    }
    std::vector<std::string> order(const Scene& s) {
        std::vector<std::string> ids;
        for (SceneObject* o : s.getObjects()) ids.push_back(o->id);
        return ids;
    }
    // A body of one circle of radius 1 at x, not yet in any world.
    static ZezuZod::Body* disc(const char* id, float x) {
        // The caller owns the result and must hand it to a world in a unique_ptr.
        auto* body = new ZezuZod::Body(id, 1);
        body->addCircleGeom(1, 1, x, 0, 0);
        return body;
    }
    // The journal lines that start with the prefix, since the last clear.
    std::vector<std::string> only(const std::string& prefix) {
        std::vector<std::string> lines;
        for (const std::string& line : journal) {
            // rfind with start 0 can match at the front of the line only, so an id that contains
            // the prefix doesn't count.
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        }
        return lines;
    }

    HeadlessEnvironment env{1280, 720};
    Journal journal;
    // Declared after the journal and so destroyed before it: objects still in the scene write
    // their "delete" lines while the journal exists.
    Scene scene{"test", false};
};

using Lines = std::vector<std::string>;

TEST_F(SceneTest, EqualDepthsKeepPlacementOrderForDrawingAndHits) {
    JournalObject* a = add(scene, "a", 5);
    add(scene, "b", 1);
    JournalObject* c = add(scene, "c", 5);
    // Squares this large, 5000 units each way from the centre, all cover the tested point, so the
    // order alone decides which object is hit.
    for (SceneObject* o : scene.getObjects()) static_cast<JournalObject*>(o)->hitArea(10000);
    EXPECT_EQ(order(scene), (Lines{"b", "a", "c"}));

    journal.clear();
    scene.draw(&env.recording(), -FLT_MAX, FLT_MAX, true);
    EXPECT_EQ(journal, (Lines{"draw b", "draw a", "draw c"}));
    // The point is the middle of the 1280 by 720 view. Both a and c have the greatest depth there,
    // and the one placed last, drawn on top, wins.
    EXPECT_EQ(scene.getObjectAt(Vector2(640, 360)), c);

    // A depth set again goes behind the others of its depth: last placed.
    a->setDepth(5);
    EXPECT_EQ(order(scene), (Lines{"b", "c", "a"}));
    EXPECT_EQ(scene.getObjectAt(Vector2(640, 360)), a);
    // Depth 0 puts c below b at depth 1, so a changed depth moves the object in the list at once.
    c->setDepth(0);
    EXPECT_EQ(order(scene), (Lines{"c", "b", "a"}));
}

TEST_F(SceneTest, DrawTakesDepthSlicesAndOverlayPasses) {
    add(scene, "d0", 0);
    add(scene, "d5", 5);
    add(scene, "d10", 10);
    add(scene, "d15", 15);
    // Shares depth 5 with d5 but is missing from the slices below, since a slice skips invisible
    // objects.
    add(scene, "hidden", 5)->setVisible(false);
    JournalObject* over = add(scene, "over", 5);
    over->overlay = true;
    over->setVisible(false);
    // Stays visible, so the ordinary slices draw it too, after d5, which was placed earlier at the
    // same depth. The second overlay pass then draws it again.
    add(scene, "over2", 5)->overlay2 = true;

    struct Case {
        float min, max;
        bool inclusive;
        Lines drawn;
    };
    // The same range 0 to 10 is taken twice: exclusive, it loses d0 and d10, which lie exactly on
    // its ends; inclusive, it keeps both. The last range lies below every object and draws
    // nothing.
    const Case cases[] = {
        {0, 10, false, {"draw d5", "draw over2"}},
        {0, 10, true, {"draw d0", "draw d5", "draw over2", "draw d10"}},
        {11, 100, true, {"draw d15"}},
        {-5, -1, true, {}},
    };
    for (const Case& c : cases) {
        journal.clear();
        scene.draw(&env.recording(), c.min, c.max, c.inclusive);
        EXPECT_EQ(journal, c.drawn) << c.min << ".." << c.max << " inclusive " << c.inclusive;
    }

    // The overlay passes leave the visibility test to the object itself.
    journal.clear();
    scene.drawOverlays(&env.recording());
    EXPECT_EQ(journal, (Lines{"draw over"}));
    journal.clear();
    scene.drawOverlays2(&env.recording());
    EXPECT_EQ(journal, (Lines{"draw over2"}));
}

TEST_F(SceneTest, HitTestsPreferOverlaysAndTestEachObjectAtItsOwnDepth) {
    JournalObject* deep = add(scene, "deep", 10)->hitArea(100);
    JournalObject* overlay = add(scene, "overlay", 0)->hitArea(100);
    // Without the overlay flag the greater depth wins, 10 over 0. Setting the flag turns this
    // round although the depths stay as they are.
    EXPECT_EQ(scene.getObjectAt(Vector2(640, 360)), deep);
    overlay->overlay = true;
    EXPECT_EQ(scene.getObjectAt(Vector2(640, 360)), overlay);
    overlay->setVisible(false);
    // A hidden overlay is passed over in hit tests, and the search goes on to the ordinary
    // objects.
    EXPECT_EQ(scene.getObjectAt(Vector2(640, 360)), deep);
    EXPECT_EQ(scene.getObjectAt(Vector2(10, 10)), nullptr);

    // 50 pixels right of the centre is 31 world units out at depth 0 and 16
    // at depth 400: only the nearer of two 60-unit squares is hit.
    Scene depths("depths", false);
    // A 60-unit square reaches 30 units from its centre, so 31 units out just misses this one,
    // while 16 units out hits the one at depth 400.
    JournalObject* far = add(depths, "far", 0)->hitArea(60);
    JournalObject* near = add(depths, "near", 400)->hitArea(60);
    EXPECT_EQ(depths.getObjectAt(Vector2(690, 360)), near);
    near->setVisible(false);
    EXPECT_EQ(depths.getObjectAt(Vector2(690, 360)), nullptr);
    // 10 pixels from the centre are about 6 units at depth 0, well within 30.
    EXPECT_EQ(depths.getObjectAt(Vector2(650, 360)), far);

    // A screen object is tested in pixels, whatever the camera.
    JournalObject* hud = add(depths, "hud", 0)->hitArea(20);
    hud->setContext(SceneObject::CONTEXT_SCREEN);
    hud->setPosition(100, 100);
    // So far away that a test in world units would miss. In pixels the square spans 90 to 110 both
    // ways and holds (105, 95).
    depths.getCamera()->setPosition(5000, 5000);
    EXPECT_EQ(depths.getObjectAt(Vector2(105, 95)), hud);
}

TEST_F(SceneTest, ObjectsAreTouchedOnlyByTheirScene) {
    Journal heard;
    ListenerLog listener(heard, "L");
    scene.listener = &listener;
    // Set up before the capture and, as a local declared earlier, taken down after it, so the core
    // log still reaches the environment while lines are counted.
    scenetest::CoreLogThroughEnvironment coreLog;
    LogCapture log;
    JournalObject* first = add(scene, "a", 1);
    JournalObject* second = add(scene, "a", 2);
    EXPECT_EQ(log.count("warning: duplicate ids in scene file (a)"), 1);
    // A duplicate id is warned about but not refused: both objects are in the scene, and the
    // lookup gives the later one.
    EXPECT_EQ(scene.getObjectById("a"), second);
    EXPECT_EQ(first->getScene(), &scene);

    std::unique_ptr<SceneObject> removed = scene.removeObject(second);
    // Reading second is still allowed here because the returned pointer in removed keeps it alive.
    EXPECT_EQ(second->getScene(), nullptr);
    // The lookup doesn't fall back to the first "a", though that object is still in the scene.
    EXPECT_EQ(scene.getObjectById("a"), nullptr);
    EXPECT_TRUE(scene.containsObject(first));
    EXPECT_FALSE(scene.containsObject(second));
    EXPECT_EQ(heard, (Lines{"L added a", "L added a", "L removed a"}));
    EXPECT_EQ(only("delete"), Lines{});  // removing never deletes
    removed.reset();
    // The listener is a local and goes before the fixture's scene does, so the scene must not keep
    // a pointer to it.
    scene.listener = nullptr;
}

TEST_F(SceneTest, TickRunsFromTheTopAndDropsFinishedObjects) {
    add(scene, "low", 1);
    add(scene, "ends", 2, 1);
    // Finishes at its first tick like "ends", but is lent, so the two show what ownership changes.
    auto kept = std::make_unique<JournalObject>(journal, "kept", 3, 1);
    scene.addObjectUnowned(*kept);
    add(scene, "high", 4);

    scene.tick(0.0f, 0.0f, true);
    EXPECT_EQ(only("tick"), Lines{}) << "a step of 0 ticks nothing";

    journal.clear();
    scene.tick(0.0f, 1.0f, true);
    // A finished object is taken out before the next one ticks. The owned one is deleted on the
    // spot; the lent one gets "remove" without "delete" and stays with the test.
    EXPECT_EQ(journal, (Lines{"tick high", "tick kept", "remove kept", "tick ends", "remove ends", "delete ends",
                              "tick low"}));
    EXPECT_EQ(order(scene), (Lines{"low", "high"}));
    EXPECT_EQ(scene.getObjectById("ends"), nullptr);
    EXPECT_EQ(kept->getScene(), nullptr);
}

TEST_F(SceneTest, OwnedObjectsAreDeletedOnceAndLentOnesNever) {
    // The lent objects are declared outside the block, so they outlive both scenes and can be
    // asked for their scene afterwards.
    JournalObject lentEnds(journal, "lent ends", 3, 1);
    JournalObject lentStays(journal, "lent stays", 4);
    {
        auto lender = std::make_unique<Scene>("lender", false);
        lender->addObjectUnowned(lentStays);
        add(*lender, "owned moved", 5);
        Scene doomed("doomed", false);
        add(doomed, "owned ends", 1, 1);
        add(doomed, "owned stays", 2);
        doomed.addObjectUnowned(lentEnds);
        // A lent object stays lent when its scene is swallowed.
        doomed.swallow(*lender);
        // Had the swallow left ownership behind, this would delete "owned moved" while doomed
        // still lists it.
        lender.reset();
        journal.clear();
        doomed.tick(0.0f, 1.0f, true);
        // The second tick shows that the objects which finished in the first are gone and aren't
        // deleted again.
        doomed.tick(0.0f, 1.0f, true);
    }
    // "owned ends" goes in the first tick, the other two when doomed is destroyed, lower depth
    // first. The lent objects write their own "delete" lines only after this check, at the end of
    // the test.
    EXPECT_EQ(only("delete"), (Lines{"delete owned ends", "delete owned stays", "delete owned moved"}));
    EXPECT_EQ(lentEnds.getScene(), nullptr);
    EXPECT_EQ(lentStays.getScene(), nullptr);
}

TEST_F(SceneTest, TakingAnObjectOutHandsBackOnlyWhatTheSceneOwned) {
    JournalObject* owned = add(scene, "owned", 1);
    JournalObject lent(journal, "lent", 2);
    scene.addObjectUnowned(lent);
    JournalObject stranger(journal, "stranger", 3);

    std::unique_ptr<SceneObject> taken = scene.removeObject(owned);
    EXPECT_EQ(taken.get(), owned);
    // Null here doesn't mean that nothing happened: the lent object does leave the scene, but
    // there is no ownership to hand back. A stranger and a null pointer are accepted and also give
    // null.
    EXPECT_EQ(scene.removeObject(&lent), nullptr);
    EXPECT_EQ(scene.removeObject(&stranger), nullptr);
    EXPECT_EQ(scene.removeObject(nullptr), nullptr);
    EXPECT_EQ(order(scene), Lines{});
    EXPECT_EQ(owned->getScene(), nullptr);
    EXPECT_EQ(lent.getScene(), nullptr);
    EXPECT_EQ(only("delete"), Lines{}) << "what is taken out goes with its new owner";
    taken.reset();
    EXPECT_EQ(only("delete"), Lines{"delete owned"});
}

TEST_F(SceneTest, ADisownedObjectStaysInPlaceAsALentOne) {
    add(scene, "low", 1);
    JournalObject* owned = add(scene, "owned", 2);
    add(scene, "high", 3);
    JournalObject lent(journal, "lent", 4);
    scene.addObjectUnowned(lent);

    // Ownership moves to the caller while the object keeps its place, its scene and its id, and no
    // removal is reported to it.
    std::unique_ptr<SceneObject> taken = scene.disownObject(owned);
    EXPECT_EQ(taken.get(), owned);
    // The scene no longer owns the object, so a second call has nothing to give, just as for one
    // that was lent from the start.
    EXPECT_EQ(scene.disownObject(owned), nullptr);
    EXPECT_EQ(scene.disownObject(&lent), nullptr);
    EXPECT_EQ(order(scene), (Lines{"low", "owned", "high", "lent"}));
    EXPECT_EQ(owned->getScene(), &scene);
    EXPECT_EQ(scene.getObjectById("owned"), owned);
    EXPECT_EQ(only("remove"), Lines{});
    // Takes the object out before taken deletes it at the end of the test; otherwise the scene
    // would be left with a pointer to a deleted object.
    EXPECT_EQ(scene.removeObject(owned), nullptr);
    EXPECT_EQ(only("delete"), Lines{});
    (void)scene.removeObject(&lent);
}

TEST_F(SceneTest, AnObjectDeletedByAnotherTickIsNotTickedAfterwards) {
    JournalObject* victim = add(scene, "victim", 1);
    add(scene, "bottom", 0);
    // Depth 2 makes the killer tick before the victim at 1, so the victim is deleted before its
    // turn in the same pass. The object at 0 comes after the gap.
    JournalObject* killer = add(scene, "killer", 2);
    killer->onTick = [&] {
        // Makes the action harmless if the killer ticks again after the victim has gone.
        if (!scene.containsObject(victim)) return;
        scene.removeObject(victim).reset();
    };
    journal.clear();
    scene.tick(0.0f, 1.0f, true);
    const Lines ticks = only("tick");
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), "tick victim"), 0);
    // Exactly one tick: deleting an object in the middle of the pass neither skips nor repeats the
    // ones below it.
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), "tick bottom"), 1);
}

TEST_F(SceneTest, TheWorldIsSteppedBeforeTheObjectsAndNotAtStepZero) {
    Scene physical("physical", true);
    auto* body = new ZezuZod::Body("ball", 1);
    body->addCircleGeom(1, 1, 0, 0, 0);
    physical.getSimulation()->add(std::unique_ptr<ZezuZod::Body>(body));
    body->setVelocity(2, 0);
    JournalObject* watcher = add(physical, "watcher", 0);
    // A value the body never takes, moving from 0 to 2, so it shows that the watcher hasn't ticked
    // yet.
    float seenX = -1;
    watcher->onTick = [&] { seenX = body->getPosition().x; };

    physical.tick(0.0f, 0.0f, true);
    EXPECT_EQ(body->getPosition().x, 0.0f);
    EXPECT_EQ(seenX, -1.0f);
    physical.tick(0.0f, 1.0f, true);
    // At speed 2 a step of 1 takes the body from 0 to 2. The watcher sees 2 in its own tick; if
    // the objects ran before the world, it would still see 0.
    EXPECT_NEAR(seenX, 2.0f, 1e-4);
}

TEST_F(SceneTest, CopySkipsTransientAndUncopyableObjectsAndRemapsAnchors) {
    Scene source("source", true);
    source.setBackgroundColor(0xFF102030u);
    // Wider than the automatic limit of 10 set below. The copy's maximum of 10 then shows that the
    // automatic bounds and their switch were copied; without them it would be 500.
    source.setBoundsMaxX(500);
    source.setAutoBoundsEnabled(true);
    source.addAutoBounds(-10, 10, -20, 20);
    source.getCamera()->setZoom(2);
    auto* body = new ZezuZod::Body("ball", 1);
    body->addCircleGeom(1, 1, 0, 0, 0);
    source.getSimulation()->add(std::unique_ptr<ZezuZod::Body>(body));
    Journal heard;
    ListenerLog listener(heard, "L");
    source.listener = &listener;

    JournalObject* owner = add(source, "owner", 1);
    add(source, "temp", 2)->setTransient(true);
    // Makes the object's clone return null, which the scene's copy must take as leaving the object
    // out.
    add(source, "solo", 3)->copyable = false;
    JournalObject* follower = add(source, "follower", 1);
    follower->setAnchor(owner, false);
    // Set while the owner is at 0, this becomes an offset of 5 from the owner: moving the owner to
    // 100 carries the follower to 105.
    follower->setPosition(5, 0);
    owner->setPosition(100, 0);

    RozAva::Cloneable::CopyMap map;
    std::unique_ptr<Scene> copy = RozAva::Cloneable::typedClone(source, &map);
    // The clone has filled the map with pairs of original and copy. This second step needs the
    // complete map to point the copied follower at the copied owner.
    copy->remap(map);

    EXPECT_EQ(order(*copy), (Lines{"owner", "follower"}));
    EXPECT_EQ(copy->getObjects()[1]->getDepth(), 1.0f);
    auto* ownerCopy = copy->getObjects()[0];
    auto* followerCopy = copy->getObjects()[1];
    EXPECT_EQ(map[owner], ownerCopy);
    EXPECT_EQ(followerCopy->getAnchor(), ownerCopy);
    ownerCopy->setPosition(200, 0);
    EXPECT_EQ(followerCopy->getPosition().x, 205.0f);
    // Moving the copied owner to 200 takes the copied follower to 205 and leaves the original at
    // 105, so the two scenes share no anchor.
    EXPECT_EQ(follower->getPosition().x, 105.0f);

    EXPECT_EQ(copy->listener, nullptr);
    EXPECT_EQ(map[&source], copy.get());
    EXPECT_EQ(copy->getBackgroundColor(), 0xFF102030u);
    EXPECT_EQ(copy->getMaxX(), 10.0f);
    EXPECT_NE(copy->getCamera(), source.getCamera());
    EXPECT_FLOAT_EQ(copy->getCamera()->getZoom(), source.getCamera()->getZoom());
    ASSERT_NE(copy->getSimulation(), nullptr);
    EXPECT_EQ(copy->getSimulation()->getBodyCount(), 1);
    // The simulation is copied in depth: the copy has a body of its own, not a second pointer to
    // this one.
    EXPECT_NE(copy->getSimulation()->getBody(0), body);
    source.listener = nullptr;
}

TEST_F(SceneTest, SwallowMovesObjectsBodiesJointsAndFields) {
    Scene target("target", true);
    auto other = std::make_unique<Scene>("other", true);
    Journal heard;
    ListenerLog targetListener(heard, "T");
    ListenerLog otherListener(heard, "O");
    target.listener = &targetListener;
    other->listener = &otherListener;
    add(target, "mine", 1);
    // Depths 0 and 2 lie either side of "mine" at 1, so the swallowed objects must be sorted in by
    // depth rather than appended.
    add(*other, "theirs", 0);
    add(*other, "more", 2);

    ZezuZod::World* world = other->getSimulation();
    ZezuZod::Body* a = disc("a", 0);
    ZezuZod::Body* b = disc("b", 3);
    world->add(std::unique_ptr<ZezuZod::Body>(a));
    world->add(std::unique_ptr<ZezuZod::Body>(b));
    auto* hinge = new ZezuZod::Hinge(Vector2(1.5f, 0), a, b);
    world->add(std::unique_ptr<ZezuZod::Joint>(hinge), "hinge");
    auto* field = new ZezuZod::LinearForceField(ZezuZod::ForceField::FIELD_GRAVITY, Vector2(0, -10), 0, 0, nullptr);
    world->add(std::unique_ptr<ZezuZod::ForceField>(field), "gravity");

    heard.clear();
    target.swallow(*other);
    EXPECT_EQ(order(target), (Lines{"theirs", "mine", "more"}));
    EXPECT_TRUE(other->getObjects().empty());
    // Objects move one at a time, and each is reported gone from its old scene before the new one
    // announces it.
    EXPECT_EQ(heard, (Lines{"O removed theirs", "T added theirs", "O removed more", "T added more"}));
    EXPECT_EQ(target.getObjectById("more")->getScene(), &target);

    ZezuZod::World* mine = target.getSimulation();
    EXPECT_EQ(mine->getBodyCount(), 2);
    EXPECT_EQ(world->getBodyCount(), 0);
    // The same pointer comes back, so the body was moved and not copied, and it can still be found
    // by its id.
    EXPECT_EQ(mine->getBodyById("a"), a);
    EXPECT_EQ(mine->getJoints(), std::vector<ZezuZod::Joint*>{hinge});
    EXPECT_NE(hinge->getOdeJoint(), nullptr);
    EXPECT_TRUE(world->getJoints().empty());
    EXPECT_EQ(mine->getForceFieldCount(), 1);
    EXPECT_EQ(world->getForceFieldCount(), 0);
    EXPECT_EQ(mine->getForceFieldById("gravity"), field);

    target.listener = nullptr;
    other.reset();  // the empty shell goes without taking anything along
    target.tick(0.0f, 1.0f, true);
    // The moved field pulls towards negative y, so a falling body shows that it acts in the new
    // world and isn't merely listed there.
    EXPECT_LT(a->getVelocity().y, 0.0f);
}

// A spring listed between its two ends keeps both and stays active, and the
// bodies keep their order.
TEST_F(SceneTest, SwallowedSpringsArriveWhole) {
    Scene target("target", true);
    Scene other("other", true);
    ZezuZod::World* world = other.getSimulation();
    ZezuZod::Body* a = disc("a", 0);
    ZezuZod::Body* b = disc("b", 3);
    auto* spring = new ZezuZod::Spring("spring", a, b, 0.1f, 3.0f, 1.0f, 1.0f, 10.0f);
    world->add(std::unique_ptr<ZezuZod::Body>(a));
    // A spring is itself a body and takes a place in the list. Standing between a and b, it is
    // reached in that order before b, one of its own ends.
    world->add(std::unique_ptr<ZezuZod::Spring>(spring));
    world->add(std::unique_ptr<ZezuZod::Body>(b));
    target.swallow(other);
    ZezuZod::World* mine = target.getSimulation();
    ASSERT_EQ(mine->getBodyCount(), 3);
    EXPECT_EQ(mine->getBody(0), a);
    EXPECT_EQ(mine->getBody(1), spring);
    EXPECT_EQ(mine->getBody(2), b);
    EXPECT_EQ(spring->getBodyA(), a);
    EXPECT_EQ(spring->getBodyB(), b);
    EXPECT_TRUE(spring->isActive());
}

TEST_F(SceneTest, DestructionTakesOwnersOutBeforeTheirAnchoredDependents) {
    auto doomed = std::make_unique<Scene>("doomed", false);
    JournalObject* part = add(*doomed, "part", 0);
    JournalObject* owner = add(*doomed, "owner", 1);
    // The part lies below its owner in depth, so plain list order would take the part first; the
    // anchor has to override that.
    part->setAnchor(owner, true);
    // The owner takes its part with it, as composite objects do.
    owner->onRemove = [&] {
        // Reads the part, which must therefore still exist when the owner is removed. This is why
        // destruction has to start with the owner.
        if (!part->getScene()) return;
        part->getScene()->removeObject(part).reset();
    };
    add(*doomed, "plain", 2);
    journal.clear();
    doomed.reset();
    EXPECT_EQ(only("delete"), (Lines{"delete part", "delete owner", "delete plain"}));
}

TEST_F(SceneTest, AutomaticBoundsNarrowTheExplicitOnesOnlyWhileOnAndValid) {
    scene.setBoundsMinX(-100);
    scene.setBoundsMaxX(100);
    scene.setBoundsMinY(-50);
    scene.setBoundsMaxY(50);
    scene.addAutoBounds(-20, 300, 10, 10);  // valid in x only
    EXPECT_EQ(scene.getMinX(), -100.0f);
    scene.setAutoBoundsEnabled(true);
    // The tighter limit wins on each side: -20 over -100 for the minimum, but 100 over 300 for the
    // maximum. In y the range 10 to 10 is empty, so the explicit limits stay.
    EXPECT_EQ(scene.getMinX(), -20.0f);
    EXPECT_EQ(scene.getMaxX(), 100.0f);
    EXPECT_EQ(scene.getMinY(), -50.0f);
    EXPECT_EQ(scene.getMaxY(), 50.0f);
    scene.addAutoBounds(-30, 0, -5, 40);
    // A further call widens the automatic range to cover both: the minimum goes from -20 to -30,
    // and y now has a valid range too.
    EXPECT_EQ(scene.getMinX(), -30.0f);
    EXPECT_EQ(scene.getMinY(), -5.0f);
    EXPECT_EQ(scene.getMaxY(), 40.0f);
    EXPECT_TRUE(scene.boundsContain(Vector2(0, 0)));
    EXPECT_FALSE(scene.boundsContain(Vector2(-30, 0)));  // strict
    scene.setAutoBounds(0, 0, 0, 0);
    // setAutoBounds replaces the gathered range instead of widening it. The new one is empty, so
    // the explicit limit is back although automatic bounds are still on.
    EXPECT_EQ(scene.getMinX(), -100.0f);
}

}  // namespace
