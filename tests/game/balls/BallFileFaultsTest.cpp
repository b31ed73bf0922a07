// Damaged and hostile ball files: each loads what it can, logs, and never
// hands a bad value on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/balls/BallFactory.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "support/BallTestSupport.h"
#include "support/LogCapture.h"
#include "support/ResourceFolderEnvironment.h"

namespace {

using Strings = std::vector<std::string>;

// The factory is a singleton, so each test starts it in SetUp and destroys it in TearDown, and no
// template or remembered refusal passes to the next test. The environment is a member, so its
// files exist before the factory starts and outlive its end.
class BallFileFaultsTest : public testing::Test {
protected:
    void SetUp() override { BallFactory::init(balltest::stillClock()); }
    void TearDown() override { BallFactory::destroy(); }

    // A ball file (a <ball> element with the given attributes and children
    // unless the text starts with "<") and an empty resource group.
    void writeType(const std::string& type, const std::string& ball) {
        // The wrapper does not close the start tag, so the text passed in must hold the closing
        // bracket itself, after the last attribute and before any child. Text that begins with an
        // opening bracket is written unchanged, which lets a case supply a broken or empty
        // document.
        std::string text = !ball.empty() && ball[0] == '<' ? ball : "<ball " + ball + "</ball>";
        env.write("res/balls/" + type + "/balls.xml", text);
        env.write("res/balls/" + type + "/resources.xml",
                  "<ResourceManifest><resources id=\"ball_" + type + "\"/></ResourceManifest>");
    }
    BallTemplate* get(const std::string& type) { return BallFactory::instance()->getTemplate(type); }

    ResourceFolderEnvironment env;
};

// A file the type cannot come from gives no template and one log line that
// names the file and what is wrong with it.
TEST_F(BallFileFaultsTest, FilesThatCannotMakeATypeAreRefusedWithOneLine) {
    // The start tag is left open so that a case can add attributes before closing it. These three
    // are enough for a type, so a refusal comes from what the case adds.
    const char* base = R"(name="T" shape="circle,30" mass="5")";
    struct Case {
        std::string ball;  // "" for no file
        const char* problem;
    } cases[] = {
        {"", "cannot be read"},
        {"<!-- nothing -->", "holds no ball element"},
        {R"(<ball name="T" shape=)", "cannot be read"},
        {R"(shape="circle,30" mass="5">)", "\"name\""},
        {R"(name="T" mass="5">)", "\"shape\""},
        {R"(name="T" shape="triangle,30">)", "\"shape\"=\"triangle,30\""},
        {R"(name="T" shape="circle">)", "\"shape\"=\"circle\""},
        {R"(name="T" shape="circle,0">)", "\"shape\"=\"circle,0\""},
        {R"(name="T" shape="rectangle,20,-4">)", "\"shape\"=\"rectangle,20,-4\""},
        {R"(name="T" shape="rectangle,20">)", "\"shape\"=\"rectangle,20\""},
        {std::string(base) + R"( contains="2,Filling" popparticles="burst">)", "\"popsound\""},
        {std::string(base) + R"( contains="2,Filling" popsound="POP">)", "\"popparticles\""},
        {std::string(base) + R"(><strand image="S" inactiveimage="I"/>)", "\"type\" of <strand>"},
        {std::string(base) + R"(><strand type="spring" inactiveimage="I"/>)", "\"image\" of <strand>"},
        {std::string(base) + R"(><strand type="rope" image="S"/>)", "\"inactiveimage\" of <strand>"},
        {std::string(base) + R"(><marker detach="D"/>)", "\"drag\" of <marker>"},
        {std::string(base) + R"(><marker drag="D"/>)", "\"detach\" of <marker>"},
        {std::string(base) + R"(><sound id="S"/>)", "\"event\" of <sound>"},
        {std::string(base) + R"(><sound event="drop" id=" , "/>)", "\"id\" of <sound>"},
        {std::string(base) + R"(><splat/>)", "\"image\" of <splat>"},
        {std::string(base) + R"(><particles states="attached"/>)", "\"id\" of <particles>"},
        {std::string(base) + R"(><particles id="glow"/>)", "\"states\" of <particles>"},
        {std::string(base) + R"(><part image="B" x="0" y="0"/>)", "\"name\" of <part>"},
        {std::string(base) + R"(><part name="body" x="0" y="0"/>)", "\"image\" of <part>"},
        {std::string(base) + R"(><part name="body" image="B" y="0"/>)", "\"x\" of <part>"},
        {std::string(base) + R"(><part name="body" image="B" x="0" y=""/>)", "\"y\" of <part>"},
        {std::string(base) + R"(><part name="eye" image="E" x="0" y="0" eye="true"/>)", "\"pupil\" of <part>"},
        {std::string(base) + R"(><sinanim state="walking" type="scale"/>)", "\"part\" of <sinanim>"},
        {std::string(base) + R"(><sinvariance><sinanim part="body" type="scale"/></sinvariance>)",
         "\"state\" of <sinanim>"},
        {std::string(base) + R"(><sinanim part="body" state="walking"/>)", "\"type\" of <sinanim>"},
    };
    for (const Case& c : cases) {
        // The cases share the type name T, and a factory remembers a refusal instead of reading
        // the file again. With one factory for the whole table, a case could get the answer to an
        // earlier one.
        BallFactory::destroy();
        BallFactory::init(balltest::stillClock());
        if (!c.ball.empty()) writeType("T", c.ball);
        LogCapture log;
        EXPECT_EQ(get("T"), nullptr) << c.ball;
        ASSERT_EQ(log.lines().size(), 1u) << c.ball;
        EXPECT_NE(log.lines()[0].find("res/balls/T/balls.xml"), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.problem), std::string::npos) << log.lines()[0];
        // A refused type must not leave its resource group loaded, since there is no template that
        // would use it.
        EXPECT_TRUE(env.loadedGroups().empty());
        // A ball file left behind would be read by a following case that writes none. Where no
        // file was written the removal fails, and its result is ignored.
        std::remove(env.data().file("res/balls/T/balls.xml").c_str());
    }
}

