// The child elements of level files: balls, strands, the exit, goals, the
// pipe, fires, effects, signs and sounds, and what a damaged file leaves out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/balls/BallFactory.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/effects/EffectsFactory.h"
#include "game/level/EndCriteria.h"
#include "game/level/Fire.h"
#include "game/level/HeightGoalLine.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/level/Pipe.h"
#include "game/level/SignPost.h"
#include "physics/World.h"
#include "support/BallTestSupport.h"
#include "support/GameFlowFixture.h"
#include "support/LevelTestSupport.h"
#include "support/LogCapture.h"

namespace {

using leveltest::levelXml;

// Level elements name ball types, effects and images, so this fixture provides a small set of each
// before a test loads its level. A name outside that set is then certain to be unknown, which the
// damaged elements below depend on.
class LevelFileTest : public GameFlowFixture {
protected:
    LevelFactory& factory() { return *LevelFactory::instance(); }

    void SetUp() override {
        BallFactory::init(rez->getTickClock());
        leveltest::writeBallTypes(env);
        balltest::useTestEffects(env, rez->getTickClock());
        // Prefix and id join to IMAGE_SIGN, the name the signposts use. The file only declares the
        // group, so it is parsed first and then loaded by the group's id.
        env.write("images.xml",
                  "<list><resources id='level_images'><SetDefaults path='images/' idprefix='IMAGE_'/>"
                  "<image id='SIGN' path='sign'/></resources></list>");
        resources->parseResourceFile("images.xml", nullptr);
        resources->loadResourceGroup("level_images");
    }
    void TearDown() override {
        // Rez goes first, so that what it still holds is gone before the effects and ball types
        // are.
        Rez::destroy();
        EffectsFactory::destroy();
        BallFactory::destroy();
    }

