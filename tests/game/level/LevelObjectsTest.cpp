// The objects a level places beside its balls: sign posts, the collected
// counter, the tank gauge and the exit pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/LabelGizmo.h"
#include "game/animation/ImageDrawable.h"
#include "game/balls/BallPartTemplate.h"
#include "game/balls/BallTemplate.h"
#include "game/effects/EffectsFactory.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/flow/Controller.h"
#include "game/level/CollectedGizmo.h"
#include "game/level/ExitPointer.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelFactory.h"
#include "game/level/SignPost.h"
#include "game/level/TankGizmo.h"
#include "game/level/TimeBug.h"
#include "support/BallTestSupport.h"
#include "support/RecordingGraphics.h"
#include "tests/game/level/DragFixture.h"

namespace {

using RozAva::Vector2;

// Adds to DragFixture the images that the gauge and the exit pointer draw with, and the test
// effects that a sign's alert is made from. A test places an object in the level's scene, drives
// it by hand through tick, update or mouse calls, and reads its state back. Image and effect setup
// happen on either side of the base SetUp, so a new resource that the base needs belongs before
// that call.
class LevelObjectsTest : public DragFixture {
protected:
    void SetUp() override {
        // An image's full id is the idprefix plus its id, and its file is the path prefix plus its
        // path. EXIT_POINTER thus becomes IMAGE_GLOBAL_EXIT_POINTER with the file images/arrow,
        // and the gauge drawing test relies on both spellings.
        env.write("gizmos.xml",
                  "<list><resources id='gizmos'><SetDefaults path='images/' idprefix='IMAGE_GLOBAL_'/>"
                  "<image id='PROGRESS_WIDGET_BACKGROUND' path='bg'/><image id='PROGRESS_WIDGET_FOREGROUND' path='fg'/>"
                  "<image id='PROGRESS_WIDGET_MUB' path='mub'/><image id='PROGRESS_WIDGET_MUB_TOP' path='top'/>"
                  "<image id='EXIT_POINTER' path='arrow'/></resources></list>");
        resources->parseResourceFile("gizmos.xml", nullptr);
        resources->loadResourceGroup("gizmos");
        DragFixture::SetUp();
        balltest::useTestEffects(env, rez->getTickClock());
    }
    void TearDown() override {
        // The effects go before the base tears down what they were set up with, the reverse of the
        // order in SetUp.
        EffectsFactory::destroy();
        DragFixture::TearDown();
    }
    // A sign in the level's scene whose alert is the test effect "flame".
    SignPost* sign(const char* text, bool pulse) {
        // The scene takes ownership, so the returned pointer is good only while the sign stays in
        // that scene. The 2.0f is the horizontal base scale that the pulse tests multiply.
        auto owned = std::make_unique<SignPost>(*level, "signpost1", 0.0f, nullptr, 0.0f, 2.0f, 3.0f, 255, -1,
                                                Dez::UString(text), "flame", pulse);
        SignPost* made = owned.get();
        level->getScene()->addObject(std::move(owned));
        return made;
    }
    // The cast is unchecked: it holds only for a sign whose drawable is an ImageDrawable. The
    // scale is the one the last tick left there, so tests tick before they read it.
    static float scaleOf(SignPost* s) { return static_cast<ImageDrawable*>(s->getDrawable())->getScaleX(); }
    // Looks through all message names recorded so far, so once a pause has been sent the answer
    // stays true. A test that needs a second pause to be noticed would have to clear the names
    // first.
    bool paused() const {
        return std::count(messages.names.begin(), messages.names.end(), std::string("pause")) > 0;
    }
};

TEST_F(LevelObjectsTest, ASignOfTwoPagesPlaysItsMoviesInOrderWithItsPagesAndThePrefixFollowsTheLevel) {
    using Step = SignPost::DialogueStep;
    // The page number changes between flipin and flipout, so the text is swapped in the middle of
    // the turn. Only the loop movies carry the true flag. The in movie belongs to the first page
    // alone and the out movie to the last.
    const std::vector<Step> expected = {{"P_in", 0, false},      {"P_loop", 0, true}, {"P_flipin", 0, false},
                                        {"P_flipout", 1, false}, {"P_loop", 1, true}, {"P_out", 1, false}};
    EXPECT_EQ(SignPost::dialogueSeries("P", 2), expected);
    // With no pages there is not even an opening or closing movie.
    EXPECT_TRUE(SignPost::dialogueSeries("P", 0).empty());

    // No profile is current here: the later sign shows only where the level says so.
    const std::pair<const char*, const char*> prefixes[] = {
        {"kezc3d", "signpostDlgIsh"}, {"kezcd", "signpostDlg"}, {"cotm", "signpostDlg"},
        {"cotmd", "signpostDlg"},     {"Field", "signpostDlg"},
    };
    // Only kezc3d asks for the later sign. The near name kezcd and the pair cotm and cotmd guard
    // against matching on part of a name. The streamed name tells which row failed.
    for (const auto& p : prefixes) EXPECT_EQ(SignPost::dialoguePrefix(p.first, level->getHost()), p.second) << p.first;
}

TEST_F(LevelObjectsTest, AnUnreadSignPulsesFromOnePointThreeAndASteadyOneKeepsItsScale) {
    // Both signs share the same text and base scale, so the pulse flag alone accounts for any
    // difference between them.
    SignPost* pulsing = sign("hello", true);
    SignPost* steady = sign("hello", false);
    pulsing->tick();
    steady->tick();
    // The pulse begins at its peak: 2.0 times 1.3 gives 2.6 on the very first tick.
    EXPECT_FLOAT_EQ(scaleOf(pulsing), 2.0f * 1.3f);
    EXPECT_FLOAT_EQ(scaleOf(steady), 2.0f);
    // A quarter turn of the sine later it is back at its base scale.
    const int quarter = int(std::lround(float(M_PI) / 16.0f * float(env.getUpdateRate())));
    updates(quarter);
    pulsing->tick();
    EXPECT_NEAR(scaleOf(pulsing), 2.0f, 0.02f);
    // Setting the flag directly leaves the click path out of it. The next tick must put back the
    // exact base scale at once, wherever the pulse stood.
    pulsing->wasRead = true;
    pulsing->tick();
    EXPECT_FLOAT_EQ(scaleOf(pulsing), 2.0f);
}

TEST_F(LevelObjectsTest, AClickOnASignMidDragLetsTheBallGoAndPausesTheLevel) {
    SignPost* s = sign("one|two", true);
    s->tick();
    MubBall* held = ball("Builder", 300, 300);
    // Pointer 0 carries the ball and also does the clicking, so the click arrives in the middle of
    // its own drag.
    pickUp(0, held);
    ASSERT_EQ(level->getDragBall(0), held);
    s->mouseDown(&env.mouse(0), Vector2(), 0);
    s->mouseUp(&env.mouse(0), Vector2(300, 300), 0);
    // The drag has to end as the level pauses, or the ball would still count as held while the
    // dialogue is up. Both the level's record of the drag and the ball's own state are checked,
    // since either could be left behind.
    EXPECT_EQ(level->getDragBall(0), nullptr);
    EXPECT_NE(held->getState(), MubBall::dragging);
    EXPECT_TRUE(paused());
    EXPECT_TRUE(s->wasRead);
    // Reading the sign stops the alert from emitting but keeps the effect object, so it can still
    // be asked for afterwards.
    ASSERT_NE(s->getAlert(), nullptr);
    EXPECT_FALSE(s->getAlert()->emitting);
    EXPECT_TRUE(s->isPressed());  // a later release opens it again
}

TEST_F(LevelObjectsTest, AClickWhileUndoingWithoutTheGameMenuOrWhileTheLevelEndsDoesNothingAtAll) {
    // One sign and one held ball serve all three cases. A click that slipped through in an early
    // case would therefore also show in the later ones.
    SignPost* s = sign("page", true);
    MubBall* held = ball("Builder", 300, 300);
    pickUp(0, held);
    ASSERT_NE(rez->getController(), nullptr);
    const char* const cases[] = {"undo effect running", "game menu not allowed", "level ending"};
    // Each case first lifts the condition of the one before, so exactly one reason to refuse the
    // click is in force at a time. The ending level comes last because nothing here takes it back;
    // the cases can't be reordered freely.
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(cases[c]);
        if (c == 0) model->handleUndoEffectStarted();
        if (c == 1) {
            model->handleUndoEffectEnded();
            model->setGameMenuAllowed(false);
        }
        if (c == 2) {
            model->setGameMenuAllowed(true);
            rez->getController()->getLevelController().doEndCriteriaMet(nullptr, "Yard", false);
            // Without this the last case could pass for a wrong reason, with no refusal condition
            // in force at all.
            ASSERT_TRUE(rez->isLevelEnding());
        }
        s->mouseDown(&env.mouse(0), Vector2(), 0);
        s->mouseUp(&env.mouse(0), Vector2(), 0);
        // The refusal must come before any side effect: the ball is still held, no pause went out
        // and the sign is unread. Letting go of the ball and then refusing would fail here.
        EXPECT_EQ(level->getDragBall(0), held);
        EXPECT_FALSE(paused());
        EXPECT_FALSE(s->wasRead);
    }
}