// The type name becomes a folder in the path res/balls/NAME/balls.xml, so dots and slashes could
// lead to another folder. The expected log line is about the name, not about a file that cannot be
// read.
TEST_F(BallFileFaultsTest, TypeNamesOutsideLettersDigitsAndUnderscoreAreRefused) {
    writeType("Good_1", R"(name="Good_1" shape="circle,30" mass="5">)");
    EXPECT_NE(get("Good_1"), nullptr);
    // The name ../balls/Good_1 leads to the readable file written above, so a failed read cannot
    // be what refuses it. The list also covers the empty name, a trailing line break and a letter
    // outside ASCII.
    for (const char* name : {"", "..", "../balls/Good_1", "a/b", "Tower-1", "x.y", "T\n", "Ü"}) {
        LogCapture log;
        EXPECT_EQ(get(name), nullptr) << name;
        EXPECT_TRUE(log.contains("refused: a type name holds only letters, digits and '_'")) << name;
    }
}

// Balls in play point at a loaded template: a file that names another type
// must never replace it, and is not read again on every request.
TEST_F(BallFileFaultsTest, AFileNamingAnotherTypeIsRefusedOnceAndForAll) {
    writeType("Other", R"(name="Other" shape="circle,30" mass="5">)");
    writeType("Wrong", R"(name="Other" shape="circle,90" mass="50">)");
    BallTemplate* other = get("Other");
    ASSERT_NE(other, nullptr);

    LogCapture log;
    EXPECT_EQ(get("Wrong"), nullptr);
    EXPECT_TRUE(log.contains("res/balls/Wrong/balls.xml names the type \"Other\", not \"Wrong\": refused"));
    EXPECT_EQ(get("Other"), other);
    EXPECT_EQ(other->sizeX, 30);

    log.clear();
    EXPECT_EQ(get("Wrong"), nullptr);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(env.loadedGroups(), Strings({"ball_Other"}));
}

