// The structure string: the level's balls and strands written as text and
// read back, on our own ball types in a real world, and damaged strings that
// must be read without harm.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "physics/LinearForceField.h"
#include "physics/MaterialFactory.h"
#include "physics/World.h"
#include "support/BallTestSupport.h"
#include "support/LogCapture.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/BuildPaths.h"

namespace {

using RozAva::Vector2;

// Builds a level without a level file: an empty scene with a physics world and downward gravity.
// Gravity keeps free balls moving, so the velocities in a written structure are not all zero.
std::unique_ptr<LevelModel> levelWithWorld() {
    auto level = std::make_unique<LevelModel>(Rez::instance()->getLevelHost(), false);
    SceneFactory::SceneHandle scene(new Dez::Scene("structure", true));
    scene->getSimulation()->add(std::make_unique<ZezuZod::LinearForceField>(ZezuZod::ForceField::FIELD_GRAVITY,
                                                                            Vector2(0, -10.0f), 4.0f, 0.0f, nullptr),
                                "gravity");
    level->setScene(std::move(scene), false, false);
    return level;
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // Empty pieces are kept, so positions in the result match the fields of the text: a::b gives
    // a, an empty piece and b. The text after the last colon is added below, which makes an empty
    // text yield one empty piece.
    for (size_t end; (end = text.find(':', start)) != std::string::npos; start = end + 1)
        pieces.push_back(text.substr(start, end - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

void expectSameStructure(const std::string& a, const std::string& b) {
    const std::vector<std::string> x = split(a), y = split(b);
    ASSERT_EQ(x.size(), y.size()) << a << "\n" << b;
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i] != y[i]) {
            // Pieces that differ must be numbers, since stod throws on a tag or a type name. The
            // tolerance allows one step in the fourth decimal, 0.0001, and a little for rounding.
            EXPECT_NEAR(std::stod(x[i]), std::stod(y[i]), 0.00011) << i << ": " << a << "\n" << b;
        }
    }
}

// Gives each test a level with its own world and a second slot for the level a text is read back
// into. The factories stand before the first level is built and outlast both levels.
class LevelStructureStringTest : public testing::Test {
protected:
    void SetUp() override {
        BallFactory::init(Rez::instance()->getTickClock());
        MaterialFactory::init("properties/materials.xml");
        level = levelWithWorld();
    }
    void TearDown() override {
        // The levels go first, because their balls and strands point to templates owned by
        // BallFactory.
        level.reset();
        other.reset();
        Rez::destroy();
        MaterialFactory::destroy();
        BallFactory::destroy();
    }

    MubBall* ball(const char* type, float x, float y) {
        std::unique_ptr<MubBall> ownedB = BallFactory::instance()->create(type, x, y, 0, 0);
        MubBall* b = ownedB.get();
        EXPECT_NE(b, nullptr) << type;
        level->add(std::move(ownedB));
        return b;
    }
    MubStrand* strand(MubBall* a, MubBall* b) {
        // The strand always uses the Builder template, whatever the balls are. Both balls are in
        // the level already, and are marked attached only once the strand has been added.
        auto* s = new MubStrand(BallFactory::instance()->getTemplate("Builder"), a, b);
        level->add(std::unique_ptr<MubStrand>(s));
        a->setState(MubBall::attached);
        b->setState(MubBall::attached);
        return s;
    }
    // Strands name their balls by place in the level, so this is how the ends of two levels'
    // strands are compared. A ball from elsewhere gives -1.
    static int indexIn(LevelModel& l, MubBall* b) {
        for (int i = 0; i < l.getMubBallCount(); ++i) {
            if (l.getMubBall(i) == b) return i;
        }
        return -1;
    }
    int bodies(LevelModel& l) { return l.getScene()->getSimulation()->getBodyCount(); }