TEST_F(LevelObjectsTest, AHoverNeedsAFreePointerAndLeavingForgetsThePress) {
    SignPost* s = sign("page", true);
    MubBall* held = ball("Builder", 300, 300);
    pickUp(0, held);
    // Pointer 0 still carries the ball, so entering the sign is ignored.
    s->mouseEnter(&env.mouse(0));
    EXPECT_FALSE(s->isHovered());
    // Frees the pointer without moving the ball. The pointer has to enter again, as the earlier
    // refused entry is not remembered.
    level->releaseDragBall(0, held->getPosition(), false);
    s->mouseEnter(&env.mouse(0));
    EXPECT_TRUE(s->isHovered());
    s->mouseDown(&env.mouse(0), Vector2(), 0);
    // Leaving clears the press together with the hover. A completed click, by contrast, keeps the
    // press, so this is the way a sign forgets one.
    s->mouseLeave(&env.mouse(0));
    EXPECT_FALSE(s->isHovered());
    EXPECT_FALSE(s->isPressed());
}

TEST_F(LevelObjectsTest, ACopyOfAReadSignStaysStillButAlertsAgainInTheEffectsOwnColour) {
    // Set before the sign is made, so that its alert can take the level's colour. The value serves
    // as a marker: the copy's alert must not show it.
    level->textColor = 0xff112233u;
    SignPost* original = sign("page", true);
    original->tick();
    ASSERT_NE(original->getAlert(), nullptr);
    EXPECT_EQ(original->getAlert()->color, 0xff112233u);
    // Marks the sign as read without a click, which also stops its alert. The copy below is taken
    // in this state.
    original->stopBeingAnnoying();
    EXPECT_FALSE(original->getAlert()->emitting);

    // A fresh copy has no alert; it gets one on being added to a scene. The plain pointer is taken
    // before the move, because ownedCopy is empty afterwards.
    std::unique_ptr<SignPost> ownedCopy = RozAva::Cloneable::typedClone(*original, nullptr);
    SignPost* copy = ownedCopy.get();
    EXPECT_EQ(copy->getAlert(), nullptr);
    level->getScene()->addObject(std::move(ownedCopy));
    ASSERT_NE(copy->getAlert(), nullptr);
    EXPECT_TRUE(copy->getAlert()->emitting);
    copy->tick();
    // The read state was copied, so the scale stays at 2.0, where an unread sign would start at
    // 2.6. The alert does not follow that state and emits anew.
    EXPECT_FLOAT_EQ(scaleOf(copy), 2.0f);
    EXPECT_NE(copy->getAlert()->color, 0xff112233u);
}

