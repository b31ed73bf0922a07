// The profile record: its text form both ways, and what a damaged record does.
#include "game/profile/PlayerProfile.h"

#include <gtest/gtest.h>

#include <string>

#include "support/HeadlessEnvironment.h"
#include "support/LogCapture.h"

namespace {

// Checks the comma-separated text of a profile in both directions: which records the integrity
// check accepts, what the getters return and what toString writes. The pieces are name, flags,
// play time, the number of completed levels with four pieces each, the number of skipped levels
// with their names, tower, key and new ball count. Profiles are built directly from text, without
// the factory. Bad numbers are replaced and logged, while a record with missing pieces is refused.
class PlayerProfileRecordTest : public testing::Test {
protected:
    HeadlessEnvironment env;
};

// A bare name is a complete record with defaults, but once more pieces follow, all must be there:
// a record announcing two skipped levels and naming one is refused. Empty pieces are skipped,
// which is why an empty tower or key is written as "_"; otherwise later pieces would move up.
// Surplus pieces and leading byte order marks are dropped, 3725.9 becomes 3725 and a count of -3
// becomes 0.
TEST_F(PlayerProfileRecordTest, RecordsReadAndWriteBackByteForByte) {
    struct Case {
        std::string record;
        bool accepted;
        std::string written;  // "" when the record is rejected
    } cases[] = {
        {"Player", true, "Player,0,0,0,0,_,_,0"},
        {"Player,10", false, ""},
        {"Player,10,3725", false, ""},
        {"Player,10,3725,1,MOM,14,9,53,0,_,_,0", true, "Player,10,3725,1,MOM,14,9,53,0,_,_,0"},
        {"Player,10,3725,0", false, ""},
        {"Player,10,3725,1,MOM,14,9", false, ""},
        {"Player,10,3725,0,2,L1", false, ""},
        {"Player,10,3725,0,1,L1", false, ""},
        {"Player,10,3725,0,0,_", false, ""},
        {"Player,10,3725,0,0,_,_abc", false, ""},
        {"Player,,10,3725,0,0,_,_,0", true, "Player,10,3725,0,0,_,_,0"},
        {",,Player,,10,,3725,0,,0,_,_,0,,", true, "Player,10,3725,0,0,_,_,0"},
        {"Player,10,3725,0,0,_,_,0,later,pieces", true, "Player,10,3725,0,0,_,_,0"},
        {"Player,10,3725.9,-3,0,_,_,0", true, "Player,10,3725,0,0,_,_,0"},
        {"\xef\xbb\xbf\xef\xbb\xbf" "Ann,10,3725,0,0,_,_,0", true, "Ann,10,3725,0,0,_,_,0"},
        {"Zo\xc3\xab,19,125,2,L1,12,7,40,L2,0,9999,9999,1,L3,_b:Drained:-50:700:0:0,_abc123,2", true,
         "Zo\xc3\xab,19,125,2,L1,12,7,40,L2,0,9999,9999,1,L3,_b:Drained:-50:700:0:0,_abc123,2"},
        {"", false, ""},
        {",,,", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.accepted, PlayerProfile::checkIntegrity(c.record)) << c.record;
        // A refused record has no written form to compare.
        if (!c.accepted) continue;
        PlayerProfile profile(0, c.record);
        EXPECT_EQ(c.written, profile.toString()) << c.record;
    }
}

TEST_F(PlayerProfileRecordTest, FieldsOfARecordReachTheirGetters) {
    // Flags 19 is 1 + 2 + 16: online play, corporation and terms. L1 carries 12 balls, 7 moves and
    // 40 seconds, in that order.
    PlayerProfile profile(1, "Zo\xc3\xab,19,125,2,L1,12,7,40,L2,0,9999,9999,1,L3,_b:Drained:-50:700:0:0,_abc123,2");
    EXPECT_EQ(1, profile.getSlot());
    EXPECT_EQ(Dez::UString(L"Zo\u00eb"), profile.getName());
    EXPECT_TRUE(profile.isOnlinePlayEnabled());
    EXPECT_TRUE(profile.isRezCorpUnlocked());
    EXPECT_TRUE(profile.areTermsAndConditionsAccepted());
    EXPECT_FALSE(profile.isRezCorpDestroyed() || profile.isWhistleUnlocked() || profile.isCotmDestroyed());
    EXPECT_EQ(125.0f, profile.getPlayTime());
    EXPECT_TRUE(profile.isLevelComplete("L1") && profile.isLevelComplete("L2"));
    EXPECT_EQ(12, profile.getLevelStatBalls("L1"));
    EXPECT_EQ(7, profile.getLevelStatMoves("L1"));
    EXPECT_EQ(40, profile.getLevelStatTime("L1"));
    EXPECT_EQ(9999, profile.getLevelStatTime("L2"));
    // An unknown level reads as 0 rather than failing.
    EXPECT_EQ(0, profile.getLevelStatMoves("Unknown"));
    EXPECT_EQ(12, profile.getCollectedBallCount());
    EXPECT_TRUE(profile.isLevelSkipped("L3"));
    EXPECT_EQ(1, profile.getSkipCount());
    // The leading underscore belongs to the record's text, not to the tower or key.
    EXPECT_EQ("b:Drained:-50:700:0:0", profile.getTower());
    EXPECT_EQ(1, profile.getRezCorpBallCount());
    EXPECT_STREQ("abc123", profile.getKey());
    EXPECT_EQ(2, profile.getNewBallCount());

    PlayerProfile bare(0, "Player");
    // A missing key is null, not an empty string, so callers have to check before using it.
    EXPECT_EQ(nullptr, bare.getKey());
    EXPECT_EQ(0, bare.getRezCorpBallCount());
}

// One bit is set at a time, so a getter reading the wrong bit shows up.
TEST_F(PlayerProfileRecordTest, EveryFlagBitHasItsSwitch) {
    const int bits[] = {1, 2, 4, 8, 16, 32};
    for (int bit : bits) {
        PlayerProfile profile(0, "P," + std::to_string(bit) + ",0,0,0,_,_,0");
        const bool switches[] = {profile.isOnlinePlayEnabled(), profile.isRezCorpUnlocked(),
                                 profile.isRezCorpDestroyed(),  profile.isWhistleUnlocked(),
                                 profile.areTermsAndConditionsAccepted(), profile.isCotmDestroyed()};
        int set = 0;
        // The order of switches must match bits. As the values are distinct powers of two, the sum
        // equals the bit only if exactly the right getter is true.
        for (int i = 0; i < 6; ++i) set += switches[i] ? bits[i] : 0;
        EXPECT_EQ(bit, set);
        EXPECT_EQ("P," + std::to_string(bit) + ",0,0,0,_,_,0", profile.toString());
    }
}

// Only the damaged number is replaced; the pieces around it keep their values, such as the time of
// 5 beside two unusable level numbers.
TEST_F(PlayerProfileRecordTest, DamagedNumbersReadAsZeroWithALogLine) {
    struct Case {
        std::string record;
        std::string written;
        const char* logLine;
    } cases[] = {
        {"P,99999999999,5,0,0,_,_,0", "P,0,5,0,0,_,_,0", "flags out of range"},
        {"P,0,nan,0,0,_,_,0", "P,0,0,0,0,_,_,0", "play time"},
        {"P,0,inf,0,0,_,_,0", "P,0,0,0,0,_,_,0", "play time"},
        {"P,0,-12,0,0,_,_,0", "P,0,0,0,0,_,_,0", "play time"},
        // The largest play time a float holds below 2^31 is the cap, so
        // that a record read back is written back the same.
        {"P,0,1e300,0,0,_,_,0", "P,0,2147483520,0,0,_,_,0", "play time beyond"},
        {"P,0,2147483647,0,0,_,_,0", "P,0,2147483520,0,0,_,_,0", "play time beyond"},
        {"P,0,0,-2147483649,0,_,_,0", "P,0,0,0,0,_,_,0", "completed level count out of range"},
        {"P,0,0,1,L,99999999999,-99999999999,5,0,_,_,0", "P,0,0,1,L,0,0,5,0,_,_,0", "balls out of range"},
        {"P,0,0,0,0,_,_,4294967296", "P,0,0,0,0,_,_,0", "new ball count out of range"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        PlayerProfile profile(0, c.record);
        EXPECT_EQ(c.written, profile.toString()) << c.record;
        // The log line matters as much as the value: 4294967296 cut to 32 bits would also give 0,
        // but silently.
        EXPECT_TRUE(log.contains(c.logLine)) << c.record;
        // Reading the corrected text again must give the same text, so a repaired record does not
        // drift from save to save.
        EXPECT_EQ(c.written, PlayerProfile(0, c.written).toString()) << c.record;
    }
}

TEST_F(PlayerProfileRecordTest, DamagedRecordsAreRefusedOrReadWithoutHarm) {
    // The count claims 2147483647 levels of four pieces each, a product beyond 32 bits, while only
    // 100000 pieces follow.
    std::string manyPieces = "P,0,0,2147483647";
    for (int i = 0; i < 100000; ++i) manyPieces += ",L" + std::to_string(i % 7);
    std::string hugeSkipList = "P,0,0,0,2147483647";
    for (int i = 0; i < 1000; ++i) hugeSkipList += ",S";
    const std::string refused[] = {manyPieces, hugeSkipList, "P,0,0,-5,-5,_", "\x01\x02", "\x7f,0,0,0,0,_,_,0"};
    for (const std::string& record : refused) {
        EXPECT_FALSE(PlayerProfile::checkIntegrity(record));
        // The constructor does not depend on the check having passed, so it has to cope with
        // refused text too. Nothing is compared; getting through both calls is the test.
        PlayerProfile profile(0, record);
        profile.toString();
    }

    // A name cut inside a multi-byte sequence keeps the stray byte as a
    // character of its own; control characters are left out.
    PlayerProfile cut(0, "Zo\xc3,0,0,0,0,_,_,0");
    EXPECT_EQ(3, cut.getName().length());
    // The stray byte must also survive being written out, or the profile would be refused at the
    // next load.
    EXPECT_TRUE(PlayerProfile::checkIntegrity(cut.toString()));
    PlayerProfile controls(0, "A\x01\x1b[2Jb\x7f,0,0,0,0,_,_,0");
    // Only the escape character itself goes; the printable "[2J" after it stays.
    EXPECT_EQ("A[2Jb,0,0,0,0,_,_,0", controls.toString());

    // The most balls a record can claim does not overflow the sum.
    PlayerProfile greedy(0, "P,0,0,2,A,2147483647,0,0,B,2147483647,0,0,0,_,_,0");
    // Twice 2147483647 does not fit an int, so the sum stops at the largest value.
    EXPECT_EQ(2147483647, greedy.getCollectedBallCount());
}

TEST_F(PlayerProfileRecordTest, NamesAndKeysNeverBreakTheRecord) {
    PlayerProfile profile(0, "Player");
    // A comma in a name would split it into two pieces of the record.
    profile.setName("Ann,\tBell\n");
    EXPECT_EQ(Dez::UString("AnnBell"), profile.getName());
    profile.setName(nullptr);
    EXPECT_EQ(0, profile.getName().length());

    // Named strings, because the table keeps only pointers into them and they must live until the
    // loop ends.
    const std::string sixtyFour(64, 'k');
    const std::string sixtyFive(65, 'k');
    // A key may have up to 64 characters. Empty and null both clear it, while a refused key leaves
    // the old one in place.
    struct Case {
        const char* given;
        std::string after;  // starting from the key "old1"
        bool refused;
    } cases[] = {
        {"abc123", "abc123", false},
        {sixtyFour.c_str(), sixtyFour, false},
        {"", "", false},
        {nullptr, "", false},
        {"x,y", "old1", true},
        {"has blank", "old1", true},
        {"\xc3\xa9t\xc3\xa9", "old1", true},
        {"_abc", "old1", true},
        {sixtyFive.c_str(), "old1", true},
    };
    for (const Case& c : cases) {
        PlayerProfile keyed(0, "Player");
        keyed.setKey("old1");
        // Created after the first setKey, so only the key under test can produce the log line.
        LogCapture log;
        keyed.setKey(c.given);
        // A cleared key comes back as null, which must not be compared with a std::string.
        EXPECT_EQ(c.after, keyed.getKey() ? keyed.getKey() : "") << (c.given ? c.given : "(null)");
        EXPECT_EQ(c.refused, log.contains("stats key refused")) << (c.given ? c.given : "(null)");
        EXPECT_TRUE(PlayerProfile::checkIntegrity(keyed.toString()));
    }
}

}  // namespace
