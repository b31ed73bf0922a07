// Undo points on real ODE: a copy of the level at rest, its own objects, the
// time bugs that undo a move and what the restored copy takes over.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/platform/Environment.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/ButtonGroup.h"
#include "engine/scene/LabelGizmo.h"
#include "game/balls/BallFactory.h"
#include "game/balls/DetachmentStrand.h"
#include "game/content/SceneFactory.h"
#include "game/flow/Controller.h"
#include "game/level/CollectedGizmo.h"
#include "game/level/EndCriteriaCollision.h"
#include "game/level/ExitPointer.h"
#include "game/level/Fire.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelFactory.h"
#include "game/level/SweepGeom.h"
#include "game/level/TimeBug.h"
#include "game/level/UndoEffect.h"
#include "physics/Joint.h"
#include "physics/LinearForceField.h"
#include "support/LogCapture.h"
#include "tests/game/level/DragFixture.h"

namespace {

using RozAva::Vector2;

// Copies a level in one of two ways and compares the result with its source. Some tests clone it
// directly through `copyOf` and own the copy; others go through the model, where a point is
// captured, then kept, then undone, and the current level has to be fetched again because undo
// puts a different object in its place. Balls of a copy are found by the index of their original,
// so both levels must hold them in the same order. The time bug tests reuse this fixture for the
// bugs' own rules on clicks, targets and ticks.
int indexOf(LevelModel* level, MubBall* ball) {
    for (int i = 0; i < level->getMubBallCount(); ++i) {
        if (level->getMubBall(i) == ball) return i;
    }
    return -1;
}

// The previews of a drag are strands that are not active yet, so this count shows how many of them
// a level holds.
int inactiveStrands(LevelModel* level) {
    int n = 0;
    for (int i = 0; i < level->getMubStrandCount(); ++i) n += level->getMubStrand(i)->isActive() ? 0 : 1;
    return n;
}

class UndoPointTest : public DragFixture {
protected:
    // The caller owns the copy. It is not handed to the model, so the level being played stays the
    // current one.
    std::unique_ptr<LevelModel> copyOf(LevelModel* source) {
        return LevelFactory::instance()->cloneLevel(source);
    }
};

TEST_F(UndoPointTest, ACopyTakenMidDragHoldsTheBallFallingAndNoPreviews) {
    MubBall* a1 = ball("Anchor", 0, 0);
    MubBall* a2 = ball("Anchor", 100, 0);
    join(a1, a2);
    // The ball hangs about 103 units from either anchor, near enough for one preview to each. The
    // source then holds three strands, the joined one and two previews, of which the copy may keep
    // just the first.
    MubBall* held = ball("Builder", 50, 90);
    pickUp(0, held);
    updates(4);
    ASSERT_EQ(level->getDragStrandCount(0), 2);
    ASSERT_EQ(inactiveStrands(level), 2);

    auto copy = copyOf(level);
    MubBall* heldCopy = copy->getMubBall(indexOf(level, held));
    EXPECT_NE(heldCopy, held);
    EXPECT_EQ(heldCopy->getState(), MubBall::falling);
    // Each pointer's slot is checked, since a copied slot would still name a ball of the source
    // level.
    for (int j = 0; j < kPointerCount; ++j) EXPECT_EQ(copy->getDragBall(j), nullptr);
    EXPECT_EQ(inactiveStrands(copy.get()), 0);
    EXPECT_EQ(copy->getMubStrandCount(), 1);
    // The source is still mid-drag.
    EXPECT_EQ(level->getDragBall(0), held);
    EXPECT_EQ(held->getState(), MubBall::dragging);
    EXPECT_EQ(inactiveStrands(level), 2);
}

TEST_F(UndoPointTest, ACopyTakenMidPullHoldsTheBallAttachedWithoutADetachmentStrand) {
    MubBall* a1 = ball("Anchor", 0, 0);
    MubBall* a2 = ball("Anchor", 100, 0);
    join(a1, a2);
    MubBall* b = ball("Builder", 50, 80);
    join(b, a1);
    join(b, a2);
    // The state is set by hand because the pull has to begin from an attached ball; the copy is
    // expected to fall back to this same state.
    b->setState(MubBall::attached);
    pickUp(0, b);
    // The pointer goes 40 units above the ball's place at y 80, and one update at that distance is
    // enough to start the detaching.
    point(0, 50, 120);
    updates(1);
    ASSERT_EQ(b->getState(), MubBall::detaching);
    ASSERT_NE(level->getDetachmentStrand(0), nullptr);

    auto copy = copyOf(level);
    MubBall* bCopy = copy->getMubBall(indexOf(level, b));
    EXPECT_EQ(bCopy->getState(), MubBall::attached);
    EXPECT_EQ(bCopy->getStrandCount(), 2);
    EXPECT_EQ(copy->getDetachmentStrand(0), nullptr);
    EXPECT_EQ(copy->getDragBall(0), nullptr);
    // Only the three strands of the structure are joints of the copy's world.
    int springs = 0;
    // The empty slot in the level does not prove that the spring is gone, as it could still act as
    // a joint in the copied world. So the joints themselves are searched by type.
    for (ZezuZod::Joint* joint : copy->getScene()->getSimulation()->getJoints())
        springs += dynamic_cast<DetachmentStrand*>(joint) ? 1 : 0;
    EXPECT_EQ(springs, 0);
    EXPECT_NE(level->getDetachmentStrand(0), nullptr);
}

TEST_F(UndoPointTest, SteppingTheCopyLeavesTheSourceWhereItWas) {
    // The field goes in before the copy is taken, so the copy's world has to bring its own gravity
    // along for its ball to fall.
    world->add(std::make_unique<ZezuZod::LinearForceField>(ZezuZod::ForceField::FIELD_GRAVITY, Vector2(0, -10), 0.0f,
                                                           0.0f, nullptr),
               "gravity");
    MubBall* falling = ball("Builder", 0, 300);
    auto copy = copyOf(level);
    ZezuZod::World* copyWorld = copy->getScene()->getSimulation();
    ASSERT_NE(copyWorld, world);
    // Just the copy's world is stepped. The source's ball can therefore be held to exactly 300 and
    // to zero speed, while the copied one must have dropped more than 10 units.
    for (int i = 0; i < 20; ++i) copyWorld->step(1.0f, true);
    EXPECT_LT(copy->getMubBall(0)->getPosition().y, 290.0f);
    EXPECT_EQ(falling->getPosition().y, 300.0f);
    EXPECT_EQ(falling->getVelocity().y, 0.0f);
}

TEST_F(UndoPointTest, AStrandsCarriedBallIsCopiedWithItAndHeldByTheCopy) {
    MubStrand* strand = join(ball("Anchor", 0, 0), ball("Anchor", 100, 0));
    level->carry(strand, BallFactory::instance()->create("Builder"));
    MubBall* carried = strand->innerBall;

    auto copy = copyOf(level);
    ASSERT_EQ(copy->getMubStrandCount(), 1);
    MubStrand* copied = copy->getMubStrand(0);
    ASSERT_NE(copied->innerBall, nullptr);
    EXPECT_NE(copied->innerBall, carried);
    EXPECT_EQ(copied->innerBall->getTemplate()->name, "Builder");
    // Null here means the copied ball was already handed over while the level was cloned; a second
    // hand-over would give one ball two owners.
    EXPECT_EQ(copied->handOverInnerBallCopy(), nullptr) << "the copy's level has taken it over";
    // The copy is destroyed before the source's ball is looked at again, so a ball shared by both
    // levels would be gone by then.
    copy.reset();
    EXPECT_EQ(strand->innerBall, carried);
    EXPECT_EQ(carried->getTemplate()->name, "Builder");
}

TEST_F(UndoPointTest, ExitPipeFiresTimeBugsAndGoalsAreTheCopysOwn) {
    level->setExit(std::make_unique<LevelExit>(500, 500, 60), false);
    level->add(std::make_unique<Fire>("", 40.0f, 0.0f, nullptr));
    level->addEndCriteria(std::make_unique<EndCriteriaCollision>("a", "b", 1.0f));
    ball("Builder", 0, 0);
    updates(1);  // the tank scene and its gauge
    // The bug is added after the update because ticks move it; with none in between, its copy must
    // still be at y 20.
    level->addTimeBug(Vector2(10, 20));

    auto copy = copyOf(level);
    Dez::Scene* scene = copy->getScene();
    ASSERT_NE(copy->getExit(), nullptr);
    EXPECT_NE(copy->getExit(), level->getExit());
    EXPECT_EQ(copy->getExit()->getPosition().x, 500.0f);
    ASSERT_EQ(copy->getFireCount(), 1);
    EXPECT_NE(copy->getFire(0), level->getFire(0));
    // The level's list and the scene must name the same object. If the copy's list held one fire
    // and its scene another, the level would act on one while the player saw the other.
    EXPECT_TRUE(scene->containsObject(copy->getFire(0)));
    ASSERT_EQ(copy->getTimeBugCount(), 1);
    EXPECT_NE(copy->getTimeBug(0), level->getTimeBug(0));
    EXPECT_TRUE(scene->containsObject(copy->getTimeBug(0)));
    EXPECT_EQ(copy->getTimeBug(0)->getPosition().y, 20.0f);
    ASSERT_EQ(copy->getEndCriteriaCount(), 1);
    EXPECT_NE(copy->getEndCriteria(0), level->getEndCriteria(0));
    ASSERT_NE(copy->getExitPointer(), nullptr);
    EXPECT_NE(copy->getExitPointer(), level->getExitPointer());
    EXPECT_TRUE(scene->containsObject(copy->getExitPointer()));
    ASSERT_NE(copy->getCollectedGizmo(), nullptr);
    EXPECT_TRUE(scene->containsObject(copy->getCollectedGizmo()));
    ASSERT_NE(copy->getTankGizmo(), nullptr);
    EXPECT_NE(copy->getTankGizmo(), level->getTankGizmo());
    EXPECT_NE(copy->getExitForceField(), level->getExitForceField());
    EXPECT_NE(copy->getSuckEffect(), nullptr);
    EXPECT_NE(copy->getSuckEffect(), level->getSuckEffect());
}

TEST_F(UndoPointTest, ACollisionGoalIsStillMetAfterAnUndo) {
    level->addEndCriteria(std::make_unique<EndCriteriaCollision>("first", "second", 0.0f));
    updates(1);  // the goals listen to the level's world from its first tick
    model->captureUndoPoint(0);
    model->keepUndoPoint(0, nullptr);
    // With null the model undoes without using up a time bug.
    model->undo(nullptr);
    LevelModel* restored = model->getLevelModel();
    ASSERT_NE(restored, level);
    ZezuZod::World* restoredWorld = restored->getScene()->getSimulation();
    for (const char* id : {"first", "second"}) {
        // The goal names its bodies by id, so bodies made after the undo can still meet it. The
        // raw pointer is used for the set-up and then passes to the world, which owns the body
        // from there on.
        auto* body = new ZezuZod::Body(id, 1);
        body->addCircleGeom(20.0f, 1.0f, 0, 0, 0);
        // Category and collide bits match on both bodies, so that each accepts contact with the
        // other.
        body->setCategoryBits(0x80);
        body->setCollideBits(0x80);
        // The centres are 30 apart and the circles have radius 20, so they overlap by 10 and touch
        // as soon as the world is stepped.
        body->setPosition(id[0] == 'f' ? 0.0f : 30.0f, 600.0f);
        restoredWorld->add(std::unique_ptr<ZezuZod::Body>(body));
    }
    // Overlap alone does not meet the goal; the contact has to be found by a step of the restored
    // world. This also shows that the goal was not copied as already met.
    EXPECT_FALSE(restored->getEndCriteria(0)->isMet(*restored));
    for (int i = 0; i < 3 && !restored->getEndCriteria(0)->isMet(*restored); ++i) restoredWorld->step(1.0f, true);
    EXPECT_TRUE(restored->getEndCriteria(0)->isMet(*restored));
}

// A pulled-off ball that touches geometry opens an undo point inside the
// step, while that step's sweep bodies are in the world.
TEST_F(UndoPointTest, ACopyLeavesOutTheSweepBodiesOfTheStepItIsTakenIn) {
    world->add(std::make_unique<SweepGeom>(0, Vector2(0, 0), Vector2(100, 0)));
    auto copy = copyOf(level);
    EXPECT_EQ(copy->getScene()->getSimulation()->getBodyById("sweep_geom_0"), nullptr);
    // The source's body must be found under the same id, or the null for the copy would prove
    // nothing but a wrong name.
    EXPECT_NE(world->getBodyById("sweep_geom_0"), nullptr);
}

TEST_F(UndoPointTest, AnUndoInALetterboxedLevelKeepsTheBarsInAndThePointersWhistleSounds) {
    level->setLetterboxed(true, true);
    const float top = level->getClipRect().top;
    ASSERT_GT(top, 0.0f);
    const std::string whistle = level->getWhistleSound(2, true);
    // Without this check, two empty names would compare equal at the end and hide a sound that was
    // lost.
    ASSERT_FALSE(whistle.empty());
    model->captureUndoPoint(0);
    model->keepUndoPoint(0, nullptr);
    model->undo(nullptr);
    LevelModel* restored = model->getLevelModel();
    ASSERT_NE(restored, level);
    EXPECT_FLOAT_EQ(restored->getLetterboxAmount(), 1.0f);
    EXPECT_FLOAT_EQ(restored->getClipRect().top, top);
    // The rectangle is checked again after an update, because one that was merely copied, without
    // the state it is worked out from, could still jump at this point.
    restored->updateClipRect(false);
    EXPECT_FLOAT_EQ(restored->getClipRect().top, top);
    EXPECT_EQ(restored->getWhistleSound(2, false), whistle);
}

// The menu button comes with the scene's copy; the retry button and the group
// are made afresh. Either way each shows and takes clicks as the source's did.
TEST_F(UndoPointTest, TheCopysButtonsShowAndTakeClicksAsTheSourcesDid) {
    struct Case {
        const char* name;
        // The lambdas below capture nothing, which is what lets them convert to this plain
        // function pointer.
        void (*set)(LevelModel*);
        bool visible;
        bool enabled;
    };
    // Visible and enabled are listed apart because they can differ: an always letterboxed level
    // shows its buttons but takes no clicks on them.
    for (const Case& c : {Case{"playing", [](LevelModel*) {}, true, true},
                          Case{"always letterboxed", [](LevelModel* l) { l->setAlwaysLetterboxed(true); }, true, false},
                          Case{"hidden", [](LevelModel* l) {
                                   l->setRetryAndMenuButtonsEnabled(false);
                                   l->setRetryAndMenuButtonsVisible(false);
                               }, false, false}}) {
        SCOPED_TRACE(c.name);
        // A new level is started for each case, so that the flags set by one case do not carry
        // over into the next.
        level = playLevel("Field");
        level->setLetterboxed(false, true);  // as when the opening flight ends
        // The case's own setting comes after the letterbox call so that it has the last word on
        // the buttons.
        c.set(level);
        auto copy = copyOf(level);
        Dez::Scene* scene = copy->getScene();
        ASSERT_NE(copy->menuButton, nullptr);
        ASSERT_NE(copy->retryButton, nullptr);
        EXPECT_NE(copy->menuButton, level->menuButton);
        EXPECT_NE(copy->retryButton, level->retryButton);
        EXPECT_EQ(scene->getObjectById("menuButton"), copy->menuButton);
        EXPECT_EQ(scene->getObjectById("retryButton"), copy->retryButton);
        auto* group = dynamic_cast<Dez::ButtonGroup*>(scene->getObjectById("restartlevelgroup"));
        ASSERT_NE(group, nullptr);
        // The group must point at the copy's buttons, menu before retry. Pointers to the source's
        // buttons would still look right by id.
        EXPECT_EQ(group->getButtons(), (std::vector<Dez::ButtonGizmo*>{copy->menuButton, copy->retryButton}));
        EXPECT_EQ(group->isVisible(), c.visible);
        EXPECT_EQ(group->isEnabled(), c.enabled);
        for (Dez::ButtonGizmo* button : {copy->menuButton, copy->retryButton}) {
            EXPECT_EQ(button->isVisible(), c.visible) << button->getId();
            EXPECT_EQ(button->isEnabled(), c.enabled) << button->getId();
        }
        EXPECT_EQ(copy->menuButton->getPosition().x, level->menuButton->getPosition().x);
        EXPECT_EQ(copy->menuButton->getPosition().y, level->menuButton->getPosition().y);
    }
}

// An undo point was placed for the window of its day; restored after the
// window changed size, its counter, buttons and clip rectangle are placed
// for the window of now.
TEST_F(UndoPointTest, AnUndoAfterAResizePlacesTheHudForTheNewSize) {
    level->setLetterboxed(false, true);
    level->setExit(std::make_unique<LevelExit>(500, 500, 60), false);
    updates(1);  // the counter
    model->captureUndoPoint(0);
    model->keepUndoPoint(0, nullptr);
    // The size changes between keeping the point and undoing it. The drawing surface and the game
    // are both told, since a layout that read the old surface size would still be placed for 1280
    // by 720.
    env.recording().setSize(1024, 768);
    rez->windowResized(1280, 720, 1024, 768);
    model->undo(nullptr);
    LevelModel* restored = model->getLevelModel();
    ASSERT_NE(restored, level);
    ASSERT_NE(restored->getCollectedGizmo(), nullptr);
    Dez::LabelGizmo* caption = restored->getCollectedGizmo()->getCaptionLabel();
    ASSERT_NE(caption, nullptr);
    // Reads the places afresh on each call, in pairs of x and y: menu button at 0 and 1, retry
    // button at 2 and 3, caption at 4 and 5, then the clip rectangle's right at 6 and bottom at 7.
    auto places = [&] {
        return std::vector<float>{restored->menuButton->getPosition().x, restored->menuButton->getPosition().y,
                                  restored->retryButton->getPosition().x, restored->retryButton->getPosition().y,
                                  caption->getPosition().x, caption->getPosition().y,
                                  restored->getClipRect().right, restored->getClipRect().bottom};
    };
    const std::vector<float> afterUndo = places();
    const float inset = float(Dez::Environment::instance()->getSafeZoneInset());
    // Positions are centres, so the button's right edge lies one inset from the window's edge. A
    // button 100 wide with an inset of 20 would sit at 1024 - 20 - 50 = 954.
    EXPECT_FLOAT_EQ(afterUndo[0], 1024.0f - inset - float(restored->menuButton->getWidth()) / 2.0f);
    EXPECT_FLOAT_EQ(afterUndo[7], 768.0f);
    // Placing everything for this size again moves nothing.
    rez->windowResized(1280, 720, 1024, 768);
    EXPECT_EQ(places(), afterUndo);
}

// Opens a level's plain values to the test.
class ValuesProbe : public LevelModel {
public:
    using LevelModel::LevelModel;
    // Gives the object itself as its base of plain values, by reference, so writes through it
    // change the level directly.
    LevelModelValues& values() { return *this; }
};

// Every value of the source, each set unlike its default, arrives in the copy
// unchanged by the copy's later steps.
TEST_F(UndoPointTest, AnUndoPointTakesOverEveryValueOfTheLevel) {
    ValuesProbe source(&level->getHost(), true);
    RozAva::Cloneable::CopyMap sceneCopies;
    // The source gets a scene of its own, cloned from the fixture's level, so that the two levels
    // do not share one.
    source.setScene(SceneFactory::instance()->cloneScene(level->getScene(), sceneCopies), false, false);
    LevelModelValues& v = source.values();
    v.clipRect.set(1, 2, 3, 4, false);
    v.clipRectKnown = true;
    v.letterboxAmount = 0.5f;
    v.letterboxed = true;
    v.alwaysLetterboxed = true;
    // Flags are set to whichever value is not their default, so some become false and others true.
    // The macro below fails for a field that was left at its default.
    v.textEffectsEnabled = false;
    v.exitDistance = 123.0f;
    v.exitReachable = true;
    v.exitLatched = true;
    v.pipeHitCount = 7;
    v.ballsRequired = 9;
    v.ballsCollected = 4;
    v.startTime = 12.5f;
    v.retryDelay = 30.0f;
    v.musicId = "MUSIC_VALUES";
    v.ballSelectionEnabled = false;
    v.panningEnabled = false;
    // Each pointer gets its own colour, so a copy that mixed up the indices or repeated the first
    // entry would not pass.
    for (int j = 0; j < kPointerCount; ++j) v.cursorColor[j] = 0xFF102030u + unsigned(j);
    v.initialCameraPosition = Vector2(11, 22);
    v.initialCameraZoom = 0.7f;
    v.levelZoom = 1.3f;
    v.endViewZoom = 0.6f;
    v.flingZoomFactor = 0.9f;
    v.zoomEnabled = true;
    for (int i = 0; i < 3; ++i) v.energy[i] = 100.0f + float(i);
    v.textColor = 0xFF00FF00u;
    v.timeBugProbability = 0.75f;
    v.snapDistance = 75.0f;
    v.halted = true;
    v.allowSkip = false;
    for (int j = 0; j < kPointerCount; ++j) {
        v.whistleSound[j].id = "SOUND_WHISTLE" + std::to_string(j);
        // Even pointers play and odd ones do not. One of these values has to equal the default, so
        // the flag is compared directly further down and not through the macro.
        v.whistleSound[j].playing = j % 2 == 0;
    }
    v.exitGoalReached = true;
    v.continueButtonClicked = true;
    v.strandGeom = true;

    ValuesProbe copy(&source);
    const LevelModelValues& c = copy.values();
    const LevelModelValues fresh;
// Checks two things for a field: that the copy equals the source, and that the source differs from
// a fresh set of values. Without the second, a field the copy forgot would match by its default.
// The do and while wrapper makes it one statement, as the loop over `energy`, which has no braces,
// needs.
#define EXPECT_COPIED(field)                                 \
    do {                                                     \
        EXPECT_EQ(c.field, v.field) << #field;               \
        EXPECT_NE(v.field, fresh.field) << #field " unset";  \
    } while (0)
    EXPECT_COPIED(clipRect.left);
    EXPECT_COPIED(clipRect.top);
    EXPECT_COPIED(clipRect.right);
    EXPECT_COPIED(clipRect.bottom);
    EXPECT_COPIED(clipRectKnown);
    EXPECT_COPIED(letterboxAmount);
    EXPECT_COPIED(letterboxed);
    EXPECT_COPIED(alwaysLetterboxed);
    EXPECT_COPIED(textEffectsEnabled);
    EXPECT_COPIED(exitDistance);
    EXPECT_COPIED(exitReachable);
    EXPECT_COPIED(exitLatched);
    EXPECT_COPIED(pipeHitCount);
    EXPECT_COPIED(ballsRequired);
    EXPECT_COPIED(ballsCollected);
    EXPECT_COPIED(startTime);
    EXPECT_COPIED(retryDelay);
    EXPECT_COPIED(musicId);
    EXPECT_COPIED(ballSelectionEnabled);
    EXPECT_COPIED(panningEnabled);
    for (int j = 0; j < kPointerCount; ++j) {
        EXPECT_COPIED(cursorColor[j]);
        EXPECT_COPIED(whistleSound[j].id);
    }
    EXPECT_EQ(c.whistleSound[0].playing, true);
    EXPECT_EQ(c.whistleSound[1].playing, false);
    EXPECT_COPIED(initialCameraPosition.x);
    EXPECT_COPIED(initialCameraPosition.y);
    EXPECT_COPIED(initialCameraZoom);
    EXPECT_COPIED(levelZoom);
    EXPECT_COPIED(endViewZoom);
    EXPECT_COPIED(flingZoomFactor);
    EXPECT_COPIED(zoomEnabled);
    for (int i = 0; i < 3; ++i) EXPECT_COPIED(energy[i]);
    EXPECT_COPIED(textColor);
    EXPECT_COPIED(timeBugProbability);
    EXPECT_COPIED(snapDistance);
    EXPECT_COPIED(halted);
    EXPECT_COPIED(allowSkip);
    EXPECT_COPIED(exitGoalReached);
    EXPECT_COPIED(continueButtonClicked);
    EXPECT_COPIED(strandGeom);
#undef EXPECT_COPIED
}

// Time bugs of the level being played.
class TimeBugTest : public UndoPointTest {
protected:
    // A kept undo point to undo to.
    void keepOne() {
        model->captureUndoPoint(0);
        model->keepUndoPoint(0, nullptr);
        // A failed assertion in a helper leaves just the helper; the calling test records the
        // failure and runs on.
        ASSERT_TRUE(model->canUndo());
    }
    int undoEffects() {
        int n = 0;
        // An accepted click puts its effect into the model's overlay scene, so a rise in this
        // count is how a test sees that a click was taken.
        for (Dez::SceneObject* o : model->getOverlayScene()->getObjects()) n += dynamic_cast<UndoEffect*>(o) ? 1 : 0;
        return n;
    }
};

TEST_F(TimeBugTest, AtMostFiveBugs) {
    for (int i = 0; i < 4; ++i) level->addTimeBug(Vector2(float(i), 0));
    EXPECT_TRUE(level->canAddTimeBug());
    level->addTimeBug(Vector2(4, 0));
    EXPECT_FALSE(level->canAddTimeBug());
    EXPECT_EQ(level->getTimeBugCount(), 5);
}

TEST_F(TimeBugTest, UndoingWithOneOfThreeBugsLeavesTwoWhereThePlayerSawThem) {
    for (int i = 0; i < 3; ++i) level->addTimeBug(Vector2(float(i) * 10.0f, 0));
    keepOne();
    // The point was captured with the bugs at x 0, 10 and 20. Moving them afterwards lets the test
    // tell the places of the played level from those stored in the point.
    const Vector2 places[] = {{100, 110}, {200, 210}, {300, 310}};
    for (int i = 0; i < 3; ++i) level->getTimeBug(i)->setPosition(places[i]);
    LogCapture log;
    model->undo(level->getTimeBug(1));
    LevelModel* restored = model->getLevelModel();
    ASSERT_EQ(restored->getTimeBugCount(), 2);
    // The middle bug is spent, so the third one moves up to index 1 and brings its y of 310 with
    // it.
    EXPECT_EQ(restored->getTimeBug(0)->getPosition().x, 100.0f);
    EXPECT_EQ(restored->getTimeBug(1)->getPosition().y, 310.0f);
    // The list having two bugs is not enough: the scene is searched for a time bug outside that
    // list, which would be the spent one still being drawn.
    EXPECT_EQ(restored->getScene()->getObjects().end(),
              std::find_if(restored->getScene()->getObjects().begin(), restored->getScene()->getObjects().end(),
                           [&](Dez::SceneObject* o) {
                               return dynamic_cast<TimeBug*>(o) && o != restored->getTimeBug(0) &&
                                      o != restored->getTimeBug(1);
                           }));
    EXPECT_TRUE(log.contains("notify undo: prevState="));
}

TEST_F(TimeBugTest, AFinishedBugLeavesTheLevelsList) {
    level->addTimeBug(Vector2(0, 0));
    TimeBug* bug = level->getTimeBug(0);
    bug->setActive(false);
    // The target is set after the bug is made inactive, because that call moves the target itself.
    // The far point makes the bug leave the view.
    bug->setTarget(Vector2(1e5f, 0));
    // The loop stops once the list is empty and gives up after 400 ticks. `bug` must not be used
    // past it, as the level has let the bug go.
    for (int i = 0; i < 400 && level->getTimeBugCount() > 0; ++i) level->getScene()->tick(0.0f, 1.0f, true);
    EXPECT_EQ(level->getTimeBugCount(), 0);
    updates(25);  // the tick's search near the balls reaches no dead bug
}

TEST_F(TimeBugTest, ClicksAreTakenOnlyAfterTheirDelayFromThePrimaryPointerWhileUndoIsPossible) {
    struct Case {
        const char* what;
        float afterCreation, pressLength;
        int mouse;
        // The rows sit close to the limits: a press 1.5 after creation is taken and one at 1.4 is
        // not, while a hold of 0.4 counts as a click and one of 0.5 is too long.
        bool undoable, paused, accepted;
    } cases[] = {
        {"in time", 1.5f, 0.4f, 0, true, false, true},
        {"too early", 1.4f, 0.05f, 0, true, false, false},
        {"too slow", 2.0f, 0.5f, 0, true, false, false},
        {"another pointer", 2.0f, 0.1f, 1, true, false, false},
        {"nothing to undo", 2.0f, 0.1f, 0, false, false, false},
        {"input paused", 2.0f, 0.1f, 0, true, true, false},
    };
    Controller* controller = rez->getController();
    ASSERT_NE(controller, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.undoable && !model->canUndo()) keepOne();
        if (!c.undoable) model->clearUndoStack();
        // The clock is set back before the bug is made, so its age at the press is exactly the
        // case's first number.
        env.setTime(100.0f);
        TimeBug bug(*level, 1.0f);
        env.advanceTime(c.afterCreation);
        if (c.paused) controller->pause();
        bug.mouseDown(&env.mouse(c.mouse), Vector2(), 0);
        env.advanceTime(c.pressLength);
        const int before = undoEffects();
        bug.mouseUp(&env.mouse(c.mouse), Vector2(), 0);
        if (c.paused) controller->resume();
        EXPECT_EQ(undoEffects() - before, c.accepted ? 1 : 0);
        // A bug stays pressed when the press was taken but the release refused, as in "too slow"
        // and "nothing to undo". Whether an undo is possible is thus decided at the release, while
        // age, pointer and pause are decided at the press.
        EXPECT_EQ(bug.isPressed(), !c.accepted && c.mouse == 0 && c.afterCreation >= 1.5f && !c.paused);
        // The loop runs over a copy of the list because removing an object changes the original.
        // The effect is destroyed here, before the bug that asked for it goes out of scope.
        for (Dez::SceneObject* o : std::vector<Dez::SceneObject*>(model->getOverlayScene()->getObjects())) {
            if (!dynamic_cast<UndoEffect*>(o)) continue;
            model->getOverlayScene()->removeObject(o).reset();
        }
    }
}