TEST_F(LevelObjectsTest, TheCounterIsDimUntilMetThenWhiteAndPulsesPastIt) {
    level->ballsRequired = 2;
    auto counter = std::make_unique<CollectedGizmo>(*level, 2);
    // The scene only borrows the counter, which the unique_ptr still owns. It must be taken out
    // again before the test ends, or the scene would keep a pointer to a destroyed object.
    level->getScene()->addObjectUnowned(*counter);
    ASSERT_NE(counter->getCaptionLabel(), nullptr);
    EXPECT_EQ(counter->getCollectedLabel()->getColor(), CollectedGizmo::kDimColor);
    EXPECT_EQ(counter->getRequiredLabel()->getText().toUtf8(), std::string("2"));
    level->ballsCollected = 2;
    // The count was written straight into the level, so the counter learns of it only through this
    // call.
    counter->update();
    for (Dez::LabelGizmo* label : {counter->getCollectedLabel(), counter->getOfLabel(), counter->getRequiredLabel(),
                                   counter->getCaptionLabel()})
        EXPECT_EQ(label->getColor(), CollectedGizmo::kMetColor);
    // Reaching the goal exactly changes the colours but starts no pulse; only a ball beyond the
    // goal does, as the third one shows.
    EXPECT_EQ(counter->getCountPulse(), 1.0f);
    EXPECT_EQ(counter->getCollectedLabel()->getText().toUtf8(), std::string("2"));
    level->ballsCollected = 3;
    counter->update();
    EXPECT_EQ(counter->getCountPulse(), 1.5f);
    counter->tick();
    // The pulse jumps to 1.5 and then eases back over the ticks, the first of which brings it to
    // 1.475.
    EXPECT_FLOAT_EQ(counter->getCountPulse(), 1.475f);
    level->ballsCollected = 12345;
    counter->updateText();
    // The text is cut to its first three characters, so 12345 reads 123 and the row keeps its
    // width.
    EXPECT_EQ(counter->getCollectedLabel()->getText().toUtf8(), std::string("123"));
    // The row ends at the lower right corner; the words sit 4 pixels above the numbers.
    const float inset = float(env.getSafeZoneInset());
    const float u = CollectedGizmo::GetScale();
    const Vector2 caption = counter->getCaptionLabel()->getPosition();
    EXPECT_FLOAT_EQ(caption.x, float(Dez::Environment::screenWidth()) - 100.0f * u - inset);
    EXPECT_FLOAT_EQ(caption.y, float(Dez::Environment::screenHeight()) - inset);
    // Screen y grows downward, so adding 4 puts the numbers below the words.
    EXPECT_FLOAT_EQ(counter->getRequiredLabel()->getPosition().y, caption.y + 4.0f);
    EXPECT_LT(counter->getCollectedLabel()->getPosition().x, counter->getOfLabel()->getPosition().x);
    (void)level->getScene()->removeObject(counter.get());
    // The labels live only while the counter is in a scene: adding it makes them and removing it
    // drops them.
    EXPECT_EQ(counter->getCaptionLabel(), nullptr);
}

