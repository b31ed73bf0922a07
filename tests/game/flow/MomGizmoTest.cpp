/*
 * Runs the dialogue machine on a headless game with a clock the tests set by hand, from splash to
 * choosing, thinking, answering and back to choosing. A test shows the gizmo either directly,
 * owned by the fixture, or through the flow model, which also pauses the level and swaps its
 * music. Helpers then jump to a time counted from that moment and tick and draw the gizmo alone,
 * while updates run the whole game with its queues. Results are read from the recorded draws,
 * sound calls and messages and from the objects in the scene.
 */
#include "game/flow/MomGizmo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/ScriptedTickable.h"
#include "engine/core/Messenger.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Camera.h"
#include "engine/scene/DroplistGizmo.h"
#include "engine/scene/DroplistItem.h"
#include "engine/scene/Scene.h"
#include "game/effects/LensFlare.h"
#include "game/flow/Controller.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "support/GameFlowFixture.h"
#include "support/LogCapture.h"

namespace {

// Only the first question has an answer here, in three pieces, so that the number of clicks it
// takes can be counted.
const char* const kMomGizmoDialogue = R"(<strings>
  <string id="LOADING_TEXT" text="Loading"/>
  <string id="MOM_WHOAREYOU_0" text="Who are you?"/>
  <string id="MOM_WHOAREYOU_0T" text="MOM_WHOAREYOU_1"/>
  <string id="MOM_WHOAREYOU_0A" text="One.|Two.|Three."/>
  <string id="MOM_WHOAREYOU_1" text="Really?"/>
  <string id="MOM_WHOAREYOU_1T" text=""/>
  <string id="MOM_COOKIES_0" text="Cookies?"/>
  <string id="MOM_COOKIES_0T" text=""/>
  <string id="MOM_DESTROY_0" text="Destroy?"/>
  <string id="MOM_DESTROY_0T" text=""/>
</strings>)";

// The machine's images and start-up sound; each image's path is its short name.
const char* const kMachineResources = R"(<list><resources id="mom">
  <SetDefaults path="" idprefix="IMAGE_SCENE_MOM_"/>
  <image id="WINDOW" path="window"/><image id="SPLASH" path="splash"/><image id="EYELID" path="eyelid"/>
  <image id="BRAND" path="brand"/><image id="LOADING" path="loading"/>
  <image id="X_BUTTON_UP" path="x_up"/><image id="X_BUTTON_OVER" path="x_over"/>
  <image id="ASK_BUTTON" path="ask"/><image id="DROPLIST_NORMAL" path="list"/>
  <image id="DROPLIST_OVER" path="list_over"/><image id="DROPLIST_CARET" path="caret"/>
  <SetDefaults path="" idprefix="IMAGE_GLOBAL_"/>
  <image id="MOM_FADE_IMG" path="fade"/><image id="FLARE" path="flare"/>
  <SetDefaults path="" idprefix="SOUND_SCENE_MOM_"/>
  <sound id="MOMSTARTUP" path="startup"/>
</resources></list>)";

// The game on the headless environment, playing an empty level whose string
// tables hold a small dialogue.
class MomGizmoTest : public GameFlowFixture {
protected:
    MomGizmoTest() {
        env.write("properties/text.xml", kMomGizmoDialogue);
        // The first manager stays alive: the game may hold what it handed out.
        previousResources = std::move(resources);
        resources = std::make_unique<Dez::ResourceManager>(&loader, nullptr, "", "");
        resources->parseResourceFile("sounds.xml", nullptr);
        resources->loadResourceGroup("common");
        env.write("mom.xml", kMachineResources);
        resources->parseResourceFile("mom.xml", nullptr);
        resources->loadResourceGroup("mom");
        env.setResourceManager(resources.get());
        // Away from clock 0, which the list takes for "never opened".
        env.setTime(10.0f);
        // The level starts last, once the dialogue, the machine's resources and the clock are in
        // place.
        level = playLevel("MOM", "<level><music id='SOUND_LEVEL_MOM_REVEILLEDNT'/></level>");
        scene = level->getScene();
    }
    ~MomGizmoTest() override {
        // The scene does not own a gizmo added by show, so it must leave the scene before it is
        // deleted, or the scene would keep a dangling pointer. One shown through the model leaves
        // this field null and is left to its owner.
        if (gizmo && gizmo->getScene()) (void)gizmo->getScene()->removeObject(gizmo.get());
        gizmo.reset();
    }