TEST_F(TimeBugTest, AnInactiveBugTakesNoClickAndIsPushedOutOnce) {
    keepOne();
    level->addTimeBug(Vector2(100, 0));
    TimeBug* bug = level->getTimeBug(0);
    bug->setTarget(Vector2(100, 50));
    bug->setActive(false);
    EXPECT_NEAR(bug->getTarget().x, 100.0f + float(Dez::Environment::screenWidth()), 0.01f);
    // The second call must not push again. On a screen 1280 wide the target goes from 100 to 1380
    // and stays there, where a repeated push would give 2660.
    bug->setActive(false);
    EXPECT_NEAR(bug->getTarget().x, 100.0f + float(Dez::Environment::screenWidth()), 0.01f);
    // By now the click delay is long over, an undo point is kept and the primary pointer is used,
    // so being inactive is the one thing left to refuse the press.
    env.advanceTime(5.0f);
    bug->mouseDown(&env.mouse(0), Vector2(), 0);
    EXPECT_FALSE(bug->isPressed());
}

TEST_F(TimeBugTest, ANewBugPicksATargetInABandAndAHoveredOneKeepsItsOwn) {
    // A fixed seed makes the random choice of target repeatable from run to run.
    std::srand(11);
    level->addTimeBug(Vector2(0, 0));
    TimeBug* bug = level->getTimeBug(0);
    EXPECT_EQ(bug->getTarget().x, 0.0f);
    level->getScene()->tick(0.0f, 1.0f, true);
    const Vector2 s = camera->worldToScreen(bug->getTarget(), 1.0f);
    const float w = float(Dez::Environment::screenWidth()), h = float(Dez::Environment::screenHeight());
    // The bands are 100 wide and start 50 in from the top, left and right edges; none runs along
    // the bottom. On a 1280 by 720 screen (640, 100) is in the top band and (100, 600) in the left
    // one, but (640, 400) is in none.
    const bool top = s.x >= 50 && s.x <= w - 50 && s.y >= 50 && s.y <= 150;
    const bool left = s.x >= 50 && s.x <= 150 && s.y >= 50 && s.y <= h - 50;
    const bool right = s.x >= w - 150 && s.x <= w - 50 && s.y >= 50 && s.y <= h - 50;
    EXPECT_TRUE(top || left || right) << s.x << "," << s.y;

    bug->mouseEnter(&env.mouse(0));
    bug->setTarget(Vector2(1e6f, 0));  // out of view, which would choose anew
    const Vector2 before = bug->getPosition();
    level->getScene()->tick(0.0f, 1.0f, true);
    EXPECT_EQ(bug->getTarget().x, 1e6f);
    EXPECT_GT(bug->getPosition().x, before.x);  // it goes on moving
}

TEST_F(TimeBugTest, TheBallIsTickedEveryOtherUpdate) {
    level->addTimeBug(Vector2(0, 0));
    TimeBug* bug = level->getTimeBug(0);
    EXPECT_TRUE(bug->willTickBall());
    // The flag turns over with each tick of the scene, going from true to false and back to true,
    // so the ball gets one tick for two of the bug's.
    level->getScene()->tick(0.0f, 1.0f, true);
    EXPECT_FALSE(bug->willTickBall());
    level->getScene()->tick(0.0f, 1.0f, true);
    EXPECT_TRUE(bug->willTickBall());
}

}  // namespace
