/*
 * Turns the current profile's progress and a message's text into checked values that the map
 * controllers can act on.
 */
#include "game/flow/FlowMessages.h"

#include "engine/platform/Environment.h"
#include "game/flow/Rez.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"

std::string corporationLevelId() {
    Rez* rez = Rez::instance();
    PlayerProfile* profile = rez->getCurrentProfile();
    // A destroyed tower wins even when the most advanced chapter is 4.
    if (profile && profile->isRezCorpDestroyed()) return "kezcd";
    if (rez->getMostAdvancedChapter() == 4) return "kezc3d";
    return "kezc";
}

bool profileSlotParam(const std::map<std::string, std::string>* params, int* slot) {
    auto found = params ? params->find("id") : std::map<std::string, std::string>::const_iterator();
    // Exactly one character is accepted, so "" and "10" fail; "2" gives slot 2. On refusal *slot
    // is left untouched.
    if (params && found != params->end() && found->second.size() == 1 && found->second[0] >= '0' &&
        found->second[0] < char('0' + PlayerProfileFactory::SLOT_COUNT)) {
        *slot = found->second[0] - '0';
        return true;
    }
    Dez::Environment::instance()->debugLog("no profile slot in the message's \"id\": ignored\n");
    return false;
}
