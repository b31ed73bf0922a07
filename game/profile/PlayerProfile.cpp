/*
 * Keeps one player's progress in memory and turns it into the comma-separated record held by the
 * store, and back. fromString() reads the fields in the order toString() writes them, so the two
 * must change together. The level and switch setters end in save(), which first lets the factory
 * credit the time played; where a change should reach the save file at once, persist() follows.
 * The tower is a colon-separated string of ball and strand records inside that record, with
 * towerBallCount kept beside it, and the methods that build it leave saving to their caller.
 */
#include "game/profile/PlayerProfile.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/core/Random.h"
#include "engine/platform/Environment.h"
#include "engine/platform/PersistenceLayer.h"
#include "engine/platform/XmlFileLoader.h"
#include "game/content/AttributeParsers.h"
#include "game/content/DecimalText.h"
#include "game/content/SafeName.h"
#include "game/flow/IslandFactory.h"
#include "game/flow/IslandModel.h"
#include "game/profile/PlayerProfileFactory.h"

namespace {

// Written for a completed level without a stored best. Read back, they become ordinary entries
// that a real result can beat: more than 0 balls, fewer than 9999 moves or seconds.
const int kMissingBalls = 0;
const int kMissingMovesOrTime = 9999;  // moves, or seconds for a time
const char* const kTowerBallType = "Drained";
// Row spacing of the perfect tower: the height of an equilateral triangle of
// side 120, and the spacing of balls along a row.
const double kTowerRowHeight = 103.9230502025882;  // world units
const float kTowerBallSpacing = 115.47f;  // world units

Dez::Environment* env() {
    return Dez::Environment::instance();
}

// The pieces between separators, empty pieces dropped.
std::vector<std::string> piecesOf(const std::string& text, const char* separators) {
    std::vector<std::string> pieces;
    tokenize(text, separators, pieces);
    return pieces;
}

Dez::PersistenceLayer* store() {
    return env() ? env()->getPersistenceLayer() : nullptr;
}

bool isControlCharacter(wchar_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// Plain ranges keep the test independent of the locale, and a key that passes holds no comma that
// could split the record.
bool isAsciiLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A number of the record; one outside the int range reads as 0.
int readRecordInt(const std::string& piece, const char* field) {
    int value = 0;
    if (!DecimalText::toInt(piece, value)) env()->debugLog("profile record: %s out of range; read as 0\n", field);
    return value;
}

// The largest float below 2^31: a play time that a record holds and gives back
// unchanged (2^31 - 1 itself is no float and would round up past an int).
const float kMaxPlayTime = 2147483520.0f;  // seconds

float readPlayTime(const std::string& piece) {
    double seconds = DecimalText::toDouble(piece);
    if (!std::isfinite(seconds) || seconds < 0.0) {
        env()->debugLog("profile record: play time is not a number of seconds; read as 0\n");
        return 0.0f;
    }
    // The comparison is made in double, before narrowing, so 3000000000 is caught here and becomes
    // 2147483520 instead of a float too large for an int.
    if (seconds <= double(kMaxPlayTime)) return float(seconds);
    env()->debugLog("profile record: play time beyond %.0f seconds; read as that\n", double(kMaxPlayTime));
    return kMaxPlayTime;
}

// Float to int toward zero; values an int cannot hold become 0.
int truncateToInt(double value) {
    // The limits lie one beyond the int range because the cast drops the fraction: 2147483647.9
    // still gives 2147483647, while 2147483648.0 gives 0. A cast outside these limits would be
    // undefined.
    if (!std::isfinite(value) || value <= double(INT_MIN) - 1.0 || value >= double(INT_MAX) + 1.0) return 0;
    return static_cast<int>(value);
}

int clampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Must give the same text as slotKey() in PlayerProfileFactory.cpp, which loads and removes the
// records saved under it; slot 2 gives "profile_2".
std::string slotKey(int slot) {
    char key[32];
    std::snprintf(key, sizeof key, "profile_%d", slot);
    return key;
}

}  // namespace

const IslandModel* PlayerProfile::shownIslandModel = nullptr;

PlayerProfile::PlayerProfile() = default;

PlayerProfile::PlayerProfile(int slot, const std::string& record) : slot(slot) {
    // The result of fromString() is not looked at here, so a damaged record would leave the fields
    // read up to the damage. The factory runs checkIntegrity() on a record before it comes this
    // way.
    if (!record.empty()) fromString(record);
}

// Runs the real reader on a throwaway profile, so the check and the later load cannot disagree
// about what counts as damaged.
bool PlayerProfile::checkIntegrity(const std::string& record) {
    PlayerProfile scratch;
    return scratch.fromString(record);
}

// Ann with online play on, 12.7 seconds played, level L1 done with 5 balls, 7 moves and 30
// seconds, no tower or key and 2 new balls gives "Ann,1,12,1,L1,5,7,30,0,_,_,2". Bests are written
// for completed levels alone; one held for another id stays in memory.
std::string PlayerProfile::toString() const {
    std::string record = name.toUtf8();
    record += "," + std::to_string(flags());
    // The finite test guards the cast, which is undefined for a NaN. The fraction of a second is
    // dropped.
    const long long seconds = std::isfinite(playTime) ? static_cast<long long>(std::clamp(playTime, 0.0f, kMaxPlayTime)) : 0;
    record += "," + std::to_string(seconds);
    record += "," + std::to_string(completedLevels.size());
    for (const std::string& id : completedLevels) {
        auto stat = [&id](const Stats& stats, int missing) {
            auto it = stats.find(id);
            return std::to_string(it == stats.end() ? missing : it->second);
        };
        record += "," + id + "," + stat(bestBalls, kMissingBalls) + "," + stat(bestMoves, kMissingMovesOrTime) + "," +
                  stat(bestTime, kMissingMovesOrTime);
    }
    record += "," + std::to_string(skippedLevels.size());
    for (const std::string& id : skippedLevels) record += "," + id;
    // The underscore keeps an empty tower or key from leaving an empty piece. piecesOf() drops
    // empty pieces, so without it the fields behind would move up by one.
    record += ",_" + tower;
    record += ",_" + key;
    record += "," + std::to_string(newBallCount);
    return record;
}

// False leaves whatever was read before the damage in place, so a profile that failed should be
// thrown away, as checkIntegrity() does with its own.
bool PlayerProfile::fromString(const std::string& record) {
    const std::vector<std::string> pieces = piecesOf(record, ",");
    clearProgress();
    if (pieces.empty()) return false;
    // A name of control characters only would leave the record without its
    // first field, and the next start would read the flags as the name.
    setName(pieces[0].c_str());
    if (name.length() == 0) return false;
    // A record of just a name is accepted, with the rest at its initial values; two or three
    // pieces are a record cut short.
    if (pieces.size() == 1) return true;
    if (pieces.size() < 4) return false;
    setFlags(readRecordInt(pieces[1], "flags"));
    playTime = readPlayTime(pieces[2]);
    size_t next = 3;
    if (!readLevels(pieces, next)) return false;

    if (next >= pieces.size()) return false;
    const int skipped = readRecordInt(pieces[next++], "skipped level count");
    // A count of 0 or below reads no ids, and one that is too large ends in a refusal as soon as
    // the pieces run out.
    for (int i = 0; i < skipped; ++i) {
        if (next >= pieces.size()) return false;
        skippedLevels.push_back(pieces[next++]);
    }
    if (next >= pieces.size()) return false;
    // Pieces are never empty, so there is always a first character to cut, and "_" alone gives an
    // empty tower.
    tower = pieces[next++].substr(1);
    // The record holds no ball count; it is worked out from the structure, so the cap of 300 works
    // on what was loaded.
    towerBallCount = countTowerBalls(tower);
    if (next >= pieces.size()) return false;
    key = pieces[next++].substr(1);
    if (next >= pieces.size()) return false;
    newBallCount = readRecordInt(pieces[next], "new ball count");
    return true;
}

// The level count and its groups of id, balls, moves and time.
bool PlayerProfile::readLevels(const std::vector<std::string>& pieces, size_t& next) {
    // The caller must make sure that next is inside pieces; fromString() does so by asking for at
    // least four pieces before it starts at index 3.
    const int count = readRecordInt(pieces[next++], "completed level count");
    for (int i = 0; i < count; ++i) {
        // next cannot pass the end, since it moves by 4 only after this test, so the unsigned
        // difference does not wrap. With 12 pieces and next at 9, 3 are left and the group is
        // refused.
        if (pieces.size() - next < 4) return false;
        const std::string& id = pieces[next];
        completedLevels.push_back(id);
        bestBalls[id] = readRecordInt(pieces[next + 1], "balls");
        bestMoves[id] = readRecordInt(pieces[next + 2], "moves");
        bestTime[id] = readRecordInt(pieces[next + 3], "time");
        next += 4;
    }
    return true;
}

// Empties what fromString() fills entry by entry, which would otherwise pile up on older entries.
// The plain fields are left for the read to overwrite.
void PlayerProfile::clearProgress() {
    completedLevels.clear();
    skippedLevels.clear();
    bestBalls.clear();
    bestMoves.clear();
    bestTime.clear();
    towerBallCount = 0;
}

void PlayerProfile::save() {
    // Comes before toString() so that the record includes the time up to now. The factory credits
    // the current profile, which need not be this one. With false the credit does not save, so
    // this does not call itself again.
    if (PlayerProfileFactory* factory = PlayerProfileFactory::instance()) factory->addPlayTime(false);
    // A scratch profile has slot -1 and stops here.
    if (slot < 0 || slot >= PlayerProfileFactory::SLOT_COUNT) {
        env()->debugLog("profile without a slot not saved\n");
        return;
    }
    if (Dez::PersistenceLayer* layer = store()) layer->putString(slotKey(slot), toString(), false);
}

// A comma in the name would shift the fields behind it, so "A,B" is kept as "AB". A name made up
// of dropped characters comes out empty; fromString() and createPlayerProfile() test for that and
// refuse it.
void PlayerProfile::setName(const char* utf8) {
    // An invisible byte-order mark at the front of a name would be taken for
    // the record's own mark and dropped when the save is read back.
    const wchar_t kByteOrderMark = 0xFEFF;
    Dez::UString given(utf8);
    std::wstring kept;
    for (int i = 0; i < given.length(); ++i) {
        if (given[i] != L',' && given[i] != kByteOrderMark && !isControlCharacter(given[i])) kept += given[i];
    }
    name = Dez::UString(kept.c_str());
}

void PlayerProfile::setKey(const char* newKey) {
    const std::string given = newKey ? newKey : "";
    // Null and "" pass, because all_of is true for an empty range, and so clear the key. The new
    // key reaches the store with the next save().
    const bool valid = given.size() <= size_t(MAX_KEY_LENGTH) && std::all_of(given.begin(), given.end(), isAsciiLetterOrDigit);
    if (!valid) {
        env()->debugLog("stats key refused: it must be 1 to %d letters and digits\n", MAX_KEY_LENGTH);
        return;
    }
    key = given;
}

void PlayerProfile::addPlayTime(float seconds, bool persist) {
    playTime += seconds;
    // save() comes back to this method through the factory with persist false, and this return is
    // what ends that round.
    if (!persist) return;
    save();
    if (Dez::PersistenceLayer* layer = store()) layer->persist();
}

bool PlayerProfile::isLevelComplete(const std::string& id) const {
    return std::find(completedLevels.begin(), completedLevels.end(), id) != completedLevels.end();
}

bool PlayerProfile::isLevelSkipped(const std::string& id) const {
    return std::find(skippedLevels.begin(), skippedLevels.end(), id) != skippedLevels.end();
}

// Together with setLevelSkipped() this keeps an id in at most one of the two lists and once in
// that list: completing takes it off the skipped ones, and a completed level cannot be skipped
// later.
void PlayerProfile::setLevelComplete(const std::string& id) {
    if (isLevelComplete(id)) return;
    skippedLevels.erase(std::remove(skippedLevels.begin(), skippedLevels.end(), id), skippedLevels.end());
    completedLevels.push_back(id);
    save();
}

void PlayerProfile::setLevelSkipped(const std::string& id) {
    if (isLevelComplete(id) || isLevelSkipped(id)) return;
    skippedLevels.push_back(id);
    save();
}

// The three bests are independent and may come from different runs. Against a stored 5 balls, 7
// moves and 30 seconds, a run of 6, 9 and 30 changes the balls alone, and a run that improves
// nothing is not saved.
void PlayerProfile::updateLevelStats(const std::string& id, int balls, int moves, int time) {
    bool changed = false;
    if (!bestBalls.count(id) || bestBalls[id] < balls) {
        env()->debugLog("balls stat: old=%d new=%d\n", getLevelStatBalls(id), balls);
        bestBalls[id] = balls;
        changed = true;
    }
    // count() has to come first: the index operator would insert a 0 for an unknown level, and no
    // number of moves would ever beat that. The time below needs the same.
    if (!bestMoves.count(id) || moves < bestMoves[id]) {
        env()->debugLog("moves stat: old=%d new=%d\n", getLevelStatMoves(id), moves);
        bestMoves[id] = moves;
        changed = true;
    }
    if (!bestTime.count(id) || time < bestTime[id]) {
        env()->debugLog("time  stat: old=%d new=%d\n", getLevelStatTime(id), time);
        bestTime[id] = time;
        changed = true;
    }
    if (changed) save();
}

// 0 also stands for "no result", even for moves and time, where lower is better, so a caller has
// to know whether the level was completed. After a reload such a level gives 9999 for both
// instead.
int PlayerProfile::statOf(const Stats& stats, const std::string& id) {
    auto it = stats.find(id);
    return it == stats.end() ? 0 : it->second;
}

int PlayerProfile::getCollectedBallCount() const {
    // Summed in a wider type so that large saved counts cannot overflow; the result is then held
    // to the int range.
    long long total = 0;
    for (const auto& entry : bestBalls) total += entry.second;
    return clampToInt(total);
}

// A completed level stays playable whatever its prerequisites. Otherwise each one must be
// completed, skipped or the assumed id, and a marker without prerequisites is playable from the
// start.
bool PlayerProfile::isLevelPlayable(const IslandLevelMarker* marker, const std::string& assumedComplete) const {
    if (!marker) return false;
    if (isLevelComplete(marker->getId())) return true;
    for (int i = 0; i < marker->getPrerequisiteCount(); ++i) {
        const std::string prerequisite = marker->getPrerequisite(i);
        const bool assumed = !assumedComplete.empty() && prerequisite == assumedComplete;
        if (!assumed && !isLevelComplete(prerequisite) && !isLevelSkipped(prerequisite)) return false;
    }
    return true;
}

std::vector<std::string> PlayerProfile::getLevelsUnlockedByCompleting(const std::string& id) const {
    std::vector<std::string> unlocked;
    IslandFactory* islands = IslandFactory::instance();
    if (!islands) return unlocked;
    for (int i = 0; i < IslandFactory::ISLAND_COUNT; ++i) {
        Island* island = islands->getIsland(i);
        for (int m = 0; island && m < island->getLevelMarkerCount(); ++m) {
            IslandLevelMarker* marker = island->getLevelMarker(m);
            // Passing id as assumed complete gives the same answer before and after
            // setLevelComplete(). A dependent level that was playable already is listed too.
            if (marker->dependsOn(id) && isLevelPlayable(marker, id)) unlocked.push_back(marker->getId());
        }
    }
    return unlocked;
}

const IslandLevelMarker* PlayerProfile::findMarker(int island, const std::string& id) {
    if (island < 0) return shownIslandModel ? shownIslandModel->getLevel(id) : nullptr;
    IslandFactory* islands = IslandFactory::instance();
    Island* found = islands ? islands->getIsland(island) : nullptr;
    return found ? found->getLevelMarker(id) : nullptr;
}

bool PlayerProfile::isOcdCriteriaMet(int island, const std::string& id, int balls, int moves, int time) const {
    const IslandLevelMarker* marker = findMarker(island, id);
    if (!marker) return false;
    // The first goal that is set decides, in the order balls, time, moves, and the others are not
    // looked at. With goals of 20 balls and 60 seconds, 21 balls in 90 seconds meets it. Without a
    // goal the answer is false.
    if (marker->getOcdBalls() > 0) return balls >= marker->getOcdBalls();
    if (marker->getOcdTime() > 0) return time <= marker->getOcdTime();
    return marker->getOcdMoves() > 0 && moves <= marker->getOcdMoves();
}

bool PlayerProfile::isOcdCriteriaMet(int island, const std::string& id) const {
    // Every caller asks about the game's current profile, whose completion counts.
    PlayerProfileFactory* factory = PlayerProfileFactory::instance();
    PlayerProfile* current = factory ? factory->getMostRecentPlayerProfile() : nullptr;
    // Without this test a level never played would read as 0 moves and 0 seconds and meet any goal
    // of those kinds.
    if (!current || !current->isLevelComplete(id)) return false;
    return isOcdCriteriaMet(island, id, getLevelStatBalls(id), getLevelStatMoves(id), getLevelStatTime(id));
}

// Must list the same bits as setFlags(). Whistle and terms together give 8 + 16 = 24. A bit that
// neither knows is lost when the record is next written.
int PlayerProfile::flags() const {
    return (onlinePlayEnabled ? FLAG_ONLINE : 0) | (rezCorpUnlocked ? FLAG_REZCORP_UNLOCKED : 0) |
           (rezCorpDestroyed ? FLAG_REZCORP_DESTROYED : 0) | (whistleUnlocked ? FLAG_WHISTLE : 0) |
           (termsAccepted ? FLAG_TERMS : 0) | (cotmDestroyed ? FLAG_COTM_DESTROYED : 0);
}

void PlayerProfile::setFlags(int bits) {
    onlinePlayEnabled = bits & FLAG_ONLINE;
    rezCorpUnlocked = bits & FLAG_REZCORP_UNLOCKED;
    rezCorpDestroyed = bits & FLAG_REZCORP_DESTROYED;
    whistleUnlocked = bits & FLAG_WHISTLE;
    termsAccepted = bits & FLAG_TERMS;
    cotmDestroyed = bits & FLAG_COTM_DESTROYED;
}

// Turns a switch on and has no way back; one that is on already costs no save. Without persistNow
// the change waits in the store for a later persist().
void PlayerProfile::setSwitch(bool& value, bool persistNow) {
    if (value) return;
    value = true;
    save();
    if (!persistNow) return;
    if (Dez::PersistenceLayer* layer = store()) layer->persist();
}

void PlayerProfile::setOnlinePlayEnabled(bool enabled) {
    if (onlinePlayEnabled == enabled) return;
    onlinePlayEnabled = enabled;
    save();
    if (Dez::PersistenceLayer* layer = store()) layer->persist();
}

void PlayerProfile::unlockWhistle() {
    setSwitch(whistleUnlocked, true);
}

void PlayerProfile::unlockRezCorp() {
    setSwitch(rezCorpUnlocked, false);
}

void PlayerProfile::destroyRezCorp() {
    setSwitch(rezCorpDestroyed, false);
}

void PlayerProfile::destroyCotm() {
    setSwitch(cotmDestroyed, false);
}

void PlayerProfile::termsAndConditionsAccepted() {
    setSwitch(termsAccepted, false);
}

// A ball is six pieces, as in "b:Drained:-50:750:0:0", and countTowerBalls() relies on that
// number. The type must hold no colon or comma, which would split the piece. Callers check the cap
// and raise towerBallCount themselves.
void PlayerProfile::appendBall(const char* type, int x, int y, int vx, int vy) {
    char record[128];
    std::snprintf(record, sizeof record, "b:%s:%d:%d:%d:%d", type ? type : "", x, y, vx, vy);
    if (!tower.empty()) tower += ":";
    tower += record;
}

void PlayerProfile::addBallToRezCorp(const char* type) {
    // Both numbers are drawn even when the tower is full, so the generator's
    // sequence does not depend on the tower.
    const float r1 = RozAva::randomUnit();
    const float r2 = RozAva::randomUnit();
    if (towerBallCount >= MAX_TOWER_BALLS) return;
    // Draws from 0 to 1 give x from -100 to 100 and y from 600 to 900: r2 = 0.25 and r1 = 0.5
    // place the ball at -50, 750.
    appendBall(type, int(r2 * 200.0f - 100.0f), int(r1 * 300.0f + 600.0f), 0, 0);
    ++towerBallCount;
}

void PlayerProfile::addBallToRezCorp(const char* type, float x, float y, float vx, float vy) {
    if (towerBallCount >= MAX_TOWER_BALLS) return;
    appendBall(type, truncateToInt(x), truncateToInt(y), truncateToInt(vx), truncateToInt(vy));
    ++towerBallCount;
}

// A strand is seven pieces with holdsBall last, at offset 6, where countTowerBalls() looks for it.
// The ball numbers are positions in the order the balls were appended, from 0. The leading colon
// expects a ball before it.
void PlayerProfile::addStrandToRezCorp(const char* type, int ball1, int ball2, float setting1, float setting2,
                                       bool holdsBall) {
    char record[128];
    std::snprintf(record, sizeof record, ":s:%s:%d:%d:%0.4f:%0.4f:%s", type ? type : "", ball1, ball2, setting1,
                  setting2, holdsBall ? "1" : "0");
    tower += record;
}

// Steps over whole records, so a type that happens to be "b" or "s" is not taken for a new one.
// "b:A:0:0:0:0:s:A:0:0:0.05:120:1" gives 2: the ball, then the strand whose seventh piece is 1. An
// unknown piece is passed singly until a record starts again.
int PlayerProfile::countTowerBalls(const std::string& structure) {
    const std::vector<std::string> pieces = piecesOf(structure, ":");
    int count = 0;
    size_t i = 0;
    while (i < pieces.size()) {
        if (pieces[i] == "b") {
            ++count;
            i += 6;
        } else if (pieces[i] == "s") {
            // A strand that holds a ball counts as one.
            if (i + 6 < pieces.size() && DecimalText::toInt(pieces[i + 6]) == 1) ++count;
            i += 7;
        } else {
            ++i;
        }
    }
    return count;
}

// The id becomes part of a file path, so recalculateKEZCBalls() passes only ids that
// isSafeLevelId() accepts. With 30 collected and 20 required the result is 10; a level file or
// attribute that is missing gives 0.
int PlayerProfile::extraBallsOf(const std::string& id, int collected) const {
    TiXmlDocument document;
    TiXmlElement* root =
        Dez::XmlFileLoader::load(document, "res/levels/" + id + "/" + id + ".level") ? document.RootElement() : nullptr;
    const char* requiredText = root ? root->Attribute("ballsrequired") : nullptr;
    const int required = requiredText ? DecimalText::toInt(requiredText) : -1;
    const int extra = required > 0 && required < collected ? collected - required : 0;
    env()->debugLog("  Level '%s': %d collected - %d required = %d extra\n", id.c_str(), collected, required, extra);
    return extra;
}

void PlayerProfile::recalculateKEZCBalls() {
    env()->debugLog("Recalculating RezC balls for profile '%s'...\n", name.toUtf8());
    long long total = 0;
    for (const auto& entry : bestBalls) {
        if (!isSafeLevelId(entry.first)) {
            env()->debugLog("  A saved level id is not a valid level id; skipped\n");
            continue;
        }
        // Capping at each step keeps the sum small enough for an int and ensures that the loop
        // below does not ask for a ball the tower would refuse.
        total = std::min<long long>(total + extraBallsOf(entry.first, entry.second), MAX_TOWER_BALLS);
    }
    env()->debugLog("Total balls at RezC is %d; should be %d.\n", towerBallCount, int(total));
    // Tops the tower up and takes nothing away: extras of 10 and 5 with 12 balls there add 3, and
    // 17 balls stay 17. The added balls also count as new.
    for (int missing = int(total) - towerBallCount; missing > 0; --missing) {
        addBallToRezCorp(kTowerBallType);
        if (newBallCount < INT_MAX) ++newBallCount;
    }
}

void PlayerProfile::buildPerfectKEZCTower() {
    const std::vector<std::string> pieces = piecesOf(tower, ":");
    const int balls = int(std::count(pieces.begin(), pieces.end(), "b"));
    if (balls <= 2) return;
    // The smallest triangle that holds all the balls: 7 need 4 rows, since 3 rows hold 6, and fill
    // them as 4 + 3 from the bottom.
    int rows = 2;
    while (rows * (rows + 1) / 2 < balls) ++rows;

    // The count starts again with the string, so the rebuilt tower keeps every
    // ball up to the cap.
    tower.clear();
    towerBallCount = 0;
    // Kept as a double and cut to an int per ball, so the lost fractions do not add up: the rows
    // come to 100, 203 and 307.
    double y = 100.0;
    int placed = 0;
    int rowStart = 0;
    int previousRowStart = 0;
    for (int row = 0; placed < balls; ++row) {
        const int length = rows - row;
        for (int k = 0; k < length && placed < balls; ++k, ++placed) {
            const int index = placed;
            // Centres the row on x = 0; three balls land at -115.47, 0 and 115.47 before the cut
            // to int.
            const float x = float(k) * kTowerBallSpacing - kTowerBallSpacing * float(length - 1) * 0.5f;
            if (towerBallCount < MAX_TOWER_BALLS) {
                appendBall(kTowerBallType, int(x), int(float(y)), 0, 0);
                ++towerBallCount;
            }
            if (k > 0) addStrandToRezCorp(kTowerBallType, index - 1, index, 0.05f, 120.0f, false);
            if (row > 0) {
                // The row below is one ball longer, so below + 1 always exists. Three balls give
                // the strands 0-1, 1-2 and 2-0, a closed triangle.
                const int below = previousRowStart + k;
                addStrandToRezCorp(kTowerBallType, below + 1, index, 0.05f, 120.0f, false);
                addStrandToRezCorp(kTowerBallType, index, below, 0.05f, 120.0f, false);
            }
        }
        // Has to take the old rowStart before that moves on; with 4 rows the starts are 0, 4, 7
        // and 9.
        previousRowStart = rowStart;
        rowStart += length;
        y += kTowerRowHeight;
    }
}

void PlayerProfile::resetKEZCBalls() {
    tower.clear();
    towerBallCount = 0;
    // Three is the fewest that buildPerfectKEZCTower() rearranges, so the random places drawn here
    // are replaced by its triangle at once.
    for (int i = 0; i < 3; ++i) addBallToRezCorp(kTowerBallType);
    buildPerfectKEZCTower();
}