    void show() {
        gizmo = std::make_unique<MomGizmo>("theMOM");
        // Taken before the gizmo enters the scene, so that times given to at count from the moment
        // of showing.
        shownAt = env.getTime();
        scene->addObjectUnowned(*gizmo);
    }
    // As the level asks for it: the flow model makes the gizmo and owns it.
    MomGizmo* showThroughModel() {
        shownAt = env.getTime();
        model->setMomVisible(true);
        return model->getMomGizmo();
    }
    // The fixture's own gizmo comes first; without one, the model's is used, which is null until
    // it has been shown.
    MomGizmo* current() const { return gizmo ? gizmo.get() : model->getMomGizmo(); }
    // Jumps straight to the given time and gives the gizmo one tick and one draw. No times in
    // between are played, and the scene's other objects are neither ticked nor drawn.
    void at(float secondsAfterShowing) {
        env.setTime(shownAt + secondsAfterShowing);
        current()->tick();
        current()->draw(&env.recording(), model->getCamera());
    }
    // The paths of the images one drawn frame puts on the surface.
    std::vector<std::string> frameAt(float secondsAfterShowing) {
        // Cleared first, so that only this frame's draws are listed, in drawing order. A path
        // without a slash is kept whole, since npos plus one wraps to 0.
        env.recording().clear();
        at(secondsAfterShowing);
        std::vector<std::string> paths;
        for (const RecordingGraphics::Call& call : env.recording().draws())
            paths.push_back(call.text.substr(call.text.rfind('/') + 1));
        return paths;
    }
    void click() {
        env.mouse(0).fireDownEvent(Dez::Mouse::BUTTON_LEFT, 1);
        env.mouse(0).fireUpEvent(Dez::Mouse::BUTTON_LEFT);
    }
    void send(const char* name) { RozAva::Messenger::instance()->sendMessage(name, nullptr, nullptr); }
    bool paused() const { return rez->getController()->isPaused(); }
    // Flares are found by type among the scene's objects, so this counts those from any source,
    // not just the gizmo's.
    int flareCount() const {
        const auto& objects = scene->getObjects();
        return int(std::count_if(objects.begin(), objects.end(),
                                 [](Dez::SceneObject* o) { return dynamic_cast<LensFlare*>(o) != nullptr; }));
    }
    std::vector<std::string> offered() const {
        std::vector<std::string> ids;
        Dez::DroplistGizmo* list = current()->getQuestionList();
        for (int i = 0; i < list->getItemCount(); ++i) ids.push_back(list->getItem(i)->getId());
        return ids;
    }
    // The call's name must match in full up to the space, but the path may occur anywhere in the
    // line: "mom" also matches a line about "mom_music". Tests clear the recorded calls when
    // earlier ones could answer for later ones.
    bool soundCall(const std::string& what, const std::string& path) {
        for (const std::string& line : env.sounds().calls)
            if (line.rfind(what + " ", 0) == 0 && line.find(path) != std::string::npos) return true;
        return false;
    }
    int count(const std::string& message) const {
        return int(std::count(messages.names.begin(), messages.names.end(), message));
    }

    std::unique_ptr<Dez::ResourceManager> previousResources;
    LevelModel* level = nullptr;
    Dez::Scene* scene = nullptr;
    std::unique_ptr<MomGizmo> gizmo;
    float shownAt = 0.0f;
};

using Ids = std::vector<std::string>;

// The flow's queues run before the character in each update: shown by a
// queued step, it takes its first splash step in that same update, where
// the fade has not begun.
TEST_F(MomGizmoTest, ShownByAQueuedStepItTicksInThatSameUpdate) {
    std::vector<std::string> journal;
    auto step = std::make_unique<ScriptedTickable>(journal, "show", 1);
    step->onTick = [this] { model->setMomVisible(true); };
    model->queueTickable(std::move(step));
    updates(1);
    ASSERT_NE(model->getMomGizmo(), nullptr);
    EXPECT_FALSE(model->getMomGizmo()->getFadeObject()->isVisible());
}