    ResourceFolderEnvironment env{BuildPaths::gameDir()};
    std::unique_ptr<LevelModel> level;
    std::unique_ptr<LevelModel> other;
};

// Made in code so that its strand's constant is the 0.5 of the example.
TEST_F(LevelStructureStringTest, TwoBallsAndAStrandGiveTheExactRecords) {
    auto drained = balltest::makeType("Drained");
    balltest::giveStrand(*drained, BallTemplate::STRAND_SPRING, 40, 160, 160, 0.5f, 0.5f, 100);
    {
        // The balls and the strand point to the template above, which is declared outside this
        // block so that it outlives the level.
        auto made = levelWithWorld();
        EXPECT_EQ(made->deconstitute(), "");
        auto* a = new MubBall("", drained.get(), Rez::instance()->getTickClock());
        a->setPosition(0, 10);
        auto* b = new MubBall("", drained.get(), Rez::instance()->getTickClock());
        b->setPosition(50.5f, 10);
        made->add(std::unique_ptr<MubBall>(a));
        made->add(std::unique_ptr<MubBall>(b));
        // A ball's record holds its type, position and velocity, numbers with two decimals: x 50.5
        // is written 50.50. Records are joined by a colon with none at the end.
        EXPECT_EQ(made->deconstitute(), "b:Drained:0.00:10.00:0.00:0.00:b:Drained:50.50:10.00:0.00:0.00");
        made->add(std::make_unique<MubStrand>(drained.get(), a, b, 0.5f, 50));
        // The strand follows the balls and names them by index, 0 and 1. The constant has four
        // decimals and the length two, and the last field is 0 because no ball sits inside.
        EXPECT_EQ(made->deconstitute(),
                  "b:Drained:0.00:10.00:0.00:0.00:b:Drained:50.50:10.00:0.00:0.00:s:Drained:0:1:0.5000:50.00:0");
    }
}

TEST_F(LevelStructureStringTest, AStructureReadBackStandsWhereItWasWithItsStrandsAndHeldBall) {
    MubBall* leftAnchor = ball("Anchor", 0, 0);
    MubBall* rightAnchor = ball("Anchor", 240, 0);
    MubBall* left = ball("Builder", 80, 0);
    MubBall* right = ball("Builder", 160, 0);
    MubBall* top = ball("Builder", 120, 60);
    ball("Builder", 300, 200);  // free, falling
    for (auto [a, b] : {std::pair{leftAnchor, left}, {left, right}, {right, rightAnchor}, {left, top}, {right, top}})
        strand(a, b);
    // Strand 1 is the one between left and right. The ball put inside it is what the innerBall
    // check below looks for.
    level->carry(level->getMubStrand(1), BallFactory::instance()->create("Builder"));
    for (int i = 0; i < 30; ++i) level->getScene()->getSimulation()->step(1, true);
    ASSERT_GT(std::fabs(top->getVelocity().y), 0.01f);  // still moving, so velocities are written

    const std::string text = level->deconstitute();
    other = levelWithWorld();
    other->reconstitute(text, "");
    ASSERT_EQ(other->getMubBallCount(), level->getMubBallCount());
    ASSERT_EQ(other->getMubStrandCount(), level->getMubStrandCount());
    for (int i = 0; i < level->getMubBallCount(); ++i) {
        MubBall* was = level->getMubBall(i);
        MubBall* is = other->getMubBall(i);
        EXPECT_EQ(is->getTemplate()->name, was->getTemplate()->name);
        // Two decimals are written, so a value read back is off by at most half a step, 0.005.
        EXPECT_NEAR(is->getPosition().x, was->getPosition().x, 0.005f) << i;
        EXPECT_NEAR(is->getPosition().y, was->getPosition().y, 0.005f) << i;
        EXPECT_NEAR(is->getVelocity().x, was->getVelocity().x, 0.005f) << i;
        EXPECT_NEAR(is->getVelocity().y, was->getVelocity().y, 0.005f) << i;
        EXPECT_EQ(is->getStrandCount(), was->getStrandCount()) << i;
        EXPECT_EQ(is->isInWorld(other->getScene()->getSimulation()), true) << i;
    }
    // Ball 5 was joined to nothing and stays free, while ball 4 is the top one and holds two
    // strands. The state is not in the text, so it must come from the strands.
    EXPECT_EQ(other->getMubBall(5)->getState(), MubBall::falling);
    EXPECT_EQ(other->getMubBall(4)->getState(), MubBall::attached);
    for (int i = 0; i < level->getMubStrandCount(); ++i) {
        MubStrand* was = level->getMubStrand(i);
        MubStrand* is = other->getMubStrand(i);
        // The two levels hold different ball objects, so the ends are compared through their
        // index.
        EXPECT_EQ(is->getBall0(), other->getMubBall(indexIn(*level, was->getBall0()))) << i;
        EXPECT_EQ(is->getBall1(), other->getMubBall(indexIn(*level, was->getBall1()))) << i;
        EXPECT_NEAR(is->getNaturalLength(), was->getNaturalLength(), 0.005f) << i;
        EXPECT_EQ(is->innerBall != nullptr, i == 1) << i;
    }
    EXPECT_EQ(bodies(*other), bodies(*level));
    // Written again, the text is the same (a strand's constant follows its
    // length, read to two decimals).
    expectSameStructure(other->deconstitute(), text);

    // Read into the level it came from, it replaces what stood there.
    const int before = bodies(*level);
    // The text is held separately, so the level may be emptied before it is read. An unchanged
    // body count shows that the old bodies left the world instead of staying beside the new ones.
    level->reconstitute(text, "");
    EXPECT_EQ(bodies(*level), before);
    expectSameStructure(level->deconstitute(), text);

    // The second argument replaces the type named in each record, for balls and strands alike,
    // while the structure stays the same.
    other->reconstitute(text, "DrainedIsh");
    for (int i = 0; i < other->getMubBallCount(); ++i) EXPECT_EQ(other->getMubBall(i)->getTemplate()->name, "DrainedIsh");
    for (int i = 0; i < other->getMubStrandCount(); ++i)
        EXPECT_EQ(other->getMubStrand(i)->getTemplate()->name, "DrainedIsh");
    EXPECT_EQ(other->getMubStrandCount(), 5);
}

// A long type name and a ball flung far make a record past 128 characters.
TEST_F(LevelStructureStringTest, ALongRecordIsWrittenWholeAndTheRecordsAfterItStand) {
    auto longType = balltest::makeType(std::string(90, 'L'));
    auto* far = new MubBall("", longType.get(), Rez::instance()->getTickClock());
    // 9e6 is below 2 to the 24th, so a float holds it exactly and the text can be compared digit
    // by digit.
    far->setPosition(-9e6f, 9e6f);
    level->add(std::unique_ptr<MubBall>(far));
    far->setVelocity(-9e6f, 9e6f);
    MubBall* near = ball("Builder", 10, 0);
    level->add(std::make_unique<MubStrand>(BallFactory::instance()->getTemplate("Builder"), far, near, 0, 100));
    const std::string text = level->deconstitute();
    const std::vector<std::string> pieces = split(text);
    // Two ball records of six fields and one strand record of seven make 19 pieces. The first
    // record alone has 138 characters: 90 for the name, 42 for its four numbers, and the rest for
    // the tag and the colons.
    ASSERT_EQ(pieces.size(), 19u);
    EXPECT_GT(text.find(":b:"), 128u);
    EXPECT_EQ(pieces[2], "-9000000.00");
    EXPECT_EQ(pieces[5], "9000000.00");
    EXPECT_EQ(pieces[6], "b");
    EXPECT_EQ(pieces[12], "s");
    EXPECT_EQ(pieces[18], "0");

    other = levelWithWorld();
    // The long type was made by hand for this test, so every record is read as a Builder instead.
    other->reconstitute(text, "Builder");
    ASSERT_EQ(other->getMubBallCount(), 2);
    EXPECT_EQ(other->getMubStrandCount(), 1);
    EXPECT_EQ(other->getMubBall(0)->getPosition().x, -9e6f);
    EXPECT_EQ(other->getMubBall(1)->getPosition().x, 10.0f);
}

TEST_F(LevelStructureStringTest, EdgeStrings) {
    ball("Builder", 0, 0);
    // An empty text is a valid, empty structure: it clears the level and its world.
    level->reconstitute("", "");
    EXPECT_EQ(level->getMubBallCount(), 0);
    EXPECT_EQ(level->getMubStrandCount(), 0);
    EXPECT_EQ(bodies(*level), 0);

    // Stray colons before and after a record are passed over, and the record between them is read
    // in full.
    level->reconstitute("::b:Drained:1:2:0:0::", "");
    ASSERT_EQ(level->getMubBallCount(), 1);
    EXPECT_EQ(level->getMubBall(0)->getPosition().x, 1.0f);
    EXPECT_EQ(level->getMubBall(0)->getPosition().y, 2.0f);

    {
        LogCapture log;
        // Three balls and no strand: the seed tower takes their place.
        level->reconstitute("b:Drained:0:0:0:0:b:Drained:100:0:0:0:b:Drained:200:0:0:0", "");
        EXPECT_EQ(level->getMubBallCount(), 3);
        EXPECT_EQ(level->getMubStrandCount(), 3);
        // The third ball was written at height 0, so 200 can only come from the tower.
        EXPECT_EQ(level->getMubBall(2)->getPosition().y, 200.0f);
    }
    {
        LogCapture log;
        // The same three balls with a single strand are kept as they are, even though the third is
        // joined to nothing.
        level->reconstitute("b:Drained:0:0:0:0:b:Drained:100:0:0:0:b:Drained:200:0:0:0:s:Drained:0:1:0:100:0", "");
        EXPECT_FALSE(log.contains("seed tower"));
    }

    // The profile's form: whole numbers and four decimals of length; only a
    // holds of 1 puts a ball inside.
    level->reconstitute(
        "b:Drained:0:0:0:0:b:Drained:100:0:0:0:b:Drained:200:0:0:0:"
        "s:Drained:0:1:0.1000:100.0000:1:s:Drained:1:2:0.1:100:2",
        "");
    // The last fields are 1 and 2. Only the first puts a ball inside, so the field is compared
    // with 1 and not merely with zero.
    ASSERT_EQ(level->getMubStrandCount(), 2);
    EXPECT_NE(level->getMubStrand(0)->innerBall, nullptr);
    EXPECT_EQ(level->getMubStrand(0)->innerBall->getTemplate()->name, "Drained");
    EXPECT_EQ(level->getMubStrand(1)->innerBall, nullptr);
    EXPECT_FLOAT_EQ(level->getMubStrand(0)->getNaturalLength(), 100.0f);
    // Being the end of a strand makes a ball attached as it is read.
    EXPECT_EQ(level->getMubBall(1)->getState(), MubBall::attached);
}

// One damaged text and what must be left after reading it. The counts are of things really made,
// not of records in the text.
struct Damaged {
    const char* text;
    int balls;
    int strands;
    const char* logged;  // part of a log line, or "" for none expected
};

// The rows go from bad numbers over bad strand ends to unknown types and records that break off.
// 1e39 is a valid double but exceeds the largest float, about 3.4e38. The index 4294967296 is 2 to
// the 32nd: cut to 32 bits it would become 0 and pass for a good strand between balls 0 and 1.
const Damaged kDamaged[] = {
    {"b:Drained:nan:0:0:0", 0, 0, "not finite"},
    {"b:Drained:0:inf:0:0", 0, 0, "not finite"},
    {"b:Drained:0:0:-INF:0", 0, 0, "not finite"},
    {"b:Drained:1e39:0:0:0", 0, 0, "not finite"},  // beyond float
    {"b:Drained:abc:0x:0:0", 1, 0, ""},              // reads as numbers' prefixes
    {"b:Drained:0:0:0:0:b:Drained:100:0:0:0:s:Drained:0:1:nan:100:0", 2, 0, "passed over"},
    {"b:Drained:0:0:0:0:b:Drained:100:0:0:0:s:Drained:0:1:0.1:inf:0", 2, 0, "passed over"},
    {"b:Drained:0:0:0:0:b:Drained:100:0:0:0:s:Drained:1:1:0.1:100:0", 2, 0, "passed over"},
    {"b:Drained:0:0:0:0:b:Drained:100:0:0:0:s:Drained:0:2:0.1:100:0", 2, 0, "passed over"},
    {"b:Drained:0:0:0:0:b:Drained:100:0:0:0:s:Drained:-1:0:0.1:100:0", 2, 0, "passed over"},
    {"b:Drained:0:0:0:0:b:Drained:100:0:0:0:s:Drained:0:99999999999999999999999:0.1:100:0", 2, 0, "passed over"},
    {"b:Drained:0:0:0:0:b:Drained:100:0:0:0:s:Drained:4294967296:1:0.1:100:0", 2, 0, "passed over"},
    {"s:Drained:0:1:0.1:100:0:b:Drained:0:0:0:0:b:Drained:100:0:0:0", 2, 0, "passed over"},  // balls not read yet
    {"b:Drained:0:0:0:0:b:Drained:100:0:0:0:s:Nope:0:1:0.1:100:0", 2, 0, "passed over"},
    {"b:Nope:0:0:0:0:b:Drained:100:0:0:0:s:Drained:0:1:0.1:100:0", 1, 0, "passed over"},
    // The unmade ball keeps its index: strand 1-2 joins the two that were made.
    {"b:Nope:0:0:0:0:b:Drained:100:0:0:0:b:Drained:200:0:0:0:s:Drained:1:2:0.1:100:0", 2, 1, "no ball"},
    {"b:..:0:0:0:0", 0, 0, "refused"},
    {"b:Drained:0:0:0", 0, 0, "cut short"},
    {"b:Drained:0:0:0:0:b:Drained:100:0:0:0:s:Drained:0:1:0.1:100", 2, 0, "cut short"},
    {"b:Drained:0:0:0:0:b", 1, 0, "cut short"},
    {"x:y:z:::", 0, 0, ""},
    {":::::::", 0, 0, ""},
};

TEST_F(LevelStructureStringTest, DamagedStringsAreReadWithoutHarm) {
    for (const Damaged& d : kDamaged) {
        // Each round starts with a ball in the level. If reading failed to clear it, the counts
        // below would be one too high.
        ball("Builder", 0, 0);
        LogCapture log;
        level->reconstitute(d.text, "");
        EXPECT_EQ(level->getMubBallCount(), d.balls) << d.text;
        EXPECT_EQ(level->getMubStrandCount(), d.strands) << d.text;
        // Each ball and each strand has one body, so a refused record that had already put
        // something into the world would show here.
        EXPECT_EQ(bodies(*level), d.balls + d.strands) << d.text;
        // An empty entry skips the check; it does not demand that the log stay silent.
        if (*d.logged) {
            EXPECT_TRUE(log.contains(d.logged)) << d.text;
        }
        // A refused strand changes no ball's state.
        if (d.strands == 0) {
            // The strand is checked in full before its balls are touched, so with no strand made
            // they are all still falling.
            for (int i = 0; i < level->getMubBallCount(); ++i)
                EXPECT_EQ(level->getMubBall(i)->getState(), MubBall::falling) << d.text;
        }
    }
}

TEST_F(LevelStructureStringTest, ReadingStopsBeforeTheWorldIsFull) {
    std::string text;
    // Ten thousand ball records, 80 units apart, ask for more bodies than the limit allows.
    for (int i = 0; i < 10000; ++i) text += "b:Drained:" + std::to_string(i * 80) + ":0:0:0:";
    LogCapture log;
    level->reconstitute(text, "");
    EXPECT_TRUE(log.contains("reading stopped"));
    // The tower brings three balls and three strands in place of three balls, which is three
    // bodies over the limit. Dropping three free balls brings the total back to exactly the limit.
    EXPECT_EQ(bodies(*level), LevelModel::kMaxStructureBodies);
    // Without a strand the seed tower replaces the first three balls, and the
    // last three free balls make room for its strands.
    EXPECT_EQ(level->getMubBallCount(), LevelModel::kMaxStructureBodies - 3);
    EXPECT_EQ(level->getMubStrandCount(), 3);
    EXPECT_TRUE(log.contains("3 free balls dropped"));
    EXPECT_FALSE(log.contains("full ("));  // the world never had to refuse one
}

}  // namespace