// A ball is made together with its contents, so a type that contains itself, directly or through
// others, would never be finished. The contents list holds pairs of count and type:
// 2,SelfPop,1,Seed loses its first pair and keeps Seed.
TEST_F(BallFileFaultsTest, ContentsThatLeadBackToTheirTypeAreDropped) {
    // A type with contents is refused unless it has both a pop sound and pop particles, so the
    // types with contents here need the two attributes to load at all.
    const char* pop = R"(popsound="POP" popparticles="burst")";
    writeType("SelfPop", std::string(R"(name="SelfPop" shape="circle,30" mass="5" contains="2,SelfPop,1,Seed" )") +
                             pop + ">");
    writeType("Seed", R"(name="Seed" shape="circle,10" mass="1">)");
    writeType("LoopA", std::string(R"(name="LoopA" shape="circle,30" mass="5" contains="1,LoopB" )") + pop + ">");
    writeType("LoopB", std::string(R"(name="LoopB" shape="circle,30" mass="5" contains="1,LoopC" )") + pop + ">");
    writeType("LoopC", std::string(R"(name="LoopC" shape="circle,30" mass="5" contains="4,LoopA" )") + pop + ">");

    LogCapture log;
    BallTemplate* self = get("SelfPop");
    EXPECT_EQ(self->contentsTypes, Strings({"Seed"}));
    EXPECT_TRUE(log.contains("ball type SelfPop: its contents \"SelfPop\" lead back to it and are dropped"));

    // LoopA contains LoopB, LoopB contains LoopC and LoopC contains LoopA. Which link is cut
    // depends on where loading notices the ring, so the test counts links and does not name one.
    BallTemplate* a = get("LoopA");
    ASSERT_NE(a, nullptr);
    // Somewhere along the ring one link is cut, and only one.
    int links = 0;
    for (const char* type : {"LoopA", "LoopB", "LoopC"}) links += int(get(type)->contentsTypes.size());
    EXPECT_EQ(links, 2);
    // The capture spans both halves of the test: one line for SelfPop and one for the ring.
    EXPECT_EQ(log.count("lead back to it"), 2);
}