// An undo copy or the next level exists beside the played one: the objects a
// level made, and their copies in its undo copy, read the level they belong to.
TEST_F(LevelObjectsTest, ALevelsObjectsAndTheirUndoCopiesReadTheirOwnLevelNotThePlayedOne) {
    std::unique_ptr<LevelModel> aside(loadLevel("Aside"));
    // Loading a second level must not make it the played one, or the test could not tell the two
    // apart.
    ASSERT_EQ(model->getLevelModel(), level);
    // A level has a counter only when it has an exit, so the exit is needed for the checks on the
    // counter below.
    aside->setExit(std::make_unique<LevelExit>(500, 500, 60), false);
    aside->addTimeBug(Vector2(0, 0));
    aside->ballsCollected = 7;
    std::unique_ptr<LevelModel> copy = LevelFactory::instance()->cloneLevel(aside.get());
    // Changed after the copy was made, so 7 and 9 tell whose count is being read. Likewise only
    // the copy's exit is reached: its bug must give up while the original's stays active.
    copy->ballsCollected = 9;
    copy->exitGoalReached = true;

    for (LevelModel* owner : {aside.get(), copy.get()}) {
        CollectedGizmo* counter = owner->getCollectedGizmo();
        ASSERT_NE(counter, nullptr);
        counter->updateText();
        EXPECT_EQ(counter->getCollectedLabel()->getText().toUtf8(), std::to_string(owner->ballsCollected));
        ASSERT_EQ(owner->getTimeBugCount(), 1);
        TimeBug* bug = owner->getTimeBug(0);
        bug->tick();
        EXPECT_EQ(bug->isActive(), !owner->exitGoalReached) << "a bug gives up once its own level's exit is reached";
    }
}