TEST_F(MomGizmoTest, TheSplashFadesThenTheWindowOffersTheQuestionsWithTwoFlares) {
    ASSERT_NE(nullptr, scene);
    show();
    // No tick has happened yet: entering the scene is enough to start the machine's music and to
    // add the fade object.
    EXPECT_TRUE(soundCall("fadein", "mom_music"));
    EXPECT_TRUE(scene->containsObject(gizmo->getFadeObject()));

    at(1.4f);
    EXPECT_EQ(MomGizmo::STATE_SPLASH, gizmo->getMomState());
    EXPECT_TRUE(gizmo->getFadeObject()->isVisible());
    // The checks at 2.7 and 2.9 seconds bracket the end of the splash; until then the list and the
    // flares are not in the scene.
    at(2.7f);
    EXPECT_EQ(MomGizmo::STATE_SPLASH, gizmo->getMomState());
    EXPECT_FALSE(scene->containsObject(gizmo->getQuestionList()));
    EXPECT_EQ(0, flareCount());

    at(2.9f);
    EXPECT_EQ(MomGizmo::STATE_CHOOSING, gizmo->getMomState());
    EXPECT_EQ(2, flareCount());
    for (Dez::SceneObject* part : {static_cast<Dez::SceneObject*>(gizmo->getQuestionList()),
                                   static_cast<Dez::SceneObject*>(gizmo->getAskButton()),
                                   static_cast<Dez::SceneObject*>(gizmo->getCloseButton())})
        EXPECT_TRUE(scene->containsObject(part)) << part->getId();
    EXPECT_EQ((Ids{"MOM_WHOAREYOU_0", "MOM_COOKIES_0", "MOM_DESTROY_0"}), offered());
    EXPECT_EQ("hidemom", gizmo->getCloseButton()->fireMessage);

    // This comes to 4.4 seconds after showing, by which time the fade that covered the change has
    // run out.
    at(2.8f + 1.5f + 0.1f);
    EXPECT_FALSE(gizmo->getFadeObject()->isVisible());

    (void)scene->removeObject(gizmo.get());
    // The list, the button and the fade are scene objects of their own, so removing the gizmo has
    // to take them along, or they would stay behind in the level.
    EXPECT_TRUE(soundCall("fadeout", "mom_music"));
    for (Dez::SceneObject* part : {static_cast<Dez::SceneObject*>(gizmo->getQuestionList()),
                                   static_cast<Dez::SceneObject*>(gizmo->getCloseButton()), gizmo->getFadeObject()})
        EXPECT_FALSE(scene->containsObject(part)) << part->getId();
}

TEST_F(MomGizmoTest, WithoutASelectionAskingOpensTheListAndQueuesNothing) {
    show();
    at(3.0f);
    EXPECT_EQ("askmom", gizmo->getAskButton()->fireMessage);
    // With nothing selected there is no question to think about, so the state stays at choosing
    // and the list opens for a pick.
    gizmo->ask();
    EXPECT_EQ(MomGizmo::STATE_CHOOSING, gizmo->getMomState());
    EXPECT_TRUE(gizmo->getQuestionList()->isExtended());
    gizmo->queueTextAnims();
    // Several updates give anything wrongly queued the time to run and send its message.
    updates(5);
    EXPECT_EQ(0, count("mom_next_question"));
    EXPECT_EQ(0, count("MOM_WHOAREYOU_0"));
}

