/*
 * Walks MomBrain through small dialogue tables and then through the game's own. Each question has
 * a text under its id, a comma-separated follow-up list under the id plus "T", and an answer under
 * the id plus "A" whose pieces are parted by bars. The fixture writes and loads a table first and
 * only then makes a brain, which starts every topic at its question 0. Asking a question through
 * getAnswer replaces what its topic offers, and the tests observe this through the flat list of
 * ids.
 */
#include "game/flow/MomBrain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/StringTableEnvironment.h"
#include "support/BuildPaths.h"

namespace {

// Three topics: WHOAREYOU has a two-step thread, COOKIES branches (with an
// empty piece in its list) and has a gap in its numbering, DESTROY ends at
// once.
const char* const kDialogue = R"(<strings>
  <string id="MOM_WHOAREYOU_0" text="Who are you?"/>
  <string id="MOM_WHOAREYOU_0T" text="MOM_WHOAREYOU_1"/>
  <string id="MOM_WHOAREYOU_0A" text="A machine.|A nice one."/>
  <string id="MOM_WHOAREYOU_1" text="Really?"/>
  <string id="MOM_WHOAREYOU_1T" text=""/>
  <string id="MOM_COOKIES_0" text="Cookies?"/>
  <string id="MOM_COOKIES_0T" text="MOM_COOKIES_1,,MOM_COOKIES_2"/>
  <string id="MOM_COOKIES_0A" text="||Yes.||"/>
  <string id="MOM_COOKIES_1" text="Which kind?"/>
  <string id="MOM_COOKIES_1T" text=""/>
  <string id="MOM_COOKIES_2" text="More?"/>
  <string id="MOM_COOKIES_2T" text="MOM_COOKIES_4"/>
  <string id="MOM_COOKIES_4" text="Past the gap"/>
  <string id="MOM_COOKIES_4T" text="MOM_COOKIES_0"/>
  <string id="MOM_DESTROY_0" text="Destroy?"/>
  <string id="MOM_DESTROY_0T" text=""/>
</strings>)";

class MomBrainTest : public testing::Test {
protected:
    void useStrings(const char* table) {
        env.write("properties/text.xml", table);
        env.loadStrings();
    }
    // Flattens the offer into plain strings in index order, so a comparison checks the order of
    // the topics as well as their contents.
    std::vector<std::string> offered(const MomBrain& brain) {
        std::vector<std::string> ids;
        for (int i = 0; i < brain.getQuestionCount(); ++i) ids.push_back(brain.getQuestionId(i).toUtf8());
        return ids;
    }

    StringTableEnvironment env;
};

using Ids = std::vector<std::string>;

TEST_F(MomBrainTest, BeforeAnyQuestionEachTopicOffersItsFirstInTopicOrder) {
    useStrings(kDialogue);
    MomBrain brain;
    EXPECT_EQ((Ids{"MOM_WHOAREYOU_0", "MOM_COOKIES_0", "MOM_DESTROY_0"}), offered(brain));
    EXPECT_EQ("Cookies?", std::string(brain.getQuestion("MOM_COOKIES_0").toUtf8()));
    // The valid indexes here are 0 to 2; one past the end and a negative index both give an empty
    // id.
    EXPECT_EQ(0, brain.getQuestionId(3).length());
    EXPECT_EQ(0, brain.getQuestionId(-1).length());
}

TEST_F(MomBrainTest, AskingMovesOnlyTheTopicThatOfferedTheQuestion) {
    useStrings(kDialogue);
    MomBrain brain;
    // The answer comes back whole, bars included; cutting it into pieces is left to split.
    EXPECT_EQ("||Yes.||", std::string(brain.getAnswer("MOM_COOKIES_0").toUtf8()));
    // The follow-up list "MOM_COOKIES_1,,MOM_COOKIES_2" yields two questions, as the empty piece
    // between the commas is dropped, and both stand in the topic's old place.
    EXPECT_EQ((Ids{"MOM_WHOAREYOU_0", "MOM_COOKIES_1", "MOM_COOKIES_2", "MOM_DESTROY_0"}), offered(brain));

    // A question that is not offered now moves nothing, whatever its topic.
    brain.getAnswer("MOM_WHOAREYOU_1");
    brain.getAnswer("MOM_COOKIES_0");
    EXPECT_EQ((Ids{"MOM_WHOAREYOU_0", "MOM_COOKIES_1", "MOM_COOKIES_2", "MOM_DESTROY_0"}), offered(brain));

    // Two steps finish this thread: question 0 leads to question 1, whose "T" text is empty, so
    // the topic drops out while the others keep their offers.
    brain.getAnswer("MOM_WHOAREYOU_0");
    brain.getAnswer("MOM_WHOAREYOU_1");
    EXPECT_EQ((Ids{"MOM_COOKIES_1", "MOM_COOKIES_2", "MOM_DESTROY_0"}), offered(brain));

    brain.reset();
    EXPECT_EQ((Ids{"MOM_WHOAREYOU_0", "MOM_COOKIES_0", "MOM_DESTROY_0"}), offered(brain));
}

