/*
 * Looks the key up afresh through the current profile on each call and turns a missing profile or
 * key into an empty string, which addTo() leaves out.
 */
#include "game/online/PlayerKey.h"

#include "engine/net/HttpRequest.h"
#include "game/flow/Rez.h"
#include "game/profile/PlayerProfile.h"

namespace PlayerKey {

std::string current() {
    PlayerProfile* profile = Rez::instance()->getCurrentProfile();
    const char* key = profile ? profile->getKey() : nullptr;
    return key ? std::string(key) : std::string();
}

void addTo(Dez::HttpRequest& request) {
    const std::string key = current();
    if (!key.empty()) request.setParam("playerkey", key);
}

}  // namespace PlayerKey