TEST_F(MomGizmoTest, AMomentsPickIsIgnoredThenAThreePieceAnswerTakesThreeClicks) {
    MomGizmo* mom = showThroughModel();
    ASSERT_NE(nullptr, mom);
    at(2.9f);
    ASSERT_EQ(MomGizmo::STATE_CHOOSING, mom->getMomState());

    Dez::DroplistGizmo* list = mom->getQuestionList();
    const float opened = env.getTime();
    // Opening starts the list's guard time, which is measured on the clock: a pick 0.3 seconds
    // later is refused and sends nothing, while one at 0.6 seconds is taken and sends "askmom" by
    // itself.
    list->setExtended(true);
    env.setTime(opened + 0.3f);
    EXPECT_FALSE(list->setSelectedItem(list->getItem(0)));
    EXPECT_EQ(0, count("askmom"));
    env.setTime(opened + 0.6f);
    EXPECT_TRUE(list->setSelectedItem(list->getItem(0)));
    EXPECT_EQ(1, count("askmom"));

    const float asked = env.getTime();
    // The level's controller asked on "askmom".
    EXPECT_EQ(MomGizmo::STATE_THINKING, mom->getMomState());
    EXPECT_FALSE(scene->containsObject(list));
    // The thinking time varies between 0.1 and 0.5 seconds, so the test reads the moment chosen
    // and checks just before and just after it. The extra thousandth allows for float rounding.
    EXPECT_GE(mom->getAnswerTime(), asked + 0.1f - 1e-3f);
    EXPECT_LE(mom->getAnswerTime(), asked + 0.5f + 1e-3f);
    // The answer time is a reading of the clock, while at wants seconds since showing, hence the
    // subtraction.
    at(mom->getAnswerTime() - shownAt - 0.01f);
    EXPECT_EQ(MomGizmo::STATE_THINKING, mom->getMomState());
    at(mom->getAnswerTime() - shownAt + 0.01f);
    EXPECT_EQ(MomGizmo::STATE_ANSWERING, mom->getMomState());

    // "One.|Two.|Three." makes three pieces. Each waits for its own click however many updates
    // pass, so the list may not return before the third.
    for (int piece = 0; piece < 3; ++piece) {
        updates(5);
        EXPECT_EQ(0, count("mom_next_question")) << "before click " << piece + 1;
        click();
    }
    updates(5);
    EXPECT_EQ(1, count("mom_next_question"));
    // An assertion, because the order check below would also pass if this message were absent:
    // find would then return the end, which lies after everything.
    ASSERT_EQ(1, count("MOM_WHOAREYOU_0"));
    // The question's id comes after the list has returned.
    EXPECT_LT(std::find(messages.names.begin(), messages.names.end(), "mom_next_question"),
              std::find(messages.names.begin(), messages.names.end(), "MOM_WHOAREYOU_0"));
    EXPECT_EQ(MomGizmo::STATE_CHOOSING, mom->getMomState());
    // Asking has moved the first topic on to its follow-up, and the list that returns is filled
    // with the new offer.
    EXPECT_EQ((Ids{"MOM_WHOAREYOU_1", "MOM_COOKIES_0", "MOM_DESTROY_0"}), offered());
}

TEST_F(MomGizmoTest, ShowingStopsTheLevelAndSwapsItsMusicForTheMachinesClosingSwapsBack) {
    auto ownedTerminal = std::make_unique<Dez::ButtonGizmo>("pterminalbutton", 1.0f, nullptr, nullptr, nullptr, nullptr,
                                                            nullptr, nullptr, nullptr, nullptr);
    // The scene takes ownership of the button, so a plain pointer is kept to watch it being
    // disabled and enabled again.
    Dez::ButtonGizmo* terminal = ownedTerminal.get();
    scene->addObject(std::move(ownedTerminal));
    // Forgets the sounds of the level's own start, so that the checks below see only what showing
    // causes.
    env.sounds().calls.clear();
    showThroughModel();
    EXPECT_TRUE(paused());
    EXPECT_FALSE(terminal->isEnabled());
    EXPECT_TRUE(soundCall("play", "startup"));
    EXPECT_TRUE(soundCall("fadeout", "mom"));
    EXPECT_TRUE(soundCall("fadein", "mom_music"));

    // Without this, the fade-in of "mom_music" from showing would match the search for "mom" below
    // and hide whether the level's music has returned yet.
    env.sounds().calls.clear();
    model->setMomVisible(false);
    EXPECT_FALSE(paused());
    EXPECT_TRUE(terminal->isEnabled());
    EXPECT_FALSE(scene->containsObject(model->getMomGizmo()));
    EXPECT_TRUE(soundCall("fadeout", "mom_music"));
    EXPECT_FALSE(soundCall("fadein", "mom"));
    updates(1);  // the level's music returns through the flow's queue
    EXPECT_TRUE(soundCall("fadein", "mom"));
}