TEST_F(MomBrainTest, AnEmptyFollowUpTextLeavesTheTopicWithNothingToOffer) {
    useStrings(kDialogue);
    MomBrain brain;
    brain.getAnswer("MOM_DESTROY_0");
    EXPECT_EQ((Ids{"MOM_WHOAREYOU_0", "MOM_COOKIES_0"}), offered(brain));
}

TEST_F(MomBrainTest, ATopicsTableEndsAtTheFirstMissingFollowUpText) {
    useStrings(kDialogue);
    MomBrain brain;
    // Each question here is on offer when asked: 0 offers 1 and 2, and 2 offers 4. Question 4
    // names MOM_COOKIES_0 as its follow-up, so that id would reappear if the table reached past
    // the missing 3.
    for (const char* id : {"MOM_COOKIES_0", "MOM_COOKIES_2", "MOM_COOKIES_4"}) brain.getAnswer(id);
    // Question 4 lies past the gap at 3: it may be asked, but leads nowhere.
    EXPECT_EQ((Ids{"MOM_WHOAREYOU_0", "MOM_DESTROY_0"}), offered(brain));
}

TEST_F(MomBrainTest, WithoutDialogueTablesTheListIsEmpty) {
    // Texts without a "T" list, and a table that lacks its question 0, make no topic.
    useStrings(R"(<strings>
  <string id="MOM_WHOAREYOU_0" text="Who are you?"/>
  <string id="MOM_DESTROY_1T" text="MOM_DESTROY_1"/>
</strings>)");
    MomBrain brain;
    EXPECT_EQ(0, brain.getQuestionCount());
    EXPECT_EQ(0, brain.getQuestionId(0).length());
    // With no topics there is nothing to match, so both a known id and an empty one must leave the
    // list empty.
    brain.getAnswer("MOM_WHOAREYOU_0");
    brain.getAnswer("");
    EXPECT_EQ(0, brain.getQuestionCount());
}

TEST(MomBrainSplitTest, DropsEmptyPiecesAndKeepsBlanks) {
    const struct {
        const char* text;
        Ids pieces;
    } cases[] = {
        {"", {}},
        {"|||", {}},
        {"one", {"one"}},
        {"one|two| three ", {"one", "two", " three "}},
        {"|one||two|", {"one", "two"}},
    };
    // Blanks count as content: " three " keeps both its spaces, while leading, trailing and
    // doubled bars add no pieces.
    for (const auto& c : cases) {
        Ids pieces;
        for (const Dez::UString& piece : MomBrain::split(c.text, L'|')) pieces.push_back(piece.toUtf8());
        EXPECT_EQ(c.pieces, pieces) << c.text;
    }
}

}  // namespace

namespace {

// The game's own dialogue: every question that may be offered lies inside its
// topic's table and has a text and an answer, and the questions levels react
// to are among them.
TEST(MomBrainContentTest, EveryFollowUpIsAQuestionWithTextAndAnswer) {
    StringTableEnvironment env{BuildPaths::gameDir()};
    Dez::ResourceManager& strings = env.strings();
    MomBrain brain;
    // Must hold before the loops run: a topic without a question 0 would end its loop at once and
    // pass unchecked.
    ASSERT_EQ(3, brain.getQuestionCount());
    EXPECT_TRUE(strings.hasString("MOM_ASK"));
    for (const char* topic : {"WHOAREYOU", "COOKIES", "DESTROY"}) {
        for (int n = 0;; ++n) {
            const std::string id = "MOM_" + std::string(topic) + "_" + std::to_string(n);
            if (!strings.hasString(id + "T")) break;
            EXPECT_GT(strings.getString(id).length(), 0) << id;
            // An answer made only of bars fails too, because split would return no pieces.
            EXPECT_FALSE(MomBrain::split(strings.getString(id + "A"), L'|').empty()) << id;
            for (const Dez::UString& next : MomBrain::split(strings.getString(id + "T"), L',')) {
                const std::string nextId = next.toUtf8();
                // Searching backwards from position 0 can match only at the start, so this tests
                // that a follow-up stays within its own topic.
                EXPECT_EQ(0u, nextId.rfind("MOM_" + std::string(topic) + "_", 0)) << id << " -> " << nextId;
                // Only the key has to exist: an empty "T" text is a valid end of a thread.
                EXPECT_TRUE(strings.hasString(nextId + "T")) << id << " -> " << nextId;
            }
        }
    }
    for (const char* key : {"MOM_COOKIES_5T", "MOM_DESTROY_11T"}) EXPECT_TRUE(strings.hasString(key)) << key;
}

}  // namespace
