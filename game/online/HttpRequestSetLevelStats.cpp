/*
 * Makes a level result carry the stats key of whichever profile is current when the parameters are
 * built, not when the request was made; without a key the request reports itself invalid.
 */
#include "game/online/HttpRequestSetLevelStats.h"

#include "game/online/PlayerKey.h"

HttpRequestSetLevelStats::HttpRequestSetLevelStats(const std::string& host, const std::string& path,
                                       Dez::HttpResponseHandler* handler)
    : Dez::HttpRequest(host, path, handler) {
    kindName = "SetLevelStats";
}

bool HttpRequestSetLevelStats::isValid() {
    return !PlayerKey::current().empty();
}

std::string HttpRequestSetLevelStats::getParamString() {
    PlayerKey::addTo(*this);
    return Dez::HttpRequest::getParamString();
}