TEST_F(MomGizmoTest, HidingWhatIsNotShownLeavesAnotherPauseInPlace) {
    rez->getController()->pause();  // a dialog's
    model->setMomVisible(false);    // never made
    EXPECT_TRUE(paused());
    // Followed as a count, the dialog's pause makes one and showing makes two. The first hide goes
    // back to one, and the second must not take it to zero, as that pause belongs to the dialog.
    showThroughModel();
    model->setMomVisible(false);
    model->setMomVisible(false);  // made, but no longer shown
    EXPECT_TRUE(paused());
    rez->getController()->resume();
    EXPECT_FALSE(paused());
}

TEST_F(MomGizmoTest, ALevelCopyMadeWhileItShowsHoldsNoneOfIt) {
    MomGizmo* mom = showThroughModel();
    at(3.0f);
    // Makes sure the parts are really in the scene before copying; otherwise finding none in the
    // copy would prove nothing.
    ASSERT_TRUE(scene->containsObject(mom->getQuestionList()));
    std::unique_ptr<LevelModel> copy = LevelFactory::instance()->cloneLevel(level);
    ASSERT_NE(nullptr, copy);
    for (Dez::SceneObject* object : copy->getScene()->getObjects()) {
        EXPECT_EQ(nullptr, dynamic_cast<MomGizmo*>(object));
        EXPECT_EQ(nullptr, dynamic_cast<Dez::DroplistGizmo*>(object));
        for (const char* part : {"theMOM", "xbutton", "askbutton", "mom_fade"}) EXPECT_NE(part, object->getId());
    }
}

TEST_F(MomGizmoTest, TheModelTakesItOutOfALevelThatGoesAndKeepsItForTheNext) {
    MomGizmo* mom = showThroughModel();
    at(3.0f);
    LevelModel* next = playLevel("Other");
    ASSERT_NE(nullptr, next);
    ASSERT_EQ("Other", LevelFactory::instance()->getId(next));
    EXPECT_EQ(mom, model->getMomGizmo());
    // The gizmo outlives the level it was shown in, so it must let go of that scene. Leaving also
    // lifts the pause, or the next level would start stopped.
    EXPECT_EQ(nullptr, mom->getScene());
    EXPECT_FALSE(paused());
    // Shown again at shutdown: the game's end deletes it once.
    model->setMomVisible(true);
    EXPECT_EQ(next->getScene(), mom->getScene());
}

TEST_F(MomGizmoTest, FramesShowTheSplashThenTheFlareWindowBlinksBrandAndTurningLoader) {
    MomGizmo* mom = showThroughModel();
    EXPECT_EQ((Ids{"splash"}), frameAt(1.0f));
    // Only what the gizmo itself draws appears here, from back to front; the list, the buttons and
    // the flare objects in the scene draw themselves.
    EXPECT_EQ((Ids{"flare", "window", "brand"}), frameAt(2.9f));

    // A blink lasts a tenth of a second and comes 5 to 15 seconds apart.
    float firstBlink = -1.0f;
    float lastBlink = -1.0f;
    // Steps of 0.02 seconds cannot jump over a blink of a tenth. The first blink is due within 18
    // seconds of showing, so 20 leaves room, and the loop goes on for half a second after the last
    // blink frame to catch one that lasts too long.
    for (float t = 3.0f; t < 20.0f && (firstBlink < 0.0f || lastBlink >= t - 0.5f); t += 0.02f) {
        const Ids frame = frameAt(t);
        if (frame == Ids{"flare", "window", "eyelid", "eyelid", "brand"}) {
            if (firstBlink < 0.0f) firstBlink = t;
            lastBlink = t;
        } else {
            EXPECT_EQ((Ids{"flare", "window", "brand"}), frame) << "at " << t;
        }
    }
    ASSERT_GE(firstBlink, 3.0f + 5.0f - 0.05f);
    EXPECT_LE(firstBlink, 3.0f + 15.0f);
    EXPECT_LE(lastBlink - firstBlink, 0.1f + 1e-3f);

    Dez::DroplistGizmo* list = mom->getQuestionList();
    list->setExtended(true);
    // Waits out the list's guard time, or the pick would be refused.
    env.advanceTime(0.6f);
    ASSERT_TRUE(list->setSelectedItem(list->getItem(0)));
    const float thinking = env.getTime() - shownAt;
    std::vector<glm::mat4> loaderTurns;
    // Both moments lie before the earliest possible answer, 0.1 seconds after asking, so the
    // loader is still on screen. Their transforms must differ, which shows that it turns with the
    // clock.
    for (float dt : {0.0f, 0.05f}) {
        env.recording().clear();
        at(thinking + dt);
        const auto draws = env.recording().draws();
        ASSERT_EQ(3u, draws.size());
        EXPECT_EQ("/loading", draws.back().text);
        loaderTurns.push_back(draws.back().transform);
    }
    EXPECT_NE(loaderTurns[0], loaderTurns[1]);
}