TEST_F(LevelObjectsTest, TheGaugeRestsPastTheRightEdgeAndSlidesInAndOut) {
    // The gauge rests 60 pixels past the right edge, 800 + 60 = 860. The odd height shows that the
    // middle is taken in whole pixels: 601 / 2 gives 300.
    env.recording().setSize(800, 601);
    env.setTime(10.0f);
    TankGizmo gauge(*level);
    auto tank = std::make_unique<Dez::Scene>("_tankScene", true);
    tank->addObjectUnowned(gauge);
    EXPECT_EQ(gauge.getPosition().x, 860.0f);
    EXPECT_EQ(gauge.getPosition().y, 300.0f);
    // Hiding a gauge that is already out must not start a slide.
    gauge.hide();
    EXPECT_FALSE(gauge.isSliding());

    gauge.show();
    // A repeated show while the slide is running must do no harm: after half a second the gauge
    // still lies between its two ends, 860 and 770.
    gauge.show();
    env.advanceTime(0.5f);
    gauge.unconditionalTick();
    const float halfway = gauge.getPosition().x;
    EXPECT_LT(halfway, 860.0f);
    EXPECT_GT(halfway, 770.0f);
    gauge.hide();  // replaces the slide in mid-course, starting from W - 30
    // No time has passed since hide, so this tick evaluates the very start of the slide out. The
    // gauge jumps from its halfway place to 800 - 30 = 770.
    gauge.unconditionalTick();
    EXPECT_NEAR(gauge.getPosition().x, 770.0f, 0.01f);
    // Ticked every update, the slide ends where it was last evaluated, within
    // a hair of its end where the ease is flat.
    auto slideOut = [&] {
        // Sixty steps of 0.02 seconds make 1.2 seconds, enough for a slide to finish. Despite its
        // name the lambda only lets time pass, so it also serves the slide in below.
        for (int i = 0; i < 60; ++i) {
            env.advanceTime(0.02f);
            gauge.unconditionalTick();
        }
    };
    slideOut();
    EXPECT_FALSE(gauge.isSliding());
    EXPECT_NEAR(gauge.getPosition().x, 860.0f, 0.1f);

    gauge.show();
    slideOut();
    EXPECT_NEAR(gauge.getPosition().x, 770.0f, 0.1f);
    EXPECT_EQ(gauge.getPosition().y, 300.0f);
    (void)tank->removeObject(&gauge);
}

