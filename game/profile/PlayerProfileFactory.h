#pragma once

#include <memory>
#include <string>

#include "engine/core/UString.h"
#include "game/profile/PlayerProfile.h"

// The three profile slots, read from the persistent store, and the most
// recently used one (the store's "mrpp"), which is the game's current profile.
// It also credits the time played to the current profile.
class PlayerProfileFactory {
public:
    static const int SLOT_COUNT = 3;

    static void init();
    static void destroy();
    static PlayerProfileFactory* instance() { return gInstance.get(); }

    // Credits the time since the last accounting (and saves the store), then
    // deletes the profiles.
    virtual ~PlayerProfileFactory();

    void loadProfiles();
    void clearProfiles();
    // Null for an empty slot or one outside 0 .. 2.
    PlayerProfile* getPlayerProfile(int slot) const;
    PlayerProfile* getPlayerProfile(const Dez::UString& name) const;
    int getPlayerProfileIndex(const PlayerProfile* profile) const;
    int getPlayerProfileCount() const;
    PlayerProfile* getMostRecentPlayerProfile() const;
    void setMostRecentPlayerProfile(int slot);
    void unsetMostRecentPlayerProfile();
    // Null, and nothing changes, when the slot is occupied or the name empty.
    PlayerProfile* createPlayerProfile(int slot, const char* name);
    void deletePlayerProfile(int slot);
    // Credits the application time since the last accounting to the current profile.
    void addPlayTime(bool persist);

private:
    PlayerProfileFactory() = default;

    static std::unique_ptr<PlayerProfileFactory> gInstance;

    std::unique_ptr<PlayerProfile> profiles[SLOT_COUNT];
    float playTimeMark = -1.0f;
};