// The level's messages, as its terminal, the machine's X and its answers send them.
TEST_F(MomGizmoTest, TheLevelShowsTheMachineOrAsksForABallNearTheTerminal) {
    // In place before the first message, so that the complaint about the absent "runmom" object is
    // caught.
    LogCapture log;
    send("showmom");  // no "runmom" in this level
    EXPECT_TRUE(log.contains("runmom"));
    EXPECT_NE(nullptr, scene->getObjectById("comecloserpopup"));
    EXPECT_EQ(nullptr, model->getMomGizmo());
    send("hidecomecloserpopup");
    EXPECT_EQ(nullptr, scene->getObjectById("comecloserpopup"));

    // Now the spot exists, so the next refusal can only come from there being no ball near it.
    auto spot = std::make_unique<Dez::SceneObject>("runmom", 0.0f);
    scene->addObject(std::move(spot));
    send("showmom");  // the level has no ball at all
    EXPECT_NE(nullptr, scene->getObjectById("comecloserpopup"));
    send("hidecomecloserpopup");

    send("hidemom");  // nothing shown: nothing happens
    EXPECT_FALSE(paused());
    showThroughModel();
    send("hidemom");
    EXPECT_FALSE(scene->containsObject(model->getMomGizmo()));
    EXPECT_FALSE(paused());

    showThroughModel();
    // Sends the id that a finished answer would send, without playing the dialogue. Besides hiding
    // the machine, this one also turns the mice buttons off.
    send("MOM_DESTROY_11");
    EXPECT_FALSE(scene->containsObject(model->getMomGizmo()));
    EXPECT_FALSE(rez->getMiceButtonsEnabled());
}

struct AskButtonCase {
    const char* language;
    float scale;      // times the camera's base zoom
    float textScale;  // times the base zoom; 0 keeps the button's own
};

class MomAskButtonTest : public MomGizmoTest, public testing::WithParamInterface<AskButtonCase> {};

TEST_P(MomAskButtonTest, TheAskButtonGrowsForJapanese) {
    const float z = model->getCamera()->getBaseZoom();
    // Declared before the gizmo, so it is destroyed after it.
    Dez::ResourceManager localised(&loader, nullptr, GetParam().language, "");
    // The localised manager is in force only while the gizmo is constructed, so the scales checked
    // below must have been settled by then.
    env.setResourceManager(&localised);
    MomGizmo mom("theMOM");
    env.setResourceManager(resources.get());
    EXPECT_FLOAT_EQ(GetParam().scale * z, mom.getAskButton()->getScale().x);
    // A text scale of 0 expects the plain 1.0, not multiplied by the zoom; the "jp" case expects
    // 1.1 times the base zoom.
    EXPECT_FLOAT_EQ(GetParam().textScale > 0.0f ? GetParam().textScale * z : 1.0f,
                    mom.getAskButton()->getTextScale());
}

INSTANTIATE_TEST_SUITE_P(Languages, MomAskButtonTest,
                         testing::Values(AskButtonCase{"", 0.7f, 0.0f}, AskButtonCase{"jp", 0.75f, 1.1f}));

}  // namespace