TEST_F(LevelObjectsTest, AResizedWindowReplacesTheCounterTheGaugeAndTheButtons) {
    level->setExit(std::make_unique<LevelExit>(0, 0, 50), false);
    updates(1);  // the gauge
    // Both pointers are taken before the resize and read after it. Resizing therefore has to move
    // the existing objects rather than make new ones.
    CollectedGizmo* counter = level->getCollectedGizmo();
    TankGizmo* gauge = level->getTankGizmo();
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(gauge, nullptr);
    const float inset = float(env.getSafeZoneInset());
    const float u = CollectedGizmo::GetScale();
    // The second size has an odd height, so the gauge's middle is checked with a remainder: 601 /
    // 2 is 300, not 300.5.
    for (const auto& size : {std::make_pair(1024, 768), std::make_pair(800, 601)}) {
        SCOPED_TRACE(size.first);
        env.recording().setSize(size.first, size.second);
        // The old size passed in stays 1280 by 720 in both rounds, though the second round really
        // starts from 1024 by 768. The places must follow from the new size alone.
        rez->windowResized(1280, 720, size.first, size.second);
        const float w = float(size.first), h = float(size.second);
        EXPECT_FLOAT_EQ(counter->getCaptionLabel()->getPosition().x, w - 100.0f * u - inset);
        EXPECT_FLOAT_EQ(counter->getCaptionLabel()->getPosition().y, h - inset);
        EXPECT_FLOAT_EQ(counter->getCollectedLabel()->getPosition().y, h - inset + 4.0f);
        EXPECT_EQ(gauge->getPosition().x, w + 60.0f);
        EXPECT_EQ(gauge->getPosition().y, float(size.second / 2));
        const float menuWidth = float(level->menuButton->getWidth());
        // The position is the button's centre, so half the width is taken off to bring its right
        // edge to the inset.
        EXPECT_FLOAT_EQ(level->menuButton->getPosition().x, w - inset - menuWidth / 2);
    }
}

TEST_F(LevelObjectsTest, AResizeWithoutAnExitPlacesWhatThereIs) {
    ASSERT_EQ(level->getCollectedGizmo(), nullptr);  // no exit, no counter
    env.recording().setSize(1024, 768);
    // The level has no counter to place, and the resize must pass over it and still reach the menu
    // button.
    rez->windowResized(1280, 720, 1024, 768);
    const float inset = float(env.getSafeZoneInset());
    EXPECT_FLOAT_EQ(level->menuButton->getPosition().x, 1024.0f - inset - float(level->menuButton->getWidth()) / 2);
}

TEST_F(LevelObjectsTest, TheGaugeDrawsItsLiquidAtTheFillAndItsSurfaceOnTop) {
    updates(1);  // the level's tank and gauge
    TankGizmo* gauge = level->getTankGizmo();
    ASSERT_NE(gauge, nullptr);
    level->ballsRequired = 6;
    // The full height is 142 and the fill is the share of the required six: 3 of 6 gives 71, 6 of
    // 6 gives 142, and 9 of 6 is held at full.
    const float heights[] = {71.0f, 142.0f, 142.0f};  // after 3, 6 and 9 balls
    for (float expected : heights) {
        for (int i = 0; i < 3; ++i) level->addToTank(ball("Builder", 0, 0));
        EXPECT_EQ(gauge->getLiquidHeight(), expected);
    }
    level->ballsRequired = 0;  // nothing required: full
    EXPECT_EQ(gauge->getLiquidHeight(), 142.0f);
    // The balls in the tank draw their own parts, not a plain ball, between
    // the surface and the foreground: without a camera at their own point,
    // y upward, from the gauge's place (balls made before the part was
    // added have none).
    BallTemplate* builder = BallFactory::instance()->getTemplate("Builder");
    builder->parts.push_back(std::make_unique<BallPartTemplate>("body", std::vector<std::string>{"IMAGE_GLOBAL_EXIT_POINTER"},
                                                                0, 0, 0, 0, 0, 0, 0, 0, 0));
    // The part is listed for every state, so it is drawn whatever state the ball has in the tank.
    for (int s = 0; s < BallTemplate::STATE_COUNT; ++s) builder->parts.back()->addState(s);
    level->addToTank(ball("Builder", 0, 0));
    MubBall* drawnBall = level->getTankBall(level->getTankBallCount() - 1);
    // This place is relative to the gauge with y upward, so the ball must appear 3 pixels right of
    // the gauge and 4 above it.
    drawnBall->setPosition(3, 4);
    RecordingGraphics g;
    gauge->draw(&g, nullptr);
    const auto draws = g.draws();
    // The nine balls added earlier have no parts and draw nothing, so only the last ball adds to
    // the four draws of the gauge itself.
    ASSERT_EQ(draws.size(), 5u);  // background, liquid, surface, the ball's body, foreground
    const Vector2 p = gauge->getPosition();
    EXPECT_EQ(draws[3].text, "images/arrow");
    EXPECT_NEAR(draws[3].toSurface().x, p.x + 3.0f, 0.01f);
    EXPECT_NEAR(draws[3].toSurface().y, p.y - 4.0f, 0.01f);
    EXPECT_NEAR(draws[0].toSurface().x, p.x, 0.01f);
    // With 1-pixel test images the liquid's floor is 39 pixels above the foreground's lower edge.
    const float floorY = p.y + 0.5f - 39.0f;
    EXPECT_NEAR(draws[2].toSurface().y, floorY - 142.0f, 0.01f);
    // The points half a pixel below and above the image's centre are its lower and upper edges.
    // Both are checked because the liquid is stretched from the floor up to the surface: with the
    // gauge at y 300 it runs from 261.5 to 119.5.
    EXPECT_NEAR(draws[1].toSurface(0, 0.5f).y, floorY, 0.01f);
    EXPECT_NEAR(draws[1].toSurface(0, -0.5f).y, floorY - 142.0f, 0.01f);
}