// A missing or negative mass becomes 1, and a tower or drag mass that is not above zero falls back
// to the mass. A static type may weigh 0 without a log line, since it has no moving body. A rigid
// strand's mass is cut to a whole number and replaces the ball's mass alone: 2.99 gives 2 while
// tower and drag mass stay 6, and 0.5 or -3 changes nothing but adds one log line.
TEST_F(BallFileFaultsTest, NoMassAtOrBelowZeroReachesAMovingBody) {
    struct Case {
        const char* attributes;
        const char* child;
        int mass, towermass, dragmass;
        int logLines;
    } cases[] = {
        {"", "", 1, 1, 1, 1},
        {R"(mass="-4")", "", 1, 1, 1, 1},
        {R"(mass="6" towermass="0" dragmass="-5")", "", 6, 6, 6, 2},
        {R"(static="true")", "", 0, 0, 0, 0},
        {R"(mass="6")", R"(<strand type="rigid" image="S" inactiveimage="I" mass="0.5"/>)", 6, 6, 6, 1},
        {R"(mass="6")", R"(<strand type="rigid" image="S" inactiveimage="I" mass="-3"/>)", 6, 6, 6, 1},
        {R"(mass="6")", R"(<strand type="rigid" image="S" inactiveimage="I"/>)", 6, 6, 6, 0},
        {R"(mass="6")", R"(<strand type="rigid" image="S" inactiveimage="I" mass="2.99"/>)", 2, 6, 6, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string type = "M" + std::to_string(n++);
        writeType(type, "name=\"" + type + "\" shape=\"circle,30\" " + c.attributes + ">" + c.child);
        LogCapture log;
        BallTemplate* t = get(type);
        ASSERT_NE(t, nullptr) << c.attributes;
        EXPECT_EQ(t->mass, c.mass) << c.attributes << c.child;
        EXPECT_EQ(t->towermass, c.towermass) << c.attributes;
        EXPECT_EQ(t->dragmass, c.dragmass) << c.attributes;
        EXPECT_EQ(int(log.lines().size()), c.logLines) << c.attributes << c.child;
    }
}

// Loads what it can: the damaged piece is skipped or keeps its default, with
// one log line, and the rest of the file still counts.
TEST_F(BallFileFaultsTest, DamagedValuesAreSkippedOrKeepTheirDefaults) {
    // Builds the list S1,S2 up to S17, one more than the 16 sounds an event keeps, so S16 must be
    // the last to survive.
    std::string seventeen = "S1";
    for (int i = 2; i <= 17; ++i) seventeen += ",S" + std::to_string(i);
    struct Case {
        std::string attributes;
        std::string children;
        const char* logged;
        std::function<void(const BallTemplate&)> check;
    } cases[] = {
        {R"(statescales="attached,1.5,flying,2,tank,nan,pipe,0.5")", "", "\"flying 2\" skipped",
         [](const BallTemplate& t) {
             // The list holds pairs of state and scale. Skipping flying must take its number 2
             // along, or the pairs behind it would shift; pipe still gets 0.5, and tank keeps 1
             // because nan is not a scale.
             EXPECT_EQ(t.stateScales[MubBall::attached], 1.5f);
             EXPECT_EQ(t.stateScales[MubBall::tank], 1.0f);
             EXPECT_EQ(t.stateScales[MubBall::pipe], 0.5f);
         }},
        {"", R"(<part name="body" image="B" x="0" y="0" state="walking,hovering,dead"/>)", "\"hovering\" is unknown",
         [](const BallTemplate& t) {
             // Walking is state 0, and the part must show in that state alone. The unknown
             // hovering and the name dead add no other state.
             for (int s = 0; s < BallTemplate::STATE_COUNT; ++s) EXPECT_EQ(t.parts[0]->showsIn(s), s == 0) << s;
         }},
        {"", R"(<particles id="glow" states="attached,bogus"/>)", "state \"bogus\" is unknown",
         [](const BallTemplate& t) {
             EXPECT_TRUE(t.particleEffectAppliesTo(0, MubBall::attached));
             // The unknown name must not be stored as NO_STATE, or this query would answer true.
             EXPECT_FALSE(t.particleEffectAppliesTo(0, BallFactory::NO_STATE));
         }},
        {"", R"(<sinanim part="body" state="attached,flying" type="scale"/>)", "state \"flying\" is unknown",
         [](const BallTemplate& t) {
             EXPECT_EQ(t.sinAnims[0]->getStates(), std::vector<MubBall::State>({MubBall::attached}));
         }},
        {"", "<sound event=\"drop\" id=\"" + seventeen + "\"/>", "names 17 sounds; the first 16 are kept",
         [](const BallTemplate& t) {
             const Strings& drop = t.soundIds.at(MubBall::SOUND_DROP);
             ASSERT_EQ(drop.size(), 16u);
             EXPECT_EQ(drop.back(), "S16");
         }},
        {"", R"(<sound event="squeak" id="SQ"/>)", "\"squeak\" is unknown; its sounds become those of \"throw\"",
         [](const BallTemplate& t) { EXPECT_EQ(t.soundIds.at(MubBall::SOUND_THROW), Strings({"SQ"})); }},
        {"", R"(<strand type="elastic" image="S" inactiveimage="I" maxlen2="100"/>)",
         "strand type \"elastic\" is none of", [](const BallTemplate& t) {
             // The whole strand is dropped, so its maxlen2 of 100 does not reach the template and
             // the default -1 remains.
             EXPECT_EQ(t.strandType, BallTemplate::STRAND_NONE);
             EXPECT_EQ(t.maxlen2, -1);
         }},
        {R"(attenuationselect="0.5,1.2")", "", "\"attenuationselect\"=\"0.5,1.2\"",
         [](const BallTemplate& t) { EXPECT_EQ(t.selectScale->values, std::vector<float>({1.6f, 1.35f})); }},
        {R"(attenuationdrop="0,1,2")", "", "the default curve is kept",
         [](const BallTemplate& t) { EXPECT_EQ(t.dropScale->duration, 0.3f); }},
        {R"(walkspeed="nan")", "", "walkspeed=\"nan\" is not a finite number",
         [](const BallTemplate& t) { EXPECT_EQ(t.walkspeed, 0.0f); }},
        {R"(maxdragforce="1e999")", "", "is not a finite number",
         [](const BallTemplate& t) { EXPECT_EQ(t.maxdragforce, FLT_MAX); }},
        {R"(jump="inf,1")", "", "holds a number that is not finite", [](const BallTemplate& t) {
             // One number that is not finite discards the pair: the 1 in second place is not taken
             // either, and both limits keep their defaults.
             EXPECT_EQ(t.jumpMin, 0.2f);
             EXPECT_EQ(t.jumpMax, 1.8f);
         }},
        {"", R"(<part name="body" image="B" x="5,-5" y="3,1"/>)", "\"x\" lists its maximum before its minimum",
         [](const BallTemplate& t) {
             // Reversed limits are swapped for each axis on its own: 5,-5 becomes -5 to 5, and 3,1
             // becomes 1 to 3.
             EXPECT_EQ(t.parts[0]->xMin, -5);
             EXPECT_EQ(t.parts[0]->xMax, 5);
             EXPECT_EQ(t.parts[0]->yMin, 1);
             EXPECT_EQ(t.parts[0]->yMax, 3);
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string type = "D" + std::to_string(n++);
        writeType(type, "name=\"" + type + "\" shape=\"circle,30\" mass=\"5\" " + c.attributes + ">" + c.children);
        LogCapture log;
        BallTemplate* t = get(type);
        ASSERT_NE(t, nullptr) << c.attributes << c.children;
        EXPECT_TRUE(log.contains(c.logged)) << c.attributes << c.children;
        c.check(*t);
    }
}

// A type whose file is missing makes no ball: asking for one gives null and a
// line naming the type, a ball that should contain two of them holds only
// the contents that could be made, and a ball that spawns it spawns nothing.
TEST_F(BallFileFaultsTest, ATypeWithoutATemplateMakesNoBallAndItsCallersGoOnWithout) {
    writeType("Seed", R"(name="Seed" shape="circle,10" mass="1">)");
    writeType("Husk", R"(name="Husk" shape="circle,30" mass="5" contains="2,Ghost,1,Seed" popsound="POP")"
                      R"( popparticles="burst" spawn="Ghost">)");
    LogCapture log;
    EXPECT_EQ(BallFactory::instance()->create("Ghost"), nullptr);
    EXPECT_TRUE(log.contains("no ball of type \"Ghost\" made"));
    EXPECT_EQ(BallFactory::instance()->create("Ghost", 1, 2, 3, 4), nullptr);

    // The caller owns the ball. It is a local of the test, so it is gone before TearDown destroys
    // the factory that holds its template.
    std::unique_ptr<MubBall> husk = BallFactory::instance()->create("Husk");
    ASSERT_NE(husk, nullptr);
    ASSERT_EQ(husk->getContentsCount(), 1);
    EXPECT_EQ(husk->getContents(0)->getTemplate()->name, "Seed");
    // canSpawn() answers true although Ghost cannot be made, so a caller must still be ready for
    // null from spawn().
    EXPECT_TRUE(husk->canSpawn());
    EXPECT_EQ(husk->spawn(), nullptr);
}

}  // namespace
