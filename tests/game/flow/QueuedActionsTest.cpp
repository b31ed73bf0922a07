/*
 * Checks the small actions that are put in a TickableQueue: each is ticked until tick() returns
 * true, may be cancelled first, and is deleted by its queue. Most tests drive one action by hand,
 * without a queue, and look at what it touched: placements, a journal, recorded sound calls or the
 * objects of a scene. Updates run at 50 per second here, so timed actions are checked by the
 * number of the tick that finishes them. The deletion tests matter as much as the ticking ones,
 * because several actions register as listeners or own an effect, a label or an animation that
 * must go with them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/ScriptedTickable.h"
#include "engine/core/Messenger.h"
#include "engine/core/TickableQueue.h"
#include "engine/core/Positionable.h"
#include "engine/scene/Scene.h"
#include "game/animation/AnimationFactory.h"
#include "game/animation/AnimationTestFiles.h"
#include "game/animation/ImageAnimation.h"
#include "game/animation/LabelGizmo.h"
#include "game/animation/ImageDrawable.h"
#include "game/effects/SimpleParticleEffect.h"
#include "game/flow/CameraMover.h"
#include "game/flow/ClickWaiter.h"
#include "game/flow/ControllerEnabler.h"
#include "game/flow/EffectLauncher.h"
#include "game/flow/EmitStopper.h"
#include "game/flow/GameMenuEnabler.h"
#include "game/flow/LetterboxEnabler.h"
#include "game/flow/OCDFlagPopper.h"
#include "game/flow/CursorHider.h"
#include "game/flow/LevelUnloader.h"
#include "game/flow/MessageSender.h"
#include "game/flow/MessageWaiter.h"
#include "game/flow/MouseButtonEnabler.h"
#include "game/flow/Mover.h"
#include "game/flow/MusicFader.h"
#include "game/flow/PanningEnabler.h"
#include "game/flow/Pause.h"
#include "game/flow/SoundLauncher.h"
#include "game/flow/StateAdvancer.h"
#include "game/flow/TextEffect.h"
#include "game/flow/TickableCanceller.h"
#include "game/flow/VisibilitySetter.h"
#include "game/flow/ZoomEnabler.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "support/GameFlowFixture.h"

namespace {

using Journal = std::vector<std::string>;

// Ticks an action until it finishes; the number of the finishing tick, or 0
// when it has not finished after the limit.
int ticksToFinish(RozAva::Tickable& action, int limit = 1000) {
    // Counting starts at 1, which keeps 0 free to mean that the action never finished.
    for (int i = 1; i <= limit; ++i) {
        if (action.tick()) return i;
    }
    return 0;
}

class QueuedActionsTest : public GameFlowFixture {};

// Records every placement.
class Target : public RozAva::Positionable {
public:
    // Forwards to the base class as well, so getPosition() keeps working for a mover that reads
    // its start from the target.
    void setPosition(float x, float y) override {
        placements.emplace_back(x, y);
        Positionable::setPosition(x, y);
    }
    // In call order. A test's own setPosition() calls land here too, so they have to be cleared
    // before a mover's placements are judged.
    std::vector<RozAva::Vector2> placements;
};


TEST_F(QueuedActionsTest, PausesLastTheTruncatedNumberOfUpdates) {
    struct Case {
        float seconds;
        int finishingTick;
    };
    for (const Case& c : {Case{0.0f, 1}, Case{0.01f, 1}, Case{0.02f, 2}, Case{0.05f, 3}, Case{1.0f, 51}}) {
        Pause pause(c.seconds);
        EXPECT_EQ(ticksToFinish(pause), c.finishingTick) << c.seconds;
    }
}

// Any queued action, counting its deletions.
int deletedQueuedActions = 0;
template <class Action>
struct CountedAction : Action {
    using Action::Action;
    // The override compiles only if the action's base has a virtual destructor, which is also what
    // lets the queue delete it through a Tickable pointer.
    ~CountedAction() override { ++deletedQueuedActions; }
};

// The queue is never ticked, so each action is destroyed just as its constructor left it. Whatever
// the actions point to is declared before the queue's block and therefore outlives them.
TEST_F(QueuedActionsTest, EveryActionIsDeletedByItsQueue) {
    Journal journal;
    ScriptedTickable target(journal, "target", 1);
    Dez::Scene scene("scene", false);
    std::unique_ptr<LevelModel> slot;
    Target positionable;
    // The counter is a global and would otherwise carry over when the test is repeated in one
    // process.
    deletedQueuedActions = 0;
    int queued = 0;
    {
        RozAva::TickableQueue queue;
        // Counts as it adds, so a new kind of action needs just one more line below and no change
        // to the expected total.
        auto add = [&](std::unique_ptr<RozAva::Tickable> action) {
            queue.add(std::move(action));
            ++queued;
        };
        add(std::make_unique<CountedAction<StateAdvancer>>(model));
        add(std::make_unique<CountedAction<MessageSender>>("m"));
        add(std::make_unique<CountedAction<CursorHider>>(false));
        add(std::make_unique<CountedAction<ZoomEnabler>>(true));
        add(std::make_unique<CountedAction<PanningEnabler>>(true));
        add(std::make_unique<CountedAction<GameMenuEnabler>>(true));
        add(std::make_unique<CountedAction<LetterboxEnabler>>(*rez->getLevelHost(), true, true));
        add(std::make_unique<CountedAction<MouseButtonEnabler>>(&env.mouse(0), true));
        add(std::make_unique<CountedAction<ControllerEnabler>>(&env.mouse(0), true));
        add(std::make_unique<CountedAction<EffectLauncher>>(nullptr));
        add(std::make_unique<CountedAction<EmitStopper>>(nullptr));
        add(std::make_unique<CountedAction<VisibilitySetter>>(&scene, "x", true));
        add(std::make_unique<CountedAction<MusicFader>>(true, 1.0f, false));
        add(std::make_unique<CountedAction<SoundLauncher>>("SOUND_LEVEL_PLAIN"));
        add(std::make_unique<CountedAction<Pause>>(1.0f));
        add(std::make_unique<CountedAction<Mover>>(&positionable, 1.0f, 1.0f, 1.0f));
        add(std::make_unique<CountedAction<CameraMover>>(&scene, 0.0f, 0.0f, 1.0f, 1.0f));
        add(std::make_unique<CountedAction<OCDFlagPopper>>(nullptr));
        add(std::make_unique<CountedAction<TextEffect>>(&scene, nullptr, "t", 0, 0, nullptr, false, 1, 0, 0));
        add(std::make_unique<CountedAction<ClickWaiter>>());
        add(std::make_unique<CountedAction<MessageWaiter>>("x"));
        add(std::make_unique<CountedAction<TickableCanceller>>(&target, true));
        add(std::make_unique<CountedAction<LevelUnloader>>(&slot));
        // Nothing may be deleted while the queue lives; all the deletions have to come from the
        // end of this block.
        EXPECT_EQ(deletedQueuedActions, 0);
    }
    EXPECT_EQ(deletedQueuedActions, queued);
}

// One second gives 50 placements, the first at the start point itself, and tick 51 only reports
// the end. Even steps of 2 from 10 would leave the last placement at 108, so the check for more
// than 109 also shows that the steps are not even.
TEST_F(QueuedActionsTest, AMoverPlacesItsTargetOncePerUpdateThenFinishes) {
    Target target;
    Mover mover(&target, 10.0f, 20.0f, 110.0f, 220.0f, 1.0f);
    EXPECT_EQ(ticksToFinish(mover), 51);
    ASSERT_EQ(target.placements.size(), 50u);
    EXPECT_FLOAT_EQ(target.placements.front().x, 10.0f);
    EXPECT_FLOAT_EQ(target.placements.front().y, 20.0f);
    // The last placement stops short of the end point.
    EXPECT_GT(target.placements.back().x, 109.0f);
    EXPECT_LT(target.placements.back().x, 110.0f);
    for (size_t i = 1; i < target.placements.size(); ++i)
        EXPECT_GT(target.placements[i].x, target.placements[i - 1].x);
}

// The start is read at the first tick and not in the constructor, so a queued mover sets off from
// wherever the actions before it left the target.
TEST_F(QueuedActionsTest, AMoverWithoutAStartTakesTheTargetsPositionAtItsFirstTick) {
    Target target;
    target.setPosition(5.0f, 5.0f);
    Mover mover(&target, 50.0f, 50.0f, 0.5f);
    target.setPosition(-40.0f, 30.0f);  // moved after the mover was made
    target.placements.clear();
    mover.tick();
    EXPECT_FLOAT_EQ(target.placements.front().x, -40.0f);
    EXPECT_FLOAT_EQ(target.placements.front().y, 30.0f);

    // With no duration the mover finishes on its first tick and lands exactly on the end point,
    // unlike a timed one, whose placements stop short of it.
    Mover instant(&target, 7.0f, 8.0f, 0.0f);
    EXPECT_EQ(ticksToFinish(instant), 1);
    EXPECT_FLOAT_EQ(target.getPosition().x, 7.0f);
}

// The same click is sent in both rounds. The journal length after the press tells the rounds
// apart: one entry if the canceller acts on the press, none if it waits for the release.
TEST_F(QueuedActionsTest, ACancellerActsOnTheButtonItWasMadeFor) {
    for (bool onPress : {true, false}) {
        SCOPED_TRACE(onPress ? "on press" : "on release");
        Journal journal;
        ScriptedTickable target(journal, "movie", 100);
        auto* canceller = new TickableCanceller(&target, onPress);
        env.mouse(0).addLowLevelListener(canceller);
        env.mouse(0).fireDownEvent(Dez::Mouse::BUTTON_LEFT, 1);
        EXPECT_EQ(journal.size(), onPress ? 1u : 0u);
        env.mouse(0).fireUpEvent(Dez::Mouse::BUTTON_LEFT);
        EXPECT_EQ(journal, Journal{"cancel movie"});
        // Once it has acted, the canceller reports itself finished, and ticking it must not cancel
        // the target a second time.
        EXPECT_TRUE(canceller->tick());
        EXPECT_EQ(journal.size(), 1u);  // done: the target is left alone
        delete canceller;
        // Gone from the mouse: another click reaches nothing.
        env.mouse(0).fireDownEvent(Dez::Mouse::BUTTON_LEFT, 1);
        env.mouse(0).fireUpEvent(Dez::Mouse::BUTTON_LEFT);
    }
}

// The third mouse and the right button are used on purpose: a waiter is not bound to the first
// mouse or the left button. The press before the first tick is lost, since nothing is registered
// until then.
TEST_F(QueuedActionsTest, AClickWaiterListensFromItsFirstTickUntilAPressOrItsEnd) {
    ClickWaiter waiter;
    env.mouse(2).setConnected(true);
    env.mouse(2).fireDownEvent(Dez::Mouse::BUTTON_RIGHT, 1);  // not yet listening
    EXPECT_FALSE(waiter.tick());
    EXPECT_FALSE(waiter.tick());
    env.mouse(2).fireDownEvent(Dez::Mouse::BUTTON_RIGHT, 1);
    EXPECT_TRUE(waiter.tick());

    auto* deleted = new ClickWaiter();
    deleted->tick();
    delete deleted;  // never pressed: it must leave the mice on its own
    // No expectation follows. A waiter still registered would be called here after its deletion,
    // so getting past this line is the check.
    env.mouse(0).fireDownEvent(Dez::Mouse::BUTTON_LEFT, 1);
}

// A message sent before the first tick does not count, even with the right name, and neither does
// another name afterwards. The final send checks that a deleted waiter has left the messenger.
TEST_F(QueuedActionsTest, AMessageWaiterEndsOnItsMessageOnly) {
    MessageWaiter waiter("go");
    RozAva::Messenger::instance()->sendMessage("go", nullptr, nullptr);  // before its first tick
    EXPECT_FALSE(waiter.tick());
    RozAva::Messenger::instance()->sendMessage("stop", nullptr, nullptr);
    EXPECT_FALSE(waiter.tick());
    RozAva::Messenger::instance()->sendMessage("go", nullptr, nullptr);
    EXPECT_TRUE(waiter.tick());

    auto* deleted = new MessageWaiter("go");
    deleted->tick();
    delete deleted;
    RozAva::Messenger::instance()->sendMessage("go", nullptr, nullptr);
}

// Fading out also ends the partner track of a music that has one, such as gsm_alternate for gsm,
// while fading in starts only the music itself. With zero seconds the fader uses a plain stop or
// play in place of a fade.
TEST_F(QueuedActionsTest, TheMusicFaderEndsAPartnerTrackWithTheMusic) {
    struct Case {
        const char* music;
        bool fadeIn;
        float seconds;
        bool withLoop;
        Journal expected;
    };
    const Case cases[] = {
        {"SOUND_LEVEL_GENETICSORTINGMACHINE_TEMP_DWTD1", false, 2.0f, true,
         {"fadeout sounds/gsm 2.00", "fadeout sounds/gsm_alternate 2.00", "fadeout sounds/loop 2.00"}},
        {"SOUND_LEVEL_MOM_REVEILLEDNT", false, 0.0f, false, {"stop sounds/mom", "stop sounds/mom_music"}},
        {"SOUND_LEVEL_PLAIN", false, 1.0f, false, {"fadeout sounds/plain 1.00"}},
        {"SOUND_LEVEL_MOM_REVEILLEDNT", true, 3.0f, true, {"fadein sounds/mom 3.00 loop", "fadein sounds/loop 3.00 loop"}},
        {"SOUND_LEVEL_GENETICSORTINGMACHINE_TEMP_DWTD1", true, 0.0f, false, {"play sounds/gsm 1.00 loop"}},
    };
    // The level has a loop sound in every case, so the cases without withLoop also show that it is
    // then left alone.
    LevelModel* level = playLevel("Music", "<level><loopsound id='SOUND_LEVEL_LOOP'/></level>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        level->setMusicId(c.music);
        // Cleared after the music is set, so that only the fader's own calls are compared.
        env.sounds().calls.clear();
        MusicFader(c.fadeIn, c.seconds, c.withLoop).tick();
        EXPECT_EQ(env.sounds().calls, c.expected);
    }
}

// Thirteen ticks each set a scale and the fourteenth only reports the end. The loop's limit of 20
// keeps a popper that never finishes from hanging the test.
TEST_F(QueuedActionsTest, TheFlagPopsThroughThirteenScalesToFullSize) {
    ImageDrawable flag(nullptr, 0.0f, 0.001f, 0.001f, 255, 0xFFFFFF);
    OCDFlagPopper popper(&flag);
    std::vector<float> scales;
    int finishingTick = 0;
    for (int tick = 1; tick <= 20 && !finishingTick; ++tick) {
        if (popper.tick()) finishingTick = tick;
        else scales.push_back(flag.getScaleX());
        EXPECT_FLOAT_EQ(flag.getScaleX(), flag.getScaleY());
    }
    EXPECT_EQ(finishingTick, 14);
    ASSERT_EQ(scales.size(), 13u);
    EXPECT_FLOAT_EQ(scales.front(), 0.15f);
    EXPECT_FLOAT_EQ(*std::max_element(scales.begin(), scales.end()), 1.2f);  // overshoots
    EXPECT_FLOAT_EQ(scales.back(), 1.0f);
    EXPECT_EQ(env.sounds().calls, std::vector<std::string>{"play sounds/ocd_flag 1.00"});

    // Cancelling before the first tick or partway through must not leave the flag tiny or
    // overshot: it jumps to full size, and the next tick reports the end.
    for (int ticksFirst : {0, 5, 9}) {
        ImageDrawable other(nullptr, 0.0f, 0.001f, 0.001f, 255, 0xFFFFFF);
        OCDFlagPopper cut(&other);
        for (int i = 0; i < ticksFirst; ++i) cut.tick();
        cut.cancel();
        EXPECT_FLOAT_EQ(other.getScaleX(), 1.0f) << ticksFirst;
        EXPECT_TRUE(cut.tick());
    }
}

TEST_F(QueuedActionsTest, EffectStepsLaunchIntoTheLevelAndStopEmitting) {
    LevelModel* level = playLevel("Effects");
    auto made = std::make_unique<SimpleParticleEffect>(rez->getTickClock(), "sparks", 0.0f, 10);
    // The raw pointer is taken before the effect is moved into the launcher, because made is empty
    // afterwards.
    SimpleParticleEffect* effect = made.get();
    effect->emitting = true;
    EffectLauncher(std::move(made)).tick();
    // The launcher was a temporary and is already gone here, so the scene alone keeps the effect
    // alive.
    EXPECT_TRUE(level->getScene()->containsObject(effect));
    EmitStopper stopper(effect);
    stopper.cancel();  // a cleared queue stops it too
    EXPECT_FALSE(effect->emitting);
}

// An effect that a launcher drops (its queue deleted, or cleared while no
// level shows) goes with the launcher; a launched one belongs to the scene.
TEST_F(QueuedActionsTest, ALauncherDroppedBeforeItLaunchedFreesItsEffect) {
    // Reports its deletion through a pointer, so the count can still be read once the effect is
    // gone.
    struct CountedEffect : SimpleParticleEffect {
        explicit CountedEffect(int* deleted)
            : SimpleParticleEffect(Rez::instance()->getTickClock(), "counted", 0.0f, 10), deleted(deleted) {}
        ~CountedEffect() override { ++*deleted; }
        int* deleted;
    };
    // The level deletes the launched effect after the test's body: the count
    // must outlive it.
    static int deleted;
    deleted = 0;
    { EffectLauncher neverRun(std::make_unique<CountedEffect>(&deleted)); }
    EXPECT_EQ(deleted, 1) << "never run";
    {
        EffectLauncher cleared(std::make_unique<CountedEffect>(&deleted));
        cleared.cancel();  // no level yet: nothing to launch into
    }
    EXPECT_EQ(deleted, 2) << "cleared with no level";

    // The level is started only now, because the cancel above needs a game without one. With a
    // level present the launcher hands its effect over, and the count stays at 2 although the
    // launcher itself is destroyed.
    LevelModel* level = playLevel("Effects");
    auto made = std::make_unique<CountedEffect>(&deleted);
    CountedEffect* launched = made.get();
    EffectLauncher(std::move(made)).tick();
    EXPECT_EQ(deleted, 2) << "launched";
    EXPECT_TRUE(level->getScene()->containsObject(launched));
}

// The "tour" fixture animation, two seconds long.
class TextEffectTest : public QueuedActionsTest {
protected:
    // The animation file has to exist before the factory loads it, and it must be loaded before
    // effect() asks for it by name.
    TextEffectTest() {
        env.write("res/anim/tour.anim.binuni", animationFixture("tour"));
        AnimationFactory::instance()->loadAnim("tour", nullptr, true);
    }
    // The caller owns the returned effect, which in turn takes over the animation.
    TextEffect* effect() {
        std::unique_ptr<ImageAnimation> tour = AnimationFactory::instance()->getAnim("tour");
        return new TextEffect(&scene, nullptr, "Nice!", 10.0f, 20.0f, std::move(tour), false, 1.0f, 0.0f, 0.0f);
    }
    // A fixture member, so it outlives the effects made in a test, which take their label out of
    // it when they are deleted.
    Dez::Scene scene{"overlay", false};
};

// The two seconds run from the first tick, at 5.0, and so end at 7.0: at 6.9 the label still
// shows, and at 7.1 the effect finishes and removes it.
TEST_F(TextEffectTest, ShowsItsLabelFromTheFirstTickUntilTheAnimationIsOver) {
    std::unique_ptr<TextEffect> text(effect());
    env.setTime(5.0f);
    EXPECT_FALSE(text->tick());
    ASSERT_EQ(scene.getObjects().size(), 1u);
    LabelGizmo* label = text->getLabel();
    EXPECT_TRUE(label->overlay);
    EXPECT_TRUE(label->isTransient());
    EXPECT_FLOAT_EQ(label->getPosition().x, 10.0f);
    env.setTime(6.9f);
    EXPECT_FALSE(text->tick());
    env.setTime(7.1f);
    EXPECT_TRUE(text->tick());
    EXPECT_TRUE(scene.getObjects().empty());
}

// Covers both early ends. A cancel before the first tick means that no label ever enters the
// scene; deleting a text that already shows must take its label out again.
TEST_F(TextEffectTest, CancelledEarlyItNeverShowsAndFreesLabelAndAnimation) {
    TextEffect* text = effect();
    text->cancel();
    EXPECT_TRUE(text->tick());
    EXPECT_TRUE(scene.getObjects().empty());
    delete text;

    text = effect();  // shown, then its queue is deleted without a cancel
    text->tick();
    delete text;
    EXPECT_TRUE(scene.getObjects().empty());
}

// The unloader is given the address of the slot, not the level, so it can leave the owner empty.
// Cancelling does not disarm it: the next tick still unloads, and a further tick on the empty slot
// just reports the end.
TEST_F(QueuedActionsTest, ALevelUnloaderEmptiesItsSlotOnceReached) {
    std::unique_ptr<LevelModel> slot(loadLevel("Gone"));
    LevelUnloader unloader(&slot);
    unloader.cancel();  // a cleared queue leaves the level loaded
    EXPECT_NE(slot.get(), nullptr);
    EXPECT_TRUE(unloader.tick());
    EXPECT_EQ(slot.get(), nullptr);
    EXPECT_TRUE(unloader.tick());
}

}  // namespace