    // Signs are counted among the scene's objects by their dynamic type, since they sit there
    // mixed with every other kind of object.
    int signCount(LevelModel& level) {
        int count = 0;
        for (Dez::SceneObject* object : level.getScene()->getObjects()) {
            if (dynamic_cast<SignPost*>(object)) ++count;
        }
        return count;
    }
};

TEST_F(LevelFileTest, BallsAndStrandsArePlacedAndJoined) {
    std::unique_ptr<LevelModel> level =
        loadLevel("Joined", levelXml("<BallInstance type='Walker' id='a' x='10' y='20' angle='90'/>"
                                     "<BallInstance type='Walker' id='b' x='60' y='20' discovered='false'/>"
                                     "<BallInstance type='Stone' id='s' x='0' y='-100'/>"
                                     "<Strand gb1='a' gb2='b'/><Strand gb1='s' gb2='a'/>"));
    ASSERT_EQ(level->getMubBallCount(), 3);
    // Balls keep the order of the file: a is 0, b is 1 and s is 2. The checks below rely on these
    // indices.
    MubBall* a = level->getMubBall(0);
    EXPECT_EQ(a->getPosition().x, 10.0f);
    // The file gives degrees and the ball holds radians, so 90 becomes about 1.5708; the tolerance
    // covers the rounding of the conversion.
    EXPECT_NEAR(a->getRotation(), 3.1415927f / 2, 1e-5);
    // Ball a does not mention "discovered" and counts as discovered; only b, which says false, is
    // not.
    EXPECT_TRUE(a->isDiscovered());
    EXPECT_FALSE(level->getMubBall(1)->isDiscovered());
    ASSERT_EQ(level->getMubStrandCount(), 2);
    // The stone has no strand image: the strand takes the walker's type.
    MubStrand* toStone = level->getMubStrand(1);
    // The order of the ends is kept too: gb1 is ball 0 of the strand, even where the strand's type
    // comes from the other end.
    EXPECT_EQ(toStone->getBall0(), level->getMubBall(2));
    EXPECT_EQ(toStone->getTemplate()->name, "Walker");
    // Nothing in the file sets this state; being joined by a strand does.
    EXPECT_EQ(a->getState(), MubBall::attached);
    EXPECT_TRUE(level->getMubBall(2)->isAttached());
    factory().unloadLevel(std::move(level));
}

TEST_F(LevelFileTest, TheExitGoalsAndFirstPipeComeFromTheFile) {
    std::unique_ptr<LevelModel> level = loadLevel(
        "Goals", levelXml("<levelexit pos='100.7, 50' radius='60' filter='Walker'/>"
                          "<targetheight y='300'/><endonnogeom/><endonmessage id='done' delay='2'/>"
                          "<endoncollision id1='x' id2='y'/>"
                          "<pipe><Vertex x='100' y='50'/><Vertex x='100' y='300'/></pipe>"
                          "<pipe type='OTHER'><Vertex x='0' y='0'/><Vertex x='0' y='10'/></pipe>"
                          "<fire x='5' y='6' radius='30' particles='flame'/><particles id='glow' depth='2'/>"
                          "<music id='SOUND_LEVEL_PLAIN'/><loopsound id='SOUND_LEVEL_LOOP'/>",
                          "ballsrequired='3'"));
    LevelExit* exit = level->getExit();
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->getPosition().x, 100.0f);  // "pos" holds integers
    EXPECT_EQ(exit->getPosition().y, 50.0f);
    EXPECT_EQ(exit->radius, 60.0f);
    EXPECT_TRUE(exit->isSelective());
    // No element in the text above names these three, so the loader has to supply them itself.
    EXPECT_NE(level->getSuckEffect(), nullptr);
    EXPECT_FALSE(level->getExitForceField() == nullptr);
    ASSERT_NE(level->getCollectedGizmo(), nullptr);
    // The four goals are kept side by side, in the order of the file, and a later one does not
    // replace an earlier one.
    ASSERT_EQ(level->getEndCriteriaCount(), 4);
    const std::string kinds[] = {"height", "nogeom", "message", "collision"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(level->getEndCriteria(i)->getKind(), kinds[i]);
    ASSERT_NE(level->getPipe(), nullptr);
    EXPECT_EQ(level->getPipe()->getType(), "NORMAL");  // the second pipe has no effect
    ASSERT_EQ(level->getFireCount(), 1);
    EXPECT_NE(level->getFire(0)->getFlame(), nullptr);
    // The point lies 25 to the right of the fire at 5, 6, within its radius of 30.
    EXPECT_TRUE(level->getFire(0)->contains(RozAva::Vector2(30, 6), 0));
    EXPECT_EQ(level->getMusicId(), "SOUND_LEVEL_PLAIN");
    EXPECT_NE(level->loopSound, nullptr);
    // The height goal shows as its line, which an undo copy keeps.
    std::unique_ptr<LevelModel> copy = factory().cloneLevel(level.get());
    // Comparing the whole list demands exactly one line at 300 in each model: a copy that lost its
    // line fails, and so does one that drew it twice.
    for (LevelModel* model : {level.get(), copy.get()}) {
        std::vector<float> heights;
        for (Dez::SceneObject* object : model->getScene()->getObjects())
            if (auto* line = dynamic_cast<HeightGoalLine*>(object)) heights.push_back(line->getHeight());
        EXPECT_EQ(heights, std::vector<float>{300.0f});
    }
    factory().unloadLevel(std::move(copy));
    factory().unloadLevel(std::move(level));
}

TEST_F(LevelFileTest, SignsAreNamedAtRandomAndSplitIntoPages) {
    std::unique_ptr<LevelModel> level = loadLevel("Signs", levelXml("<signpost image='IMAGE_SIGN' text='SIGN_TEXT' alpha='3'/>"));
    // Has to stop the test when there is no sign, because the pointer found below is used without
    // a check.
    ASSERT_EQ(signCount(*level), 1);
    SignPost* sign = nullptr;
    for (Dez::SceneObject* object : level->getScene()->getObjects()) {
        if (auto* found = dynamic_cast<SignPost*>(object)) sign = found;
    }
    // Only the start of the id can be checked, as the rest is random. Searching backwards from
    // position 0 finds a match at the very beginning or none.
    EXPECT_EQ(sign->getId().rfind("signpost", 0), 0u);
    // The element names no particles, so this is the default.
    EXPECT_EQ(sign->getParticlesName(), "signpostAlert");
    EXPECT_TRUE(sign->isPulsing());

    struct Pages {
        const char* text;
        std::vector<std::string> pages;
    };
    // Empty pieces are dropped wherever they stand, at the start, in the middle or at the end:
    // "one||two|" has four pieces and gives two pages. An empty text gives no page at all, not one
    // blank page.
    const Pages cases[] = {{"one||two|", {"one", "two"}}, {"|one", {"one"}}, {"one", {"one"}}, {"", {}}};
    for (const Pages& c : cases) {
        // Built directly, past the level file, so that the splitting is tested on exactly this
        // text.
        SignPost made(*level, "s", 0, nullptr, 0, 1, 1, 255, -1, Dez::UString(c.text), "", false);
        std::vector<std::string> pages;
        for (const Dez::UString& page : made.getPages()) pages.push_back(page.toUtf8());
        EXPECT_EQ(pages, c.pages) << c.text;
    }
    factory().unloadLevel(std::move(level));
}

// Each damaged element is logged and left out; the rest of the file loads.
TEST_F(LevelFileTest, DamagedElementsAreSkippedWithALogLine) {
    struct Case {
        const char* element;
        const char* logged;
    };
    // The names w, s and s2 are the intact balls defined below, so each strand fails for one
    // reason only. A strand from s to s2 has a Stone at both ends and finds no image, where a
    // Stone and a Walker would do.
    const Case cases[] = {
        {"<BallInstance id='x'/>", "has no \"type\""},
        {"<BallInstance type='Walker'/>", "has no \"id\""},
        {"<BallInstance type='Nobody' id='x'/>", "no ball of type \"Nobody\""},
        {"<BallInstance type='../Walker' id='x'/>", "no ball of type \"../Walker\""},
        {"<Strand gb1='w'/>", "has no \"gb2\""},
        {"<Strand gb1='w' gb2='later'/>", "names a ball no earlier BallInstance made"},
        {"<Strand gb1='w' gb2='w'/>", "joins a ball to itself"},
        {"<Strand gb1='s' gb2='s2'/>", "neither ball type of the strand has a strand image"},
        {"<levelexit radius='5'/>", "has no \"pos\""},
        {"<levelexit pos='12'/>", "\"pos\" needs two integers"},
        {"<targetheight/>", "has no \"y\""},
        {"<endonmessage delay='1'/>", "has no \"id\""},
        {"<endoncollision id1='a'/>", "has no \"id2\""},
        {"<loopsound/>", "has no \"id\""},
        {"<loopsound id='SOUND_NOWHERE'/>", "no sound \"SOUND_NOWHERE\""},
        {"<particles id='nothing'/>", "no particle effect \"nothing\""},
        {"<particles/>", "has no \"id\""},
        {"<signpost text='SIGN_TEXT'/>", "has no \"image\""},
        {"<signpost image='IMAGE_NONE' text='T'/>", "no image \"IMAGE_NONE\""},
        {"<pipe><Vertex x='1' y='1'/></pipe>", "a pipe needs two points at least"},
        {"<pipe type='../x'><Vertex/><Vertex y='5'/></pipe>", "cannot name an image"},
        {"<fire particles='nothing'/>", "no particle effect 'nothing'"},
    };
    // These three stand before the damaged element and a fourth ball follows it. That last one
    // proves that loading went on, and it makes "later" a name that exists in the file but not yet
    // when the strand is read.
    const std::string whole = "<BallInstance type='Walker' id='w'/><BallInstance type='Stone' id='s'/>"
                              "<BallInstance type='Stone' id='s2' x='200'/>";
    for (const Case& c : cases) {
        LogCapture log;
        std::unique_ptr<LevelModel> level = loadLevel("Damaged", levelXml(whole + c.element + "<BallInstance type='Walker' id='later'/>"));
        EXPECT_TRUE(log.contains(c.logged)) << c.element;
        // Four means that the intact balls are all there and that no damaged BallInstance became a
        // fifth.
        EXPECT_EQ(level->getMubBallCount(), 4) << c.element;
        // The same checks run for every case, so an element must also leave no trace of another
        // kind. Fires and particle effects are not counted here; for those the log line is the
        // whole test.
        EXPECT_EQ(level->getMubStrandCount(), 0) << c.element;
        EXPECT_EQ(level->getExit(), nullptr) << c.element;
        EXPECT_EQ(level->getEndCriteriaCount(), 0) << c.element;
        EXPECT_EQ(level->getPipe(), nullptr) << c.element;
        EXPECT_EQ(level->loopSound, nullptr) << c.element;
        EXPECT_EQ(signCount(*level), 0) << c.element;
        // A strand refused halfway could leave one of its balls marked as attached without
        // anything holding it.
        for (int i = 0; i < level->getMubBallCount(); ++i) EXPECT_NE(level->getMubBall(i)->getState(), MubBall::attached);
        factory().unloadLevel(std::move(level));
    }
}

TEST_F(LevelFileTest, AnExitWithoutAPipeIsLogged) {
    LogCapture log;
    // The element itself is complete, so what is logged concerns the level as a whole. A pipe may
    // stand after the exit, as in the goals test above.
    std::unique_ptr<LevelModel> level = loadLevel("Open", levelXml("<levelexit pos='0,0' radius='50'/>"));
    EXPECT_TRUE(log.contains("the exit has no pipe"));
    factory().unloadLevel(std::move(level));
}

TEST_F(LevelFileTest, TruncatedAndRootlessFilesGiveTheSceneAloneAndTellThePlayer) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"<level ballsrequired='4'>\n<BallInstance type='Walker' id='a'", "Error parsing Element. (line 2)"},
        {"", "Error document empty."},
        {"<!-- nothing -->", "no root element"},
        {"\xff\xfe<level/>", "the text is not UTF-8"},
    };
    // Written once and left intact while the loop replaces the level text under the same id, so a
    // scene can be expected every time.
    env.write("res/levels/Cut/Cut.scene", "<scene/>");
    for (const auto& [text, reason] : cases) {
        LogCapture log;
        // Has to start before the load and is ended by the call that fetches the text. Comparing
        // all of it also rules out a second message.
        testing::internal::CaptureStderr();
        std::unique_ptr<LevelModel> level = loadLevel("Cut", text);
        // One line on standard error, though the debug log is not shown.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("Kezmire: the level file res/levels/Cut/Cut.level could not be read: ") + reason + "\n");
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(log.contains("unreadable")) << text;
        EXPECT_EQ(level->getMubBallCount(), 0);
        // The first text asks for 4 before it breaks off, but attributes read before the damage
        // are not applied either.
        EXPECT_EQ(level->ballsRequired, 1);
        EXPECT_NE(level->getScene(), nullptr);
        factory().unloadLevel(std::move(level));
    }
}

}  // namespace
