#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/UString.h"

class IslandLevelMarker;
class IslandModel;

// One player's progress: name, switches, play time, completed levels with
// their best results, skipped levels, the corporation tower, the stats key and
// the tower balls that arrived since the player last looked. It lives in the
// persistent store as one text record under "profile_<slot>":
//   name,flags,playtime,N,N x (id,balls,moves,time),S,S x id,_tower,_key,newballs
class PlayerProfile {
public:
    // Bits of the flags field of the record.
    enum Flag {
        FLAG_ONLINE = 1,
        FLAG_REZCORP_UNLOCKED = 2,
        FLAG_REZCORP_DESTROYED = 4,
        FLAG_WHISTLE = 8,
        FLAG_TERMS = 16,
        FLAG_COTM_DESTROYED = 32,
    };
    static const int MAX_TOWER_BALLS = 300;
    static const int MAX_KEY_LENGTH = 64;  // characters

    // A scratch profile: slot -1, nothing set.
    PlayerProfile();
    // An empty record leaves everything at its initial value.
    PlayerProfile(int slot, const std::string& record);
    virtual ~PlayerProfile() = default;

    static bool checkIntegrity(const std::string& record);
    std::string toString() const;
    // Reads a record into this newly made profile; false when it is damaged.
    bool fromString(const std::string& record);
    // Stores the record under the slot (the save file is written later).
    void save();

    // The flow model's island model, which the harder-goal test consults for a
    // negative island index; the flow model sets it and clears it when it goes.
    static void setShownIslandModel(const IslandModel* model) { shownIslandModel = model; }
    static const IslandModel* getShownIslandModel() { return shownIslandModel; }

    int getSlot() const { return slot; }
    const Dez::UString& getName() const { return name; }
    // Commas and control characters are left out: they would break the record.
    void setName(const char* utf8);
    // Only an empty key (or null), which clears it, or 1 to 64 ASCII letters and
    // digits are taken; any other keeps the old key.
    void setKey(const char* newKey);
    // Null when there is no key.
    const char* getKey() const { return key.empty() ? nullptr : key.c_str(); }

    float getPlayTime() const { return playTime; }
    void addPlayTime(float seconds, bool persist);

    bool isLevelComplete(const std::string& id) const;
    bool isLevelSkipped(const std::string& id) const;
    int getSkipCount() const { return static_cast<int>(skippedLevels.size()); }
    void setLevelComplete(const std::string& id);
    void setLevelSkipped(const std::string& id);
    void updateLevelStats(const std::string& id, int balls, int moves, int time);
    int getLevelStatBalls(const std::string& id) const { return statOf(bestBalls, id); }
    int getLevelStatMoves(const std::string& id) const { return statOf(bestMoves, id); }
    int getLevelStatTime(const std::string& id) const { return statOf(bestTime, id); }
    int getCollectedBallCount() const;
    const std::vector<std::string>& getCompletedLevels() const { return completedLevels; }
    const std::vector<std::string>& getSkippedLevels() const { return skippedLevels; }

    // An empty assumedComplete assumes nothing.
    bool isLevelPlayable(const IslandLevelMarker* marker, const std::string& assumedComplete = std::string()) const;
    std::vector<std::string> getLevelsUnlockedByCompleting(const std::string& id) const;
    // A negative island index means the island the flow model shows.
    bool isOcdCriteriaMet(int island, const std::string& id) const;
    bool isOcdCriteriaMet(int island, const std::string& id, int balls, int moves, int time) const;

    bool isOnlinePlayEnabled() const { return onlinePlayEnabled; }
    bool isRezCorpUnlocked() const { return rezCorpUnlocked; }
    bool isRezCorpDestroyed() const { return rezCorpDestroyed; }
    bool isCotmDestroyed() const { return cotmDestroyed; }
    bool isWhistleUnlocked() const { return whistleUnlocked; }
    bool areTermsAndConditionsAccepted() const { return termsAccepted; }
    void setOnlinePlayEnabled(bool enabled);
    void unlockWhistle();
    void unlockRezCorp();
    void destroyRezCorp();
    void destroyCotm();
    void termsAndConditionsAccepted();

    int getRezCorpBallCount() const { return towerBallCount; }
    const std::string& getTower() const { return tower; }
    // The corporation level stores the structure of its tower here.
    void setTower(const std::string& structure) { tower = structure; }
    int getNewBallCount() const { return newBallCount; }
    void setNewBallCount(int count) { newBallCount = count; }
    // A ball at a random place above the tower; refused at 300 balls.
    void addBallToRezCorp(const char* type);
    void addBallToRezCorp(const char* type, float x, float y, float vx, float vy);
    void addStrandToRezCorp(const char* type, int ball1, int ball2, float setting1, float setting2, bool holdsBall);
    void recalculateKEZCBalls();
    void buildPerfectKEZCTower();
    void resetKEZCBalls();

    // The tower ball count rule over a structure string.
    static int countTowerBalls(const std::string& structure);

private:
    using Stats = std::map<std::string, int>;

    static int statOf(const Stats& stats, const std::string& id);
    static const IslandLevelMarker* findMarker(int island, const std::string& id);
    int flags() const;
    void setFlags(int bits);
    void setSwitch(bool& value, bool persistNow);
    void clearProgress();
    bool readLevels(const std::vector<std::string>& pieces, size_t& next);
    void appendBall(const char* type, int x, int y, int vx, int vy);
    int extraBallsOf(const std::string& id, int collected) const;

    static const IslandModel* shownIslandModel;

    int slot = -1;
    Dez::UString name;
    std::string key;
    std::string tower;
    int towerBallCount = 0;
    int newBallCount = 0;
    std::vector<std::string> completedLevels;
    std::vector<std::string> skippedLevels;
    Stats bestBalls;
    Stats bestMoves;
    Stats bestTime;
    bool onlinePlayEnabled = false;
    bool rezCorpUnlocked = false;
    bool rezCorpDestroyed = false;
    bool cotmDestroyed = false;
    bool whistleUnlocked = false;
    bool termsAccepted = false;
    float playTime = 0.0f;
};
