/*
 * Maps a message name to a PlayerProfile method and calls it on the current profile. A known name
 * returns true even when there is no profile, so the result tells that the name was recognised,
 * not that anything changed.
 */
#include "game/flow/ProfileMessages.h"

#include "engine/core/Log.h"
#include "game/flow/Rez.h"
#include "game/profile/PlayerProfile.h"

bool handleProfileSwitchMessage(const std::string& name) {
    void (PlayerProfile::*change)() = nullptr;
    if (name == "unlockkezcorp") {
        change = &PlayerProfile::unlockRezCorp;
    } else if (name == "destroycotm") {
        change = &PlayerProfile::destroyCotm;
    } else if (name == "unlockwhistle") {
        change = &PlayerProfile::unlockWhistle;
    } else {
        return false;
    }
    PlayerProfile* profile = Rez::instance()->getCurrentProfile();
    if (profile) {
        (profile->*change)();
    } else {
        RozAva::debugLog("'%s' without a current profile changes nothing\n", name.c_str());
    }
    return true;
}