TEST_F(LevelObjectsTest, TheExitPointerBobsNearTheBorderOnTheExitsSide) {
    env.recording().setSize(1024, 768);
    level->setExit(std::make_unique<LevelExit>(-5000, 0, 50), false);
    camera->setPosition(0, 0);
    updates(1);
    ExitPointer* pointer = level->getExitPointer();
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(pointer->isShown());
    // The angle points from the second argument to the first: an exit straight to the left gives
    // pi. For one at (5000, 10) it is about 0.002, so a small height still counts.
    EXPECT_NEAR(ExitPointer::angleToward(Vector2(-5000, 0), Vector2(0, 0)), float(M_PI), 1e-5f);
    EXPECT_NEAR(ExitPointer::angleToward(Vector2(5000, 10), Vector2(0, 0)), std::atan(10.0f / 5000.0f), 1e-6f);

    const Vector2 centre = camera->worldToScreen(camera->getPosition(), 0.0f);
    // Several moments are sampled because the pointer bobs; the bounds below must hold at each of
    // them.
    for (float t : {0.0f, 0.1f, 0.3f, 0.6f}) {
        env.setTime(50.0f + t);
        RecordingGraphics g(1024, 768);
        pointer->draw(&g, camera);
        const auto draws = g.draws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].color, ExitPointer::kColor);
        EXPECT_TRUE(draws[0].colorization);
        const Vector2 at = draws[0].toSurface();
        const float imageWidth = float(draws[0].image->getWidth());
        const float r = std::hypot(at.x - centre.x, at.y - centre.y);
        // 384 is half the shorter side of the 1024 by 768 screen. Half the image is taken off so
        // that it stays inside, and the bob moves it at most 20 pixels inward: a 1-pixel image
        // stays between 363.5 and 383.5 from the centre.
        EXPECT_LE(r, 384.0f - imageWidth * 0.5f + 0.01f);
        EXPECT_GE(r, 384.0f - imageWidth * 0.5f - 20.0f - 0.01f);
        EXPECT_LT(at.x, centre.x);  // pointing left
        EXPECT_NEAR(at.y, centre.y, 0.01f);
    }
    // With the camera on the exit the pointer has nothing to point at. It hides at the next
    // update, and a hidden pointer draws nothing.
    camera->setPosition(-5000, 0);
    updates(1);
    EXPECT_FALSE(pointer->isShown());
    RecordingGraphics g(1024, 768);
    pointer->draw(&g, camera);
    EXPECT_TRUE(g.draws().empty());
}

}  // namespace
